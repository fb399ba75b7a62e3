// The workshop's root group and its layers, back to front. The workshop scene makes them
// when it is created; the parts of step five (eat mode, balloons, photo, puzzle) work on them.
#pragma once

#include <memory>

#include "engine/group.h"
#include "engine/image.h"

namespace scenes::game {

struct WorkshopLayers {
  engine::GroupPtr root;  // the workshop root, inside the scene's view
  std::shared_ptr<engine::Image> background;  // "background.png", 560 x 570 at (160, 240)
  std::shared_ptr<engine::Image> table;       // "background-table.png", 360 x 186
  engine::GroupPtr tableLayer;      // fixed items that are not eaten
  engine::GroupPtr iceCreamLayer;   // the scoop snapshot, eatable fixed items, free items
  engine::GroupPtr balloonLayer;
  engine::GroupPtr navigatorLayer;
  engine::GroupPtr pickerLayer;
  engine::GroupPtr buttonLayer;
  engine::GroupPtr effectLayer;     // particles
};

}  // namespace scenes::game
