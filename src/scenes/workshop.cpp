/*
 * Fills the scene's view with one background image, centred on the 320 by 480 canvas.
 */
#include "scenes/workshop.h"

#include "engine/image.h"

namespace scenes {

void Workshop::create(const engine::Json&) {
  auto background = services_.context.engine.graphics().newImage(&view(), "game/background.png", 560, 570);
  background->x = 160;
  background->y = 240;
}

}  // namespace scenes
