// The workshop's buttons: a normal and a pressed picture, firing on every release.
#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"
#include "ui/ui.h"

namespace scenes::game {

struct ImageButton {
  std::string normal;   // picture files, in the workshop's folder
  std::string pressed;
  float width = 0;
  float height = 0;
  float x = 0;
  float y = 0;
};

// Makes the button, puts it into `layer` and calls `released` on each release inside it.
ui::ButtonPtr addImageButton(engine::Engine& engine, engine::Group& layer, const ImageButton& look,
                             std::function<void()> released);

}  // namespace scenes::game
