// `touch_module`: a short ripple at a point, drawn on top of the screen outside any scene: a
// coloured dot and two rings that grow and fade, used to draw a child's eye to a spot.
#pragma once

#include <memory>
#include <vector>

#include "engine/display_object.h"
#include "engine/geometry.h"

namespace engine {
class Engine;
}

namespace ui {

// The defaults: the canvas centre, 30 points, pink-violet.
struct RippleOptions {
  float x = 160;
  float y = 240;
  float size = 30;
  engine::Color colour{1, 130.0f / 255.0f, 1, 1};
};

class TouchModule {
 public:
  explicit TouchModule(engine::Engine& engine) : engine_(engine) {}

  // Draws one ripple. Pieces of earlier ripples finish and remove themselves on their own.
  void start(const RippleOptions& options = {});

  // The pieces of the latest ripple that are still on screen.
  std::vector<engine::DisplayObjectPtr> pieces() const;

 private:
  engine::Engine& engine_;
  // Shared with the delayed second ring, which joins the list it was started with.
  std::shared_ptr<std::vector<std::weak_ptr<engine::DisplayObject>>> pieces_;
};

}  // namespace ui
