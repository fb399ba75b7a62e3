/*
 * Assembles one run from the parsed options and takes it down again: folders and device profile,
 * then the engine, the app context with its ads, the services, the two scenes and start-up. A
 * script decides how the run proceeds if one is given; otherwise headless runs for a fixed span
 * and windowed runs the engine's own loop. The services are locals of runProgram that the scenes
 * depend on, so the scenes are removed before those locals are destroyed.
 */
#include "frostella/program.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/script.h"
#include "app/context.h"
#include "app/startup.h"
#include "safety/lib_gdpr_notice.h"
#include "app/zobrik_lib.h"
#include "lib_ads/desktop_manager.h"
#include "lib_ads/bridges/ads_sandbox.h"
#include "safety/parental_gate.h"
#include "scenes/menu.h"
#include "scenes/services.h"
#include "scenes/game/workshop.h"
#include "ui/ui_effects.h"

namespace frostella {

namespace {

// The per-run temporary folder is this prefix and the process id.
constexpr const char* kRunFolderPrefix = "frostella-";

// A variable that is set but empty is treated as unset. With no XDG_DATA_HOME and HOME=/home/user
// the result is /home/user/.local/share/frostella; with neither, a folder under the system's
// temporary directory.
std::filesystem::path defaultDocuments() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    return std::filesystem::path(data) / "frostella";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local/share/frostella";
  }
  return std::filesystem::temp_directory_path() / "frostella-documents";
}

engine::Folders foldersFor(const app::Options& options) {
  engine::Folders folders;
  folders.documents = options.documents.empty() ? defaultDocuments() : std::filesystem::path(options.documents);
  // The process id keeps runs going at the same time apart: process 4242 gets a folder named
  // frostella-4242.
  folders.temporary = std::filesystem::temp_directory_path() / (kRunFolderPrefix + std::to_string(getpid()));
  folders.resources = options.resources.empty() ? std::filesystem::path(FROSTELLA_RESOURCE_DIR)
                                                : std::filesystem::path(options.resources);
  // Runs that were killed left their folder and half-written files behind; live runs' stay.
  engine::removeLeftoverRunFolders(std::filesystem::temp_directory_path(), kRunFolderPrefix);
  engine::removeLeftoverTemporaries(folders.documents);
  // The folders are made after the clean-up above, since runProgram takes the lock that marks this
  // run's folder as live once this function has returned. A failure to create one is ignored here
  // and does not throw.
  std::error_code ignored;
  std::filesystem::create_directories(folders.documents, ignored);
  std::filesystem::create_directories(folders.temporary, ignored);
  return folders;
}

engine::DeviceInfo deviceFor(const app::Options& options) {
  engine::DeviceInfo device;
  device.platform = options.platform;
  device.apiLevel = options.apiLevel;
  device.simulator = options.platform == "simulator";
  // An explicit model wins. Without one, desktop becomes "Desktop" and a platform such as
  // "simulator" becomes "Generic simulator".
  device.model = options.model.empty() ? (options.platform == "desktop" ? "Desktop" : "Generic " + options.platform)
                                       : options.model;
  return device;
}

}  // namespace

namespace {

// The simulated ad networks of the run, or absent with `--ads-sandbox off`.
struct SandboxChoice {
  bool on = true;
  lib_ads::bridges::SandboxConfig config;
  std::string error;
};

// "off" turns the sandbox off, an empty option leaves it on with the default config, and any other
// value is handed to load. When load yields no config, the default stays in place and the caller
// has to look at error.
SandboxChoice sandboxFor(const app::Options& options) {
  SandboxChoice choice;
  if (options.adsSandbox == "off") {
    choice.on = false;
  } else if (!options.adsSandbox.empty()) {
    auto config = lib_ads::bridges::SandboxConfig::load(options.adsSandbox, choice.error);
    if (config) choice.config = std::move(*config);
  }
  return choice;
}

}  // namespace

int runProgram(const app::Options& options) {
  // Checked before foldersFor runs, so a bad sandbox option ends the run before any folder is
  // cleaned up or created.
  SandboxChoice sandbox = sandboxFor(options);
  if (!sandbox.error.empty()) {
    std::cerr << "frostella: --ads-sandbox: " << sandbox.error << '\n';
    return 1;
  }
  engine::EngineOptions eo;
  eo.headless = options.headless;
  eo.screenWidth = options.screenWidth;
  eo.screenHeight = options.screenHeight;
  eo.folders = foldersFor(options);
  // Declared before the engine, so it is destroyed after it and the folder stays marked as live
  // for as long as the engine exists.
  const engine::RunFolderLock runFolderLock(eo.folders.temporary);  // tells other runs it is live
  // The option is in seconds and the engine wants milliseconds: 1700000000 becomes 1700000000000.
  eo.startEpochMs = options.now * 1000;
  eo.seed = options.seed;
  eo.device = deviceFor(options);
  eo.platformOut = &std::cout;
  eo.caFile = options.caFile;
  engine::Engine::stopOnSignals();
  engine::Engine engine(eo);
  if (!options.headless && !engine.canDraw()) {
    std::cerr << "frostella: cannot open a window here (no display?); --headless runs without one\n";
    return 1;
  }
  engine.onUnhandledKey = [&engine](const engine::KeyEvent& key) {
    // On a device the system would act on a key the app leaves alone (back closes the app).
    if (key.phase == "down") engine.native().platform().line("key " + key.keyName + " left to the system");
  };
  app::Context context(engine, {options.edition, options.debug, app::settingOverrides(options)}, std::cout);
  if (options.installedApps) context.zobrikLib = std::make_unique<app::DesktopZobrikLib>(*options.installedApps);
  context.lib_ads = lib_ads::makeDesktopManager(context);
  if (sandbox.on) {
    // The config is moved out, so sandbox.config must not be read after this line.
    context.ad_plugins = std::make_unique<lib_ads::bridges::AdsSandbox>(engine, context.metrics, std::move(sandbox.config));
  }
  ui::UiEffects effects(context);
  safety::ParentalGate gate(context);
  engine::Physics physics(engine);
  app::PhotoLibrary photos(engine, options.photos);
  app::LibPermissions permissions(context);
  safety::LibGdprNotice gdprNotice(context, gate);
  const scenes::Services services{context, effects, gate, physics, photos, permissions, &gdprNotice};
  // Both factories capture their own copy of services, but that copy still holds the address of
  // gdprNotice, a local here, so neither may be called once runProgram has returned.
  engine.scenes().add("menu", [services] { return std::make_unique<scenes::Menu>(services); });
  engine.scenes().add("game", [services] { return std::make_unique<scenes::game::Workshop>(services); });
  app::StartUp(context).run();

  int status = 0;
  // A script takes precedence over the headless branch, and it runs with a window too when
  // headless is off.
  if (!options.script.empty()) {
    engine::ScriptRunner runner(engine, std::cout);
    const engine::ScriptResult result = runner.runFile(options.script);
    if (!result.ok) {
      std::cerr << "frostella: " << options.script << ":" << result.line << ": " << result.message << '\n';
      // Recorded rather than returned, so a failed script still goes through the scene and folder
      // clean-up below.
      status = 2;
    }
  } else if (options.headless) {
    engine.runFor(1000);
  } else {
    engine.run();
  }
  engine.scenes().removeAll();  // the scenes hold the services made above
  // The temporary folder goes while runFolderLock is still held; failing to delete it does not
  // change the exit code.
  std::error_code ignored;
  std::filesystem::remove_all(eo.folders.temporary, ignored);
  // Stopped by a signal: ended cleanly, and the caller told so as a shell would report it.
  if (const int signal = engine::Engine::stopSignal(); signal != 0) {
    std::cerr << "frostella: stopped by signal " << signal << '\n';
    // This replaces status, even the 2 of a failed script: signal 2 gives 130 and signal 15 gives
    // 143.
    return 128 + signal;
  }
  return status;
}

}  // namespace frostella
