// The one-off frames a child can feel, each reported as the worst frame of its moment on a
// 720 x 1140 pixel screen, offscreen (a frame as a device runs it: input, timers, physics,
// then the drawing, waited for):
//
// - the photo: the frame of the press and every frame until the photo is written;
// - the first puzzle frame: the press of the puzzle button and the frames of its opening;
// - a drag, a placement and the step into step five with 10, 200 and 1000 decorations on
//   the ice cream, beside the steady frame of the same ice cream;
// - the first entry to the workshop, from a menu that has idled for a moment.
//
// HTTP answers are taken as they come, as in a window's frame. Each iteration's time is the
// worst frame of its moment; run with --benchmark_repetitions and read the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game_bench_fixture.h"

namespace {

using bench_support::BenchGame;
using bench_support::IceCreamMaker;
using bench_support::millisecondsOf;

// The worst of the frames seen.
struct WorstFrame {
  double ms = 0;
  void see(double frameMs) { ms = std::max(ms, frameMs); }
};

// Runs and draws one frame, and keeps its time.
void timedFrame(BenchGame& game, WorstFrame& worst) {
  worst.see(millisecondsOf([&] { game.runAndDrawFrame(); }));
}

engine::Point centreOf(const engine::DisplayObject& object) {
  const engine::Bounds box = object.contentBounds();
  return {(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
}

// The workshop in step four with `decorations` free items on the ice cream, drawn and still.
class DecoratedShop {
 public:
  std::string build(int decorations) {
    if (!game_.canDraw()) return "no renderer";
    shop_ = &game_.enterWorkshop();
    IceCreamMaker maker(game_, *shop_);
    if (!maker.makeUpToSauces(0, 0) || !maker.decorateStepFour(decorations)) return "a tap put nothing down";
    game_.engine().runFor(500);  // the navigator's pop-in ends
    game_.runAndDrawFrame();
    game_.runAndDrawFrame();
    item_ = shop_->placement().selected();
    return {};
  }

  // From step five back to four, with the decoration chosen again (a change of step stops
  // the placement), so that the other benchmarks find the shop as it was built.
  void backToStepFour() {
    shop_->stepBack();
    if (item_) shop_->chooseItem(*item_);
    game_.engine().runFor(300);
    game_.runAndDrawFrame();
  }

  BenchGame& game() { return game_; }
  scenes::game::Workshop& shop() { return *shop_; }
  size_t placed() const { return shop_->placement().placed().size(); }

  // Takes the newest decoration away again, so that every iteration finds the same ice cream.
  void undoNewest(size_t placedBefore) {
    if (placed() > placedBefore) shop_->stepBack();
    game_.runAndDrawFrame();
    game_.runAndDrawFrame();
  }

 private:
  BenchGame game_{false};
  scenes::game::Workshop* shop_ = nullptr;
  std::optional<size_t> item_;
};

DecoratedShop* shopWith(int decorations, benchmark::State& state) {
  struct Built {
    std::unique_ptr<DecoratedShop> shop;
    std::string failure;
  };
  static std::map<int, Built> built;
  auto found = built.find(decorations);
  if (found == built.end()) {
    auto shop = std::make_unique<DecoratedShop>();
    std::string failure = shop->build(decorations);
    found = built.emplace(decorations, Built{std::move(shop), std::move(failure)}).first;
  }
  if (!found->second.failure.empty()) {
    state.SkipWithError(found->second.failure.c_str());
    return nullptr;
  }
  return found->second.shop.get();
}

constexpr engine::Point kDragFrom{120, 300};
constexpr engine::Point kDragTo{200, 330};
constexpr int kDragFrames = 4;

void BM_DecoratedSteadyFrame(benchmark::State& state) {
  DecoratedShop* scene = shopWith(static_cast<int>(state.range(0)), state);
  if (!scene) return;
  for (auto _ : state) {
    WorstFrame worst;
    timedFrame(scene->game(), worst);
    state.SetIterationTime(worst.ms / 1000);
  }
  state.counters["decorations"] = static_cast<double>(state.range(0));
}

// A finger down in the band, a new decoration under it; then the finger lifts.
void BM_DecorationPlacement(benchmark::State& state) {
  DecoratedShop* scene = shopWith(static_cast<int>(state.range(0)), state);
  if (!scene) return;
  engine::Engine& engine = scene->game().engine();
  const size_t before = scene->placed();
  for (auto _ : state) {
    WorstFrame worst;
    engine.queueTouch(engine::TouchPhase::Began, kDragFrom);
    timedFrame(scene->game(), worst);
    engine.queueTouch(engine::TouchPhase::Ended, kDragFrom);
    timedFrame(scene->game(), worst);
    timedFrame(scene->game(), worst);
    if (scene->placed() != before + 1) return state.SkipWithError("the tap put nothing down");
    state.SetIterationTime(worst.ms / 1000);
    scene->undoNewest(before);
  }
  state.counters["decorations"] = static_cast<double>(state.range(0));
}

// The frames in which a new decoration follows the finger.
void BM_DecorationDrag(benchmark::State& state) {
  DecoratedShop* scene = shopWith(static_cast<int>(state.range(0)), state);
  if (!scene) return;
  engine::Engine& engine = scene->game().engine();
  const size_t before = scene->placed();
  for (auto _ : state) {
    engine.queueTouch(engine::TouchPhase::Began, kDragFrom);
    scene->game().runAndDrawFrame();
    WorstFrame worst;
    for (int i = 1; i <= kDragFrames; ++i) {
      const float t = static_cast<float>(i) / kDragFrames;
      engine.queueTouch(engine::TouchPhase::Moved,
                        {kDragFrom.x + t * (kDragTo.x - kDragFrom.x), kDragFrom.y + t * (kDragTo.y - kDragFrom.y)});
      timedFrame(scene->game(), worst);
    }
    engine.queueTouch(engine::TouchPhase::Ended, kDragTo);
    scene->game().runAndDrawFrame();
    if (scene->placed() != before + 1) return state.SkipWithError("the touch put nothing down");
    state.SetIterationTime(worst.ms / 1000);
    scene->undoNewest(before);
  }
  state.counters["decorations"] = static_cast<double>(state.range(0));
}

// The step from four into five (eat mode, balloons, the step-five buttons) and the frames that
// follow it while the first balloons appear; then back to step four, untimed.
void BM_StepFiveEntry(benchmark::State& state) {
  DecoratedShop* scene = shopWith(static_cast<int>(state.range(0)), state);
  if (!scene) return;
  constexpr int kFramesAfter = 10;
  for (auto _ : state) {
    WorstFrame worst;
    worst.see(millisecondsOf([&] {
      scene->shop().stepForward();
      scene->game().runAndDrawFrame();
    }));
    for (int i = 0; i < kFramesAfter; ++i) timedFrame(scene->game(), worst);
    if (!scene->shop().eatMode().active()) return state.SkipWithError("eat mode did not start");
    state.SetIterationTime(worst.ms / 1000);
    scene->backToStepFour();
  }
  state.counters["decorations"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_DecoratedSteadyFrame)->Arg(10)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_DecorationPlacement)->Arg(10)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_DecorationDrag)->Arg(10)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StepFiveEntry)->Arg(10)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();

// Step five of an edition with the photo and puzzle buttons, a few decorations on the ice cream
// and the balloons up.
class StepFive {
 public:
  std::string build() {
    if (!game_.canDraw()) return "no renderer";
    shop_ = &game_.enterWorkshop();
    IceCreamMaker maker(game_, *shop_);
    if (!maker.makeUpToSauces(10, 12) || !maker.decorateStepFour(24)) return "a tap put nothing down";
    shop_->stepForward();
    game_.engine().runFor(2000);
    game_.runAndDrawFrame();
    return {};
  }
  BenchGame& game() { return game_; }
  scenes::game::Workshop& shop() { return *shop_; }

  // Taps a button: the finger down in one frame, up (the press) in the next, both timed.
  void press(const ui::ButtonPtr& button, WorstFrame& worst) {
    const engine::Point at = centreOf(*button);
    game_.engine().queueTouch(engine::TouchPhase::Began, at);
    timedFrame(game_, worst);
    game_.engine().queueTouch(engine::TouchPhase::Ended, at);
    timedFrame(game_, worst);
  }

 private:
  BenchGame game_{false, {}, app::LaunchOptions{"itunes", false, {}}};
  scenes::game::Workshop* shop_ = nullptr;
};

// The photo button: the capture's frame and every frame until the photo is written and the
// alert says so.
void BM_PhotoFrame(benchmark::State& state) {
  StepFive scene;
  if (const std::string failure = scene.build(); !failure.empty()) return state.SkipWithError(failure.c_str());
  engine::Alerts& alerts = scene.game().engine().native().alerts();
  constexpr int kMostFrames = 600;
  for (auto _ : state) {
    WorstFrame worst;
    scene.press(scene.shop().buttons().photo, worst);
    for (int i = 0; !alerts.isOpen() && i < kMostFrames; ++i) timedFrame(scene.game(), worst);
    if (!alerts.isOpen() || alerts.title() != "Success") return state.SkipWithError("the photo was not saved");
    state.SetIterationTime(worst.ms / 1000);
    alerts.answer(1);
    scene.game().engine().runFor(1000);  // the flash fades
  }
}
BENCHMARK(BM_PhotoFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// The puzzle button: the press and the frames of the pop-in. The first opening of the run
// (pictures and sounds still to load) is reported apart.
void BM_FirstPuzzleFrame(benchmark::State& state) {
  StepFive scene;
  if (const std::string failure = scene.build(); !failure.empty()) return state.SkipWithError(failure.c_str());
  constexpr int kPopInFrames = 30;
  double first = -1;
  for (auto _ : state) {
    WorstFrame worst;
    scene.press(scene.shop().buttons().puzzle, worst);
    for (int i = 0; i < kPopInFrames; ++i) timedFrame(scene.game(), worst);
    if (!scene.shop().puzzleRunning()) return state.SkipWithError("the puzzle did not open");
    if (first < 0) first = worst.ms;
    state.SetIterationTime(worst.ms / 1000);
    scene.game().engine().runFor(2500);  // shuffled
    scene.game().tap(centreOf(*scene.shop().puzzle().window().closeButton));
    scene.game().engine().runFor(1000);
    if (scene.shop().puzzleRunning()) return state.SkipWithError("the puzzle did not close");
    scene.game().engine().native().alerts().answer(0);
  }
  state.counters["first_ms"] = first;
}
BENCHMARK(BM_FirstPuzzleFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// A fresh game whose menu has idled for `state.range(0)` ms, then the change to the workshop:
// the frame that asks for it and every frame until the workshop has settled.
void BM_FirstWorkshopEntry(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<BenchGame>(false);
    if (!game->canDraw()) return state.SkipWithError("no renderer");
    for (double idle = 0; idle < static_cast<double>(state.range(0)); idle += engine::Engine::kFrameMs) {
      game->runAndDrawFrame();
    }
    state.ResumeTiming();
    WorstFrame worst;
    worst.see(millisecondsOf([&] {
      game->engine().scenes().gotoScene("game");
      game->runAndDrawFrame();
    }));
    for (int i = 0; i < 40; ++i) timedFrame(*game, worst);
    state.SetIterationTime(worst.ms / 1000);
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstWorkshopEntry)->Arg(300)->Arg(2000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
