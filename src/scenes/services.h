// What every scene is given: the application context and the toolkit's shared services.
#pragma once

#include "app/context.h"
#include "app/lib_permissions.h"
#include "app/photo_library.h"
#include "crosspromo/installed_packages.h"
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
  // Which of the maker's games are installed, for the strip; none when unknown.
  crosspromo::InstalledPackages* installed_packages = nullptr;
};

}  // namespace scenes
