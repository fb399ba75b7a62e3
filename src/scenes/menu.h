// The scene "menu": the first screen after start-up and the one the workshop returns to.
#pragma once

#include "app/context.h"
#include "engine/scenes.h"

namespace scenes {

class Menu : public engine::Scene {
 public:
  explicit Menu(app::Context& context) : context_(context) {}

  void create(const engine::Json& params) override;

 private:
  app::Context& context_;
};

}  // namespace scenes
