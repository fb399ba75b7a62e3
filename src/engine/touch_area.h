// A touch area: an undrawn rectangle that takes the touches meant for a small picture, so that
// a finger finds the picture without the picture growing or moving. It is hit-tested like any
// object but left out of its group's bounds, which stay the pictures' own.
#pragma once

#include <memory>

#include "engine/geometry.h"
#include "engine/group.h"
#include "engine/shapes.h"

namespace engine {

// The smallest target a fingertip hits reliably, in points each way.
inline constexpr float kMinTouchSize = 44;

// Adds to `parent` an undrawn rectangle covering `area`, in the parent's coordinates; touch
// listeners go on it, or on a group that holds it.
inline std::shared_ptr<Rect> addTouchArea(Group& parent, const Bounds& area) {
  auto rect = parent.add<Rect>(area.width(), area.height());
  rect->x = (area.xMin + area.xMax) / 2;
  rect->y = (area.yMin + area.yMax) / 2;
  rect->isVisible = false;
  rect->isHitTestable = true;
  return rect;
}

}  // namespace engine
