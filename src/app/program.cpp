/*
 * Carries one run of the game from parsed options to an exit status. runProgram() builds the
 * engine's options with foldersFor() and deviceFor(), registers a first scene and enters it, then
 * takes one of three ways: a script, a headless run of fixed length, or the engine's own run().
 * All three end in the same removal of the temporary folder.
 */
#include "app/program.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/script.h"
#include "engine/shapes.h"
#include "engine/text.h"

namespace app {

namespace {

// An unset and an empty variable are treated alike and fall through to the next choice. The last
// resort has a fixed name, without a process id, so later runs look in the same place.
std::filesystem::path defaultDocuments() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    return std::filesystem::path(data) / "frostella";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local/share/frostella";
  }
  return std::filesystem::temp_directory_path() / "frostella-documents";
}

engine::Folders foldersFor(const Options& options) {
  engine::Folders folders;
  folders.documents = options.documents.empty() ? defaultDocuments() : std::filesystem::path(options.documents);
  // The process id keeps runs at the same time apart, so that runProgram() can delete the whole
  // folder at its end without touching another run's files.
  folders.temporary = std::filesystem::temp_directory_path() / ("frostella-" + std::to_string(getpid()));
  folders.resources = options.resources.empty() ? std::filesystem::path(FROSTELLA_RESOURCE_DIR)
                                                : std::filesystem::path(options.resources);
  // A folder that cannot be made does not stop the start; the error is dropped and the path is
  // used as it is.
  std::error_code ignored;
  std::filesystem::create_directories(folders.documents, ignored);
  std::filesystem::create_directories(folders.temporary, ignored);
  return folders;
}

engine::DeviceInfo deviceFor(const Options& options) {
  engine::DeviceInfo device;
  device.platform = options.platform;
  device.apiLevel = options.apiLevel;
  device.simulator = options.platform == "simulator";
  // Without a given model, "desktop" becomes "Desktop" and "android" becomes "Generic android".
  device.model = options.model.empty() ? (options.platform == "desktop" ? "Desktop" : "Generic " + options.platform)
                                       : options.model;
  return device;
}

// The first scene until the game's own scenes are registered.
class EmptyScene : public engine::Scene {
 public:
  explicit EmptyScene(engine::Graphics& graphics) : graphics_(graphics) {}
  void create(const engine::Json&) override {
    auto sky = view().add<engine::Rect>(320, 480);
    sky->x = 160;
    sky->y = 240;
    sky->setFillColor(0.62f, 0.85f, 1.0f);
    auto title = std::make_shared<engine::Text>(
        graphics_, engine::TextOptions{"Frostella", "FredokaOne-Regular", 40, 0,
                                       engine::TextAlign::Center, {0.36f, 0.23f, 0.33f, 1}});
    title->x = 160;
    title->y = 200;
    view().insert(title);
  }

 private:
  engine::Graphics& graphics_;
};

}  // namespace

int runProgram(const Options& options) {
  engine::EngineOptions eo;
  eo.headless = options.headless;
  eo.screenWidth = options.screenWidth;
  eo.screenHeight = options.screenHeight;
  eo.folders = foldersFor(options);
  // The option is in seconds and the engine takes milliseconds: 1700000000 becomes 1700000000000,
  // and 0 stays 0.
  eo.startEpochMs = options.now * 1000;
  eo.seed = options.seed;
  eo.device = deviceFor(options);
  eo.platformOut = &std::cout;
  engine::Engine engine(eo);
  // The factory holds `engine` by reference, so it may only be called while this function is
  // running.
  engine.scenes().add("menu", [&engine] { return std::make_unique<EmptyScene>(engine.graphics()); });
  engine.scenes().gotoScene("menu");

  int status = 0;
  // A script takes precedence over the headless branch, so a headless run with a script lasts as
  // long as the script does.
  if (!options.script.empty()) {
    engine::ScriptRunner runner(engine, std::cout);
    const engine::ScriptResult result = runner.runFile(options.script);
    if (!result.ok) {
      std::cerr << "frostella: " << options.script << ":" << result.line << ": " << result.message << '\n';
      // Only the status is set, with no early return, so the temporary folder is still removed
      // after a failed script.
      status = 2;
    }
  } else if (options.headless) {
    engine.runFor(1000);
  } else {
    engine.run();
  }
  // A failed removal does not alter the exit status. The documents folder stays, since it holds
  // what later runs read.
  std::error_code ignored;
  std::filesystem::remove_all(eo.folders.temporary, ignored);
  return status;
}

}  // namespace app
