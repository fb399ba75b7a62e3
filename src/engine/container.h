// A group that shows its children only inside a box centred on its anchor.
#pragma once

#include "engine/group.h"
#include "engine/own_size.h"

namespace engine {

class Container : public OwnSize<Group> {
 public:
  Container(float width, float height) : OwnSize(width, height) {}

  // The clip box in local points, placed by the anchor around the origin.
  Bounds localBounds() const override { return DisplayObject::localBounds(); }

 protected:
  void drawContent(DrawContext& context, const Affine& toTarget, float opacity) const override;
  bool passesClip(Point local) const override { return localBounds().contains(local); }
};

}  // namespace engine
