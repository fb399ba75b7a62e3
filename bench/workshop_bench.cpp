// The workshop in its fourth step on a 720 x 1140 pixel screen, offscreen: the ice cream with
// 200 decorations put down by taps (sprinkles in step three; toys, candy sticks and umbrellas
// in step four) and 50 sauce drops in the masked scoop snapshot. One frame as a device runs
// it: the frame's input, timers and physics, then the drawing, waited for.
//
// A sauce drop makes the scoop snapshot draw itself again; the second benchmark times the
// frame that takes the drop, with 10 and with 50 drops already on the scoop, so that the cost
// of that redraw can be compared as the drops accumulate.
#include <benchmark/benchmark.h>

#include "game_bench_fixture.h"

namespace {

using bench_support::BenchGame;
using bench_support::IceCreamMaker;
using bench_support::millisecondsOf;

constexpr int kSprinkles = 50;
constexpr int kStepFourItems = 150;
constexpr int kSauceDrops = 50;

void reportIterationMs(benchmark::State& state, double ms) { state.SetIterationTime(ms / 1000); }

void BM_WorkshopStepFourFrame(benchmark::State& state) {
  BenchGame game;
  if (!game.canDraw()) return state.SkipWithError("no renderer");
  scenes::game::Workshop& shop = game.enterWorkshop();
  IceCreamMaker maker(game, shop);
  if (!maker.makeUpToSauces(kSprinkles, kSauceDrops) || !maker.decorateStepFour(kStepFourItems)) {
    return state.SkipWithError("a tap put nothing down");
  }
  game.engine().runFor(500);  // the navigator's pop-in ends
  game.runAndDrawFrame();     // loads every picture and draws the scoop snapshot
  for (auto _ : state) reportIterationMs(state, millisecondsOf([&] { game.runAndDrawFrame(); }));
  state.counters["decorations"] = kSprinkles + kStepFourItems;
  state.counters["drops"] = kSauceDrops;
}
BENCHMARK(BM_WorkshopStepFourFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

// Each iteration puts a finger on the scoop, times the frame in which it lifts (and the drop
// lands), then takes the drop away again with step back, so that the count stays put.
void BM_WorkshopFrameAfterSauceDrop(benchmark::State& state) {
  const int drops = static_cast<int>(state.range(0));
  BenchGame game;
  if (!game.canDraw()) return state.SkipWithError("no renderer");
  scenes::game::Workshop& shop = game.enterWorkshop();
  IceCreamMaker maker(game, shop);
  if (!maker.makeUpToSauces(kSprinkles, drops)) return state.SkipWithError("a tap put nothing down");
  game.engine().runFor(500);
  game.runAndDrawFrame();
  const size_t placed = shop.placement().placed().size();
  int next = 0;
  for (auto _ : state) {
    const engine::Point at = IceCreamMaker::scoopOffset(next++ % drops, drops);
    maker.touchScoop(at, engine::TouchPhase::Began);
    game.engine().frame();
    maker.touchScoop(at, engine::TouchPhase::Ended);
    reportIterationMs(state, millisecondsOf([&] { game.runAndDrawFrame(); }));
    if (shop.placement().placed().size() != placed + 1) return state.SkipWithError("the drop did not land");
    shop.stepBack();
    game.runAndDrawFrame();  // the snapshot's redraw after the drop went away
  }
  state.counters["drops"] = drops;
}
BENCHMARK(BM_WorkshopFrameAfterSauceDrop)->Arg(10)->Arg(kSauceDrops)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
