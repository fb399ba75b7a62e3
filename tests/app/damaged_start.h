// What a start of the game on a documents folder leaves, shared by the damaged-files tests and
// their child program (damaged_files_child), which runs it as the user "nobody".
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>

#include "app/context.h"
#include "app/rate_dialog.h"
#include "app/startup.h"
#include "support/headless_engine.h"

namespace damaged_files {

// Where the child finds its documents and where it sends its answer (a pipe's descriptor).
inline constexpr const char* kChildDocuments = "FROSTELLA_DAMAGED_FILES_DOCUMENTS";
inline constexpr const char* kChildAnswerFd = "FROSTELLA_DAMAGED_FILES_ANSWER_FD";
// The resources the child reads: a copy that "nobody" can reach (the clone may lie in a folder
// only its owner can enter).
inline constexpr const char* kChildResources = "FROSTELLA_DAMAGED_FILES_RESOURCES";

// What a start of the game left: its standard error, the session in memory and the rate state.
struct Started {
  std::string said;
  engine::Json session;
  int choice = 0;
  int64_t date = 0;
};

// `resources` empty: the game's resources in the source tree.
inline Started startGame(const std::filesystem::path& documents, const std::filesystem::path& resources = {}) {
  test_support::DeviceProfile device;
  device.documents = documents;
  device.resources = resources;
  testing::internal::CaptureStderr();
  Started started;
  {
    test_support::HeadlessEngine engine(device);
    std::ostringstream log;
    app::Context context(*engine, {"play", true, {}}, log);
    engine->scenes().add("menu", [] { return std::make_unique<engine::Scene>(); });
    engine->scenes().add("game", [] { return std::make_unique<engine::Scene>(); });
    app::StartUp(context).run();
    engine->runFor(250);
    app::rateDialog(context, nullptr);  // what every visit of the menu does first: reads the options
    started.session = context.session.record();
    std::tie(started.choice, started.date) = context.database.getRateDialog();
  }
  started.said = testing::internal::GetCapturedStderr();
  return started;
}

}  // namespace damaged_files
