// lib_overlay: limits the visible area to the design area around the canvas and covers the
// rest of the screen with black bars that lie above every scene for the whole run.
#pragma once

#include <vector>

#include "app/screen_metrics.h"
#include "engine/group.h"
#include "engine/shapes.h"

namespace app {

class LibOverlay {
 public:
  // Adds the bars to `stage` (above the scenes already in it).
  LibOverlay(engine::Group& stage, const VisibleArea& visible);

  // Lays the bars out again for another visible area (a screen of another size), where the
  // old ones lay among the stage's children.
  void relay(const VisibleArea& visible);

  const std::vector<std::shared_ptr<engine::Rect>>& bars() const { return bars_; }

 private:
  void layOut(const VisibleArea& visible);

  engine::Group& stage_;
  std::vector<std::shared_ptr<engine::Rect>> bars_;
};

}  // namespace app
