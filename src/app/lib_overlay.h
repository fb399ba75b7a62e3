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

  const std::vector<std::shared_ptr<engine::Rect>>& bars() const { return bars_; }

 private:
  std::vector<std::shared_ptr<engine::Rect>> bars_;
};

}  // namespace app
