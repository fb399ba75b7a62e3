// What the engine's logic tests share: a headless engine with a 640 x 960 screen over a fresh
// folder tree, its virtual clock started at a fixed time, and its "PLATFORM: " lines kept.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "engine/engine.h"

namespace engine_logic_test {

namespace fs = std::filesystem;

inline constexpr int64_t kStartEpochMs = 1766498400000;

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static std::atomic<int> made{0};
    root_ = fs::temp_directory_path() /
            ("frostella-logic-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
    for (const char* folder : {"documents", "temporary", "resources"}) {
      fs::create_directories(root_ / folder);
    }
    engine::EngineOptions options;
    options.headless = true;
    options.screenWidth = 640;
    options.screenHeight = 960;
    options.folders = {root_ / "documents", root_ / "temporary", root_ / "resources"};
    options.startEpochMs = kStartEpochMs;
    options.seed = 7;
    options.platformOut = &platform_;
    engine_ = std::make_unique<engine::Engine>(std::move(options));
  }

  ~EngineTest() override {
    engine_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  engine::Engine& engine() { return *engine_; }
  const fs::path& root() const { return root_; }
  std::string platformLines() const { return platform_.str(); }

  // Runs frames until `ms` of virtual time have passed.
  void run(double ms) { engine_->runFor(ms); }

 private:
  fs::path root_;
  std::ostringstream platform_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace engine_logic_test
