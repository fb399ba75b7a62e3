// A headless engine for tests: virtual clock at a fixed time, offscreen drawing, silent audio,
// documents and temporary folders of its own, and the game's real resources.
#pragma once

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/shapes.h"
#include "support/build_paths.h"
#include "support/temp_folder.h"

namespace test_support {

inline constexpr int64_t kTestEpochMs = 1766498400000;  // 2025-12-23 14:00 UTC

struct DeviceProfile {
  int width = 640;
  int height = 960;
  std::string platform = "desktop";
  int apiLevel = 0;
  std::string model = "Test Phone";
  std::filesystem::path documents;  // empty: a fresh folder of the engine's own
  std::filesystem::path caFile;     // a certificate authority the engine's HTTP trusts
  bool framesWait = true;           // false: a frame takes results as they come, as a window's does
  std::filesystem::path resources;  // empty: the game's resources in the source tree
};

class HeadlessEngine {
 public:
  explicit HeadlessEngine(const DeviceProfile& device = {}) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::filesystem::create_directories(folder_ / "documents");
    std::filesystem::create_directories(folder_ / "tmp");
    engine::EngineOptions options;
    options.headless = true;
    options.screenWidth = device.width;
    options.screenHeight = device.height;
    const auto documents = device.documents.empty() ? folder_ / "documents" : device.documents;
    const std::filesystem::path resources = device.resources.empty() ? FROSTELLA_RESOURCE_DIR : device.resources;
    options.folders = {documents, folder_ / "tmp", resources};
    options.startEpochMs = kTestEpochMs;
    options.seed = 7;
    options.device.platform = device.platform;
    options.device.apiLevel = device.apiLevel;
    options.device.model = device.model;
    options.device.simulator = device.platform == "simulator";
    options.platformOut = &platform_;
    options.caFile = device.caFile;
    options.headlessWaitsForHttp = device.framesWait;
    engine_ = std::make_unique<engine::Engine>(options);
  }

  // One touch phase at a canvas point, delivered in a frame of its own.
  void touch(engine::TouchPhase phase, engine::Point at) {
    engine_->queueTouch(phase, at);
    engine_->frame();
  }
  void tap(engine::Point at) {
    touch(engine::TouchPhase::Began, at);
    touch(engine::TouchPhase::Ended, at);
  }
  // A full-canvas rectangle under everything, recording the phases of the touches that reach it.
  void recordTouchesBelow(std::vector<std::string>& phases) {
    auto background = std::make_shared<engine::Rect>(320, 480);
    background->x = 160;
    background->y = 240;
    background->addTouchListener([&phases](engine::TouchEvent& event) {
      phases.push_back(engine::phaseName(event.phase));
      return true;
    });
    engine_->stage().insert(0, background);
  }

  engine::Engine& operator*() { return *engine_; }
  engine::Engine* operator->() { return engine_.get(); }
  const TempFolder& folder() const { return folder_; }
  std::string platformLines() const { return platform_.str(); }

 private:
  TempFolder folder_;
  std::ostringstream platform_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace test_support
