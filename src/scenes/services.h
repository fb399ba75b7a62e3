// What every scene is given: the application context and the toolkit's shared services.
#pragma once

#include "app/context.h"
#include "app/lib_permissions.h"
#include "app/photo_library.h"
#include "engine/physics.h"
#include "safety/lib_gdpr_notice.h"
#include "safety/parental_gate.h"
#include "ui/ui_effects.h"

namespace scenes {

struct Services {
  app::Context& context;
  ui::UiEffects& effects;
  safety::ParentalGate& gate;
  // The physics world runs for the whole run: the workshop starts it and it outlives the scene.
  engine::Physics& physics;
  app::PhotoLibrary& photos;
  app::LibPermissions& permissions;
  // The privacy consent notice, loaded by the menu; none in runs that leave it out.
  safety::LibGdprNotice* gdpr_notice = nullptr;
};

}  // namespace scenes
