#include "scenes/menu.h"

#include "engine/image.h"

namespace scenes {

void Menu::create(const engine::Json&) {
  // The background covers the whole design area, bands included.
  auto background = context_.engine.graphics().newImage(&view(), "menu/bg.png", 360, 570);
  background->x = 160;
  background->y = 240;
}

}  // namespace scenes
