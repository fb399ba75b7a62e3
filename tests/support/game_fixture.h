// A running game for scene tests: a headless engine, the application context after start-up,
// the toolkit's services and the game's scenes, with helpers to tap and wait.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "app/context.h"
#include "app/startup.h"
#include "safety/parental_gate.h"
#include "scenes/game/workshop.h"
#include "scenes/menu/menu.h"
#include "scenes/services.h"
#include "support/headless_engine.h"
#include "ui/ui_effects.h"

namespace test_support {

class RunningGame {
 public:
  explicit RunningGame(const DeviceProfile& device = {}, app::LaunchOptions launch = {"play", false, {}})
      : engine(device), context(*engine, launch, log), effects(context), gate(context), physics(*engine),
        photos(*engine, engine.folder() / "photos"), permissions(context), gdprNotice(context, gate),
        services{context, effects, gate, physics, photos, permissions, &gdprNotice} {
    engine->scenes().add("menu", [this] { return std::make_unique<scenes::Menu>(services); });
    engine->scenes().add("game", [this] { return std::make_unique<scenes::game::Workshop>(services); });
    app::StartUp(context).run();
    wait(300);
  }

  ~RunningGame() { engine->scenes().removeAll(); }

  void tap(float x, float y) { engine.tap({x, y}); }
  void wait(double ms) { engine->runFor(ms); }
  void pressBack() {
    engine->queueKey("back", "down");
    engine->queueKey("back", "up");
    engine->frame();
  }

  // Goes from the menu to the workshop and lets it settle.
  scenes::game::Workshop& enterWorkshop() {
    engine->scenes().gotoScene("game");
    wait(100);
    return workshop();
  }
  scenes::game::Workshop& workshop() {
    return dynamic_cast<scenes::game::Workshop&>(*engine->scenes().find("game"));
  }

  std::ostringstream log;
  HeadlessEngine engine;
  app::Context context;
  ui::UiEffects effects;
  safety::ParentalGate gate;
  engine::Physics physics;
  app::PhotoLibrary photos;
  app::LibPermissions permissions;
  safety::LibGdprNotice gdprNotice;
  scenes::Services services;
};

}  // namespace test_support
