// The whole game running headless on a 720 x 1140 pixel screen, for benchmarks: the engine
// with the game's real resources, the application context after start-up, the toolkit's
// services and the game's scenes. With it, the ways a benchmark walks the workshop (choosing
// items and tapping them onto the ice cream) and the timing of a frame as a device runs it.
//
// A drawn frame is timed up to a one-pixel read-back, so that the GPU (here Mesa's software
// rasteriser) has really finished it; without that only the queuing of commands is measured.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/lib_permissions.h"
#include "app/photo_library.h"
#include "app/startup.h"
#include "engine/allocator.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "safety/parental_gate.h"
#include "scenes/game/catalogue.h"
#include "scenes/game/workshop.h"
#include "scenes/menu/menu.h"
#include "scenes/services.h"
#include "ui/ui_effects.h"
#include "support/build_paths.h"

namespace bench_support {

inline constexpr int kScreenWidth = 720;
inline constexpr int kScreenHeight = 1140;
inline constexpr int64_t kStartEpochMs = 1766498400000;  // a fixed day, so that runs repeat
inline constexpr unsigned kSeed = 7;

// The time `work` takes, in milliseconds of the wall clock.
template <typename Work>
double millisecondsOf(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The median and the worst of the times one benchmark measured, as its counters.
inline void reportMedianAndWorst(benchmark::State& state, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["worst_ms"] = ms.back();
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("frostella-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_ / "documents");
    std::filesystem::create_directories(path_ / "tmp");
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// `waitsForHttp` false: HTTP answers are taken as they come, as in a window's frame.
inline std::unique_ptr<engine::Engine> makeHeadlessEngine(const ScratchFolder& folder, bool waitsForHttp = true,
                                                          const std::filesystem::path& caFile = {}) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::settleAllocator();  // as the program does at start
  engine::EngineOptions options;
  options.headless = true;
  options.screenWidth = kScreenWidth;
  options.screenHeight = kScreenHeight;
  options.folders = {folder.path() / "documents", folder.path() / "tmp", FROSTELLA_RESOURCE_DIR};
  options.startEpochMs = kStartEpochMs;
  options.seed = kSeed;
  options.headlessWaitsForHttp = waitsForHttp;
  options.caFile = caFile;
  return std::make_unique<engine::Engine>(options);
}

class BenchGame {
 public:
  // A network benchmark makes the game with `waitsForHttp` false and the kit's authority,
  // and may choose the edition and the settings (the kit's hosts).
  explicit BenchGame(bool waitsForHttp = true, const std::filesystem::path& caFile = {},
                     app::LaunchOptions launch = {"play", false, {}})
      : engine_(makeHeadlessEngine(folder_, waitsForHttp, caFile)),
        context_(*engine_, std::move(launch), log_),
        effects_(context_),
        gate_(context_),
        physics_(*engine_),
        photos_(*engine_, folder_.path() / "photos"),
        permissions_(context_),
        services_{context_, effects_, gate_, physics_, photos_, permissions_} {
    engine_->scenes().add("menu", [this] { return std::make_unique<scenes::Menu>(services_); });
    engine_->scenes().add("game", [this] { return std::make_unique<scenes::game::Workshop>(services_); });
    app::StartUp(context_).run();
    engine_->runFor(300);
  }

  // The scenes go first: they hold on to the context and the services until they are gone.
  ~BenchGame() { engine_->scenes().removeAll(); }
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  engine::Engine& engine() { return *engine_; }
  const app::Context& context() const { return context_; }
  app::Context& context() { return context_; }
  app::PhotoLibrary& photos() { return photos_; }
  bool canDraw() const { return engine_->canDraw(); }

  // Goes from the menu to the workshop and lets it settle.
  scenes::game::Workshop& enterWorkshop() {
    engine_->scenes().gotoScene("game");
    engine_->runFor(100);
    return dynamic_cast<scenes::game::Workshop&>(*engine_->scenes().find("game"));
  }

  // A finger down and up again, each in a frame of its own.
  void tap(engine::Point at) {
    engine_->queueTouch(engine::TouchPhase::Began, at);
    engine_->frame();
    engine_->queueTouch(engine::TouchPhase::Ended, at);
    engine_->frame();
  }

  // Draws the present state and waits until every pixel of it is done.
  void drawAndWait() {
    engine_->render();
    SDL_Renderer* renderer = engine_->graphics().renderer();
    SDL_RenderFlush(renderer);
    Uint8 pixel[4];
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, pixel, sizeof pixel);
    benchmark::DoNotOptimize(pixel);
  }

  // What a device does each frame: the frame's input, timers, physics and particles, then
  // the drawing.
  void runAndDrawFrame() {
    engine_->frame();
    drawAndWait();
  }

  // Runs and draws one frame an iteration, each timed as the iteration's time; reports the
  // median and the worst frame.
  void timeDrawnFrames(benchmark::State& state) {
    std::vector<double> frames;
    for (auto _ : state) {
      const double ms = millisecondsOf([&] { runAndDrawFrame(); });
      frames.push_back(ms);
      state.SetIterationTime(ms / 1000.0);
    }
    reportMedianAndWorst(state, std::move(frames));
  }

 private:
  ScratchFolder folder_;
  std::ostringstream log_;
  std::unique_ptr<engine::Engine> engine_;
  app::Context context_;
  ui::UiEffects effects_;
  safety::ParentalGate gate_;
  engine::Physics physics_;
  app::PhotoLibrary photos_;
  app::LibPermissions permissions_;
  scenes::Services services_;
};

// Builds the workshop's ice cream as a child does, by choosing items and tapping them into
// place: the waffle cone the workshop starts with, a scoop, then sprinkles and sauce drops in
// step three and toys, candy sticks and umbrellas in step four. Free items land at scattered
// places inside the placement band, sauce drops near the middle of the scoop. Each step says
// whether every tap really put something down.
class IceCreamMaker {
 public:
  IceCreamMaker(BenchGame& game, scenes::game::Workshop& shop) : game_(game), shop_(shop) {}

  // From step one to step three: a scoop, `sprinkles` sprinkles, then `sauceDrops` drops,
  // with a sauce still chosen at the end.
  bool makeUpToSauces(int sprinkles, int sauceDrops) {
    shop_.stepForward();
    choose("ball_one_1");
    if (!shop_.placement().scoopSnapshot()) return false;
    shop_.stepForward();
    for (int i = 0; i < sprinkles; ++i) {
      if (!placeAt(numbered("sprinkles_", i % 4 + 1), nextBandPoint())) return false;
    }
    for (int i = 0; i < sauceDrops; ++i) {
      if (!dropSauce(numbered("sauce_", i % 4 + 1), scoopOffset(i, sauceDrops))) return false;
    }
    return true;
  }

  // Into step four, and `items` decorations there: toys, candy sticks and umbrellas in turn.
  bool decorateStepFour(int items) {
    shop_.stepForward();
    for (int i = 0; i < items; ++i) {
      if (!placeAt(stepFourItem(i), nextBandPoint())) return false;
    }
    return true;
  }

  // Queues one phase of a touch on the scoop, `offset` points from its middle, for the next
  // frame. With a sauce chosen, the touch's end drops the sauce there.
  void touchScoop(engine::Point offset, engine::TouchPhase phase) {
    const auto& scoop = shop_.placement().scoopSnapshot();
    game_.engine().queueTouch(phase, {scoop->x + offset.x, scoop->y + offset.y});
  }

  // The i-th of `count` places spread evenly over a disc in the middle of the scoop, well
  // inside its outline.
  static engine::Point scoopOffset(int i, int count) {
    constexpr float kRadius = 30;
    constexpr float kGoldenAngle = 2.39996f;
    const float r = kRadius * std::sqrt((i + 0.5f) / static_cast<float>(count));
    return {r * std::cos(i * kGoldenAngle), r * std::sin(i * kGoldenAngle)};
  }

 private:
  static std::string numbered(const std::string& stem, int n) { return stem + std::to_string(n); }

  static std::string stepFourItem(int i) {
    const int round = i / 3;
    switch (i % 3) {
      case 0: return numbered("toy_", round % 12 + 1);
      case 1: return numbered("candy_stick_", round % 8 + 1);
      default: return numbered("umbrella_", round % 8 + 1);
    }
  }

  void choose(const std::string& name) { shop_.chooseItem(*scenes::game::Catalogue::instance().positionOf(name)); }

  bool placeAt(const std::string& name, engine::Point at) {
    choose(name);
    return tapPlaces(at);
  }

  bool dropSauce(const std::string& name, engine::Point offset) {
    choose(name);
    const auto& scoop = shop_.placement().scoopSnapshot();
    return scoop && tapPlaces({scoop->x + offset.x, scoop->y + offset.y});
  }

  bool tapPlaces(engine::Point at) {
    const size_t before = shop_.placement().placed().size();
    game_.tap(at);
    return shop_.placement().placed().size() == before + 1;
  }

  // A scattered place inside the placement band, clear of its edges (the flip toggle reaches
  // just into the band's lower edge).
  engine::Point nextBandPoint() {
    constexpr float kEdge = 10;
    const float top = static_cast<float>(game_.context().calcY(160)) + shop_.topOffset();
    const float bottom = static_cast<float>(game_.context().calcYBottom(420));
    std::uniform_real_distribution<float> across(30, 290), down(top + kEdge, bottom - kEdge);
    return {std::round(across(places_)), std::round(down(places_))};
  }

  BenchGame& game_;
  scenes::game::Workshop& shop_;
  std::mt19937 places_{42};
};

}  // namespace bench_support
