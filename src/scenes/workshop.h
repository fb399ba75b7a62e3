// The scene "game": the ice-cream workshop.
#pragma once

#include "engine/scenes.h"
#include "scenes/services.h"

namespace scenes {

class Workshop : public engine::Scene {
 public:
  explicit Workshop(Services services) : services_(services) {}
  void create(const engine::Json& params) override;

 private:
  Services services_;
};

}  // namespace scenes
