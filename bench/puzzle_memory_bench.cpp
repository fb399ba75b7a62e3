// The memory a child's long play keeps: 30 rounds of the workshop, each with an ice cream of
// its own (a different number of sprinkles, sauce drops and decorations at other places),
// opened as a sliding puzzle, then left for the menu. Offscreen pictures (the puzzle's
// capture, snapshots, masks) come in a new size with each ice cream; the renderer must not
// keep memory for every size it has seen.
//
// Reported: the process's peak resident memory (VmHWM) after the first, the fifth and the last
// round, and what the rounds in between added. The first rounds make the few sizes of
// offscreen picture there are; after them, flat memory shows as a growth near 0.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "game_bench_fixture.h"

namespace {

using bench_support::BenchGame;
using bench_support::IceCreamMaker;

constexpr int kRounds = 30;
// By then each size of offscreen picture a round can need has been made once.
constexpr int kWarmRounds = 5;
constexpr double kPuzzleOpenMs = 2500;  // popped in and shuffled
constexpr double kSceneChangeMs = 1200;

// A field of /proc/self/status in megabytes ("VmHWM", "VmRSS").
double statusMegabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return 0;
}

void tapButton(BenchGame& game, const ui::ButtonPtr& button) {
  const engine::Bounds box = button->contentBounds();
  game.tap({(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2});
}

// Runs frames for `ms`, drawing every tenth as the screen would show it.
void playFor(BenchGame& game, double ms) {
  constexpr int kDrawnEvery = 10;
  for (int frame = 0; frame * engine::Engine::kFrameMs < ms; ++frame) {
    game.engine().frame();
    if (frame % kDrawnEvery == 0) game.drawAndWait();
  }
}

// One round: the workshop, an ice cream made from `round`, step five, the puzzle, the menu.
bool playRound(BenchGame& game, int round) {
  scenes::game::Workshop& shop = game.enterWorkshop();
  IceCreamMaker maker(game, shop);
  if (!maker.makeUpToSauces(2 + round % 7, 1 + round % 5) || !maker.decorateStepFour(1 + (round * 5) % 11)) {
    return false;
  }
  shop.stepForward();
  game.engine().runFor(300);
  tapButton(game, shop.buttons().puzzle);
  if (!shop.puzzleRunning()) return false;
  playFor(game, kPuzzleOpenMs);
  game.engine().scenes().gotoScene("menu");
  playFor(game, kSceneChangeMs);
  return true;
}

void BM_PuzzleOpeningsKeepMemoryFlat(benchmark::State& state) {
  for (auto _ : state) {
    BenchGame game;
    if (!game.canDraw()) {
      state.SkipWithError("no renderer");
      return;
    }
    if (!playRound(game, 0)) {
      state.SkipWithError("the first puzzle did not open");
      return;
    }
    const double afterFirst = statusMegabytes("VmHWM");
    double afterWarm = afterFirst;
    for (int round = 1; round < kRounds; ++round) {
      if (!playRound(game, round)) {
        state.SkipWithError("a puzzle did not open");
        return;
      }
      if (round + 1 == kWarmRounds) afterWarm = statusMegabytes("VmHWM");
    }
    const double afterLast = statusMegabytes("VmHWM");
    state.counters["peak_MB_after_1"] = afterFirst;
    state.counters["peak_MB_after_5"] = afterWarm;
    state.counters["peak_MB_after_30"] = afterLast;
    state.counters["growth_MB_1_to_30"] = afterLast - afterFirst;
    state.counters["growth_MB_5_to_30"] = afterLast - afterWarm;
  }
}
BENCHMARK(BM_PuzzleOpeningsKeepMemoryFlat)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
