// The heaviest frame of the workshop's fifth step on a 720 x 1140 pixel screen, offscreen:
// 131 balloons rising on the physics world, the eat snapshot with its bites, and an eating
// burst under way. The bites are taps on the ice cream, one a frame, each drawn once into the
// snapshot; a frame should cost the same with 10 of them as with 500.
//
// Two timings of the same frames: what a device does each frame (the frame's input, timers,
// physics step and particles, then the drawing, waited for), and the drawing alone.
//
// The release rule allows a release of twelve only while fewer than 120 balloons are about,
// so 131 is the most there can be: ten quick presses of the balloons button, one balloon
// popped, one press more. They rise together and soon begin to leave at the ceiling; then,
// between timed frames, every balloon left is popped with a tap and the eleven presses are
// made again, so that every timed frame shows all 131. The eating burst is started again
// whenever it has ended.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "game_bench_fixture.h"
#include "sdl_recorder.h"

namespace {

using bench_support::BenchGame;
using bench_support::IceCreamMaker;
using bench_support::millisecondsOf;
using scenes::game::Balloons;

constexpr int kMostBalloons = Balloons::kMaxCount - 1 + Balloons::kPerRelease;  // 131
constexpr int kMaxReleaseAttempts = 5;
constexpr int kMaxPoppingFrames = 2000;

// The ice cream of the scene: a scoop with a few sauces, sprinkles and decorations.
constexpr int kSprinkles = 10;
constexpr int kSauceDrops = 12;
constexpr int kStepFourItems = 24;

class EatingScene {
 public:
  explicit EatingScene(int bites) : bites_(bites) {}

  // Builds the ice cream, steps into step five, takes the bites and releases the balloons.
  // An empty text when all went as a child's taps would have it; otherwise what went wrong.
  std::string build() {
    if (!game_.canDraw()) return "no renderer";
    shop_ = &game_.enterWorkshop();
    IceCreamMaker maker(game_, *shop_);
    if (!maker.makeUpToSauces(kSprinkles, kSauceDrops) || !maker.decorateStepFour(kStepFourItems)) {
      return "a tap put nothing down";
    }
    shop_->stepForward();
    if (!shop_->eatMode().active()) return "eat mode did not start";
    game_.drawAndWait();
    int taken = 0;
    for (int tries = 0; taken < bites_ && tries < 2 * bites_; ++tries) {
      if (takeBite(nextBitePoint())) ++taken;
    }
    if (taken < bites_) return "the taps took too few bites";
    if (!keepHeaviest()) return "the balloons did not come to 131";
    game_.drawAndWait();
    return {};
  }

  // Brings the balloons back to 131 if some left at the ceiling, and starts the burst again
  // once it is over. False when the balloons could not be brought back.
  bool keepHeaviest() {
    if (!burst_) burst_ = findBurst();
    if (burst_ && !burst_->isEmitting()) burst_->start();
    return balloonsShown() == kMostBalloons || releaseMostBalloons();
  }

  BenchGame& game() { return game_; }
  size_t balloonsShown() const { return shop_->balloons().balloons().size(); }
  size_t particles() const { return burst_ ? burst_->particleCount() : 0; }

 private:
  // A finger down and up on the ice cream in one frame, then the frame drawn, so that the
  // bite is drawn into the snapshot on its own. False when the touch took no bite (it landed
  // on a balloon or a button).
  bool takeBite(engine::Point at) {
    engine::Group& canvas = shop_->eatMode().snapshot()->canvas();
    const size_t marksBefore = canvas.numChildren();
    game_.engine().queueTouch(engine::TouchPhase::Began, at);
    game_.engine().queueTouch(engine::TouchPhase::Ended, at);
    game_.engine().frame();
    const bool bitten = canvas.numChildren() == marksBefore + 1;
    game_.drawAndWait();
    return bitten;
  }

  // A place on the ice cream, away from any balloon.
  engine::Point nextBitePoint() {
    std::uniform_real_distribution<float> across(80, 240), down(140, 360);
    for (;;) {
      const engine::Point at{std::round(across(places_)), std::round(down(places_))};
      if (clearOfBalloons(at)) return at;
    }
  }

  bool clearOfBalloons(engine::Point at) const {
    const auto shown = shop_->balloons().balloons();
    return std::none_of(shown.begin(), shown.end(), [at](const auto& balloon) {
      return balloon->contentBounds().contains(at);
    });
  }

  // The heaviest moment as a child makes it: every balloon popped, then eleven quick presses
  // of the balloons button with one pop before the last, which the release rule needs.
  bool releaseMostBalloons() {
    for (int attempt = 0; attempt < kMaxReleaseAttempts; ++attempt) {
      if (!popAll()) return false;
      while (shop_->balloons().count() < Balloons::kMaxCount) {
        if (!pressBalloonsButton()) return false;
      }
      runUntilSpawned();
      if (!popOne() || !pressBalloonsButton()) return false;
      runUntilSpawned();
      if (balloonsShown() == kMostBalloons) return true;
    }
    return false;
  }

  void runUntilSpawned() {
    while (shop_->balloons().pendingSpawns() > 0) game_.engine().frame();
  }

  bool popAll() {
    runUntilSpawned();
    for (int frames = 0; balloonsShown() > 0; ++frames) {
      if (frames > kMaxPoppingFrames || bitten_) return false;
      if (!popOne()) game_.engine().frame();  // those left are behind buttons: let them rise
    }
    return true;
  }

  // Pops the balloon nearest the ceiling that is not behind a button, with a tap on it.
  // False when there was none, or the tap did not pop it.
  bool popOne() {
    auto shown = shop_->balloons().balloons();
    std::erase_if(shown, [this](const auto& balloon) { return !clearOfButtons({balloon->x, balloon->y}); });
    if (shown.empty()) return false;
    const auto highest = *std::min_element(shown.begin(), shown.end(),
                                           [](const auto& a, const auto& b) { return a->y < b->y; });
    highest->toFront();  // so that the tap reaches it, and nothing behind it
    const size_t marks = shop_->eatMode().snapshot()->canvas().numChildren();
    game_.engine().queueTouch(engine::TouchPhase::Began, {highest->x, highest->y});
    game_.engine().queueTouch(engine::TouchPhase::Ended, {highest->x, highest->y});
    game_.engine().frame();
    bitten_ = bitten_ || shop_->eatMode().snapshot()->canvas().numChildren() != marks;
    return highest->isRemoved() && !bitten_;
  }

  bool clearOfButtons(engine::Point at) const {
    const auto& buttons = shop_->layers().buttonLayer->children();
    return std::none_of(buttons.begin(), buttons.end(), [at](const auto& button) {
      return button->isVisible && button->contentBounds().contains(at);
    });
  }

  bool pressBalloonsButton() {
    const auto& button = shop_->buttons().balloons;
    const size_t before = releasedSoFar();
    game_.tap({button->x, button->y});
    return releasedSoFar() == before + Balloons::kPerRelease;
  }

  size_t releasedSoFar() const { return shop_->balloons().spawnedCount() + shop_->balloons().pendingSpawns(); }

  // The eating burst's emitter, in the workshop's effect layer.
  engine::EmitterPtr findBurst() const {
    for (const auto& child : shop_->layers().effectLayer->children()) {
      if (auto emitter = std::dynamic_pointer_cast<engine::Emitter>(child)) return emitter;
    }
    return nullptr;
  }

  int bites_;
  BenchGame game_;
  scenes::game::Workshop* shop_ = nullptr;
  engine::EmitterPtr burst_;
  bool bitten_ = false;  // a tap meant for a balloon took a bite
  std::mt19937 places_{1234};
};

// Building a scene draws every bite on a frame of its own, which takes a while; each scene is
// built once and kept for every benchmark with its number of bites. Both stay ready side by
// side, so a run with --benchmark_enable_random_interleaving=true compares them at the same
// moments of a busy machine.
EatingScene* sceneWith(int bites, benchmark::State& state) {
  struct Built {
    std::unique_ptr<EatingScene> scene;
    std::string failure;
  };
  static std::map<int, Built> built;
  auto found = built.find(bites);
  if (found == built.end()) {
    auto scene = std::make_unique<EatingScene>(bites);
    std::string failure = scene->build();
    found = built.emplace(bites, Built{std::move(scene), std::move(failure)}).first;
  }
  if (!found->second.failure.empty()) {
    state.SkipWithError(found->second.failure.c_str());
    return nullptr;
  }
  return found->second.scene.get();
}

// What the timed frames began with: the bites, the fewest balloons and the most particles.
struct SceneCounts {
  size_t fewestBalloons = SIZE_MAX;
  size_t mostParticles = 0;

  void see(const EatingScene& scene) {
    fewestBalloons = std::min(fewestBalloons, scene.balloonsShown());
    mostParticles = std::max(mostParticles, scene.particles());
  }
  void report(benchmark::State& state, int bites) const {
    state.counters["bites"] = bites;
    state.counters["balloons"] = static_cast<double>(fewestBalloons);
    state.counters["particles"] = static_cast<double>(mostParticles);
  }
};

void BM_StepFiveFrame(benchmark::State& state) {
  const int bites = static_cast<int>(state.range(0));
  EatingScene* scene = sceneWith(bites, state);
  if (!scene) return;
  SceneCounts counts;
  for (auto _ : state) {
    if (!scene->keepHeaviest()) return state.SkipWithError("the balloons did not come to 131");
    counts.see(*scene);
    state.SetIterationTime(millisecondsOf([&] { scene->game().runAndDrawFrame(); }) / 1000);
  }
  counts.report(state, bites);
}

void BM_StepFiveRender(benchmark::State& state) {
  const int bites = static_cast<int>(state.range(0));
  EatingScene* scene = sceneWith(bites, state);
  if (!scene) return;
  SceneCounts counts;
  for (auto _ : state) {
    scene->game().engine().frame();
    if (!scene->keepHeaviest()) return state.SkipWithError("the balloons did not come to 131");
    counts.see(*scene);
    state.SetIterationTime(millisecondsOf([&] { scene->game().drawAndWait(); }) / 1000);
  }
  counts.report(state, bites);
}

// The floor under the step-five frame: the SDL calls that one drawing of the frame made,
// recorded and made again with nothing else (no game, no tree to walk), then flushed and read
// back as every timed frame is. The step-five frame is compared with this.
void BM_StepFiveReplayFloor(benchmark::State& state) {
  const int bites = static_cast<int>(state.range(0));
  EatingScene* scene = sceneWith(bites, state);
  if (!scene) return;
  SDL_Renderer* renderer = scene->game().engine().graphics().renderer();
  SceneCounts counts;
  int calls = 0;
  for (auto _ : state) {
    scene->game().engine().frame();
    if (!scene->keepHeaviest()) return state.SkipWithError("the balloons did not come to 131");
    counts.see(*scene);
    bench_support::SdlRecorder::start();
    scene->game().drawAndWait();
    bench_support::SdlRecorder::stop();
    calls = bench_support::SdlRecorder::calls();
    state.SetIterationTime(millisecondsOf([&] {
      bench_support::SdlRecorder::replay();
      SDL_RenderFlush(renderer);
      Uint8 pixel[4];
      const SDL_Rect one{0, 0, 1, 1};
      SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, pixel, sizeof pixel);
      benchmark::DoNotOptimize(pixel);
    }) / 1000);
  }
  counts.report(state, bites);
  state.counters["sdl_calls"] = calls;
}

BENCHMARK(BM_StepFiveFrame)->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StepFiveRender)->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StepFiveReplayFloor)->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
