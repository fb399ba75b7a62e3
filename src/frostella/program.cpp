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
#include "lib_ads/bridges/desktop_manager.h"
#include "lib_ads/bridges/ads_sandbox.h"
#include "safety/parental_gate.h"
#include "scenes/menu/menu.h"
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

namespace {

// Everything one run is made of. It lives on the heap: in the browser the frames go on after
// the call that started them has given its stack back to the page, so nothing the frames use
// may live on that stack. Made and dropped in the order the run needs them.
class ProgramRun {
 public:
  ProgramRun(const app::Options& options, SandboxChoice sandbox)
      : options_(options),
        engineOptions_(engineOptionsFor(options_)),
        runFolderLock_(engineOptions_.folders.temporary),
        sandbox_(std::move(sandbox)) {
    engine::Engine::stopOnSignals();
    engine_ = std::make_unique<engine::Engine>(engineOptions_);
    if (!options_.headless && !engine_->canDraw()) return;
    drawable_ = true;
    // The app's services are a start-up step of their own (the browser runs each step in a
    // task of its own); they list the app's start-up after them.
    engine_->startUp().add("services", [this] { makeServices(); });
  }

  ~ProgramRun() {
    if (engine_) engine_->scenes().removeAll();  // the scenes hold the services made above
    gdprNotice_.reset();
    permissions_.reset();
    photos_.reset();
    physics_.reset();
    gate_.reset();
    effects_.reset();
    context_.reset();
    engine_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(engineOptions_.folders.temporary, ignored);
  }

  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Returns the process exit code, as runProgram() does.
  int play() {
    if (!drawable_) {
      std::cerr << "frostella: cannot open a window here (no display?); --headless runs without one\n";
      return 1;
    }
    engine::Engine& engine = *engine_;
    int status = 0;
    if (!options_.script.empty()) {
      engine.startUp().runAll();
      engine::ScriptRunner runner(engine, std::cout);
      const engine::ScriptResult result = runner.runFile(options_.script);
      if (!result.ok) {
        std::cerr << "frostella: " << options_.script << ":" << result.line << ": " << result.message << '\n';
        status = 2;
      }
    } else if (options_.headless) {
      engine.startUp().runAll();
      engine.runFor(1000);
    } else {
      engine.run();  // in the browser this never returns (it unwinds): the page's frames go on
    }
    return status;
  }

 private:
  // The services every scene uses, the scenes, and the app's start-up steps.
  void makeServices() {
    engine::Engine& engine = *engine_;
    engine.onUnhandledKey = [&engine](const engine::KeyEvent& key) {
      // On a device the system would act on a key the app leaves alone (back closes the app).
      if (key.phase == "down") engine.native().platform().line("key " + key.keyName + " left to the system");
    };
    context_ = std::make_unique<app::Context>(
        engine, app::LaunchOptions{options_.edition, options_.debug, app::settingOverrides(options_)}, std::cout);
    app::Context& context = *context_;
    if (options_.installedApps) context.zobrikLib = std::make_unique<app::DesktopZobrikLib>(*options_.installedApps);
    context.lib_ads = lib_ads::makeDesktopManager(context);
    if (sandbox_.on) {
      context.ad_plugins = std::make_unique<lib_ads::bridges::AdsSandbox>(engine, context.metrics, std::move(sandbox_.config));
    }
    effects_ = std::make_unique<ui::UiEffects>(context);
    gate_ = std::make_unique<safety::ParentalGate>(context);
    physics_ = std::make_unique<engine::Physics>(engine);
    photos_ = std::make_unique<app::PhotoLibrary>(engine, options_.photos);
    permissions_ = std::make_unique<app::LibPermissions>(context);
    gdprNotice_ = std::make_unique<safety::LibGdprNotice>(context, *gate_);
    const scenes::Services services{*context_, *effects_, *gate_, *physics_, *photos_, *permissions_, gdprNotice_.get()};
    engine.scenes().add("menu", [services] { return std::make_unique<scenes::Menu>(services); });
    engine.scenes().add("game", [services] { return std::make_unique<scenes::game::Workshop>(services); });
    app::StartUp(*context_).addSteps(engine.startUp());
  }

  static engine::EngineOptions engineOptionsFor(const app::Options& options) {
    engine::EngineOptions eo;
    eo.headless = options.headless;
    eo.screenWidth = options.screenWidth;
    eo.screenHeight = options.screenHeight;
    eo.folders = foldersFor(options);
    eo.startEpochMs = options.now * 1000;
    eo.seed = options.seed;
    eo.device = deviceFor(options);
    eo.platformOut = &std::cout;
    eo.caFile = options.caFile;
    return eo;
  }

  app::Options options_;
  engine::EngineOptions engineOptions_;
  const engine::RunFolderLock runFolderLock_;  // tells other runs this one is live
  SandboxChoice sandbox_;
  bool drawable_ = false;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<app::Context> context_;
  std::unique_ptr<ui::UiEffects> effects_;
  std::unique_ptr<safety::ParentalGate> gate_;
  std::unique_ptr<engine::Physics> physics_;
  std::unique_ptr<app::PhotoLibrary> photos_;
  std::unique_ptr<app::LibPermissions> permissions_;
  std::unique_ptr<safety::LibGdprNotice> gdprNotice_;
};

// The run for these options, or null when its ads sandbox cannot be read (said on stderr).
std::unique_ptr<ProgramRun> makeRun(const app::Options& options) {
  SandboxChoice sandbox = sandboxFor(options);
  if (!sandbox.error.empty()) {
    std::cerr << "frostella: --ads-sandbox: " << sandbox.error << '\n';
    return nullptr;
  }
  return std::make_unique<ProgramRun>(options, std::move(sandbox));
}

}  // namespace

int runProgram(const app::Options& options) {
  const std::unique_ptr<ProgramRun> run = makeRun(options);
  if (!run) return 1;
  int status = run->play();
  // Stopped by a signal: ended cleanly, and the caller told so as a shell would report it.
  if (const int signal = engine::Engine::stopSignal(); signal != 0) {
    std::cerr << "frostella: stopped by signal " << signal << '\n';
    status = 128 + signal;
  }
  return status;
}

int runProgramForPage(const app::Options& options) {
  // Held for the page's life: the stack this call unwinds as the frames start owns none of it.
  static std::unique_ptr<ProgramRun> run;
  run = makeRun(options);
  if (!run) return 1;
  return run->play();
}

}  // namespace frostella
