// A long afternoon of play, for memory: 100 journeys through the "itunes" edition (ads on),
// each a whole visit as a child makes it: the menu, the workshop, all five steps with an ice
// cream of its own, bites, balloons, a photo, the sliding puzzle, and home to the menu.
// Every tenth frame is drawn as the screen would show it.
//
// Reported: resident memory (VmRSS) after journeys 1, 50 and 100, the most of journeys 51 to
// 100 against journey 50 (flat is within 10 %), and the process's peak (VmHWM).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "game_bench_fixture.h"

namespace {

using bench_support::BenchGame;
using bench_support::IceCreamMaker;

constexpr int kJourneys = 100;
constexpr int kMiddle = 50;

double statusMegabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return 0;
}

engine::Point centreOf(const engine::DisplayObject& object) {
  const engine::Bounds box = object.contentBounds();
  return {(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
}

void playFor(BenchGame& game, double ms) {
  constexpr int kDrawnEvery = 10;
  for (int frame = 0; frame * engine::Engine::kFrameMs < ms; ++frame) {
    game.engine().frame();
    if (frame % kDrawnEvery == 0) game.drawAndWait();
  }
}

// Answers whatever alert is open (the photo's "Success").
void closeAlerts(BenchGame& game) {
  engine::Alerts& alerts = game.engine().native().alerts();
  if (alerts.isOpen()) alerts.answer(1);
}

// One journey; an empty text when it went as a child's taps would have it.
std::string journey(BenchGame& game, int n) {
  game.engine().scenes().gotoScene("game");
  playFor(game, 400);
  auto& shop = dynamic_cast<scenes::game::Workshop&>(*game.engine().scenes().find("game"));
  IceCreamMaker maker(game, shop);
  if (!maker.makeUpToSauces(2 + n % 7, 1 + n % 5) || !maker.decorateStepFour(1 + (n * 5) % 11)) {
    return "a tap put nothing down";
  }
  shop.stepForward();
  playFor(game, 500);
  closeAlerts(game);
  for (const engine::Point bite : {engine::Point{150, 250}, engine::Point{175, 300}, engine::Point{160, 380}}) {
    game.tap(bite);
  }
  game.tap(centreOf(*shop.buttons().balloons));
  playFor(game, 1500);
  game.tap(centreOf(*shop.buttons().photo));
  playFor(game, 300);
  if (!shop.photo().lastPhoto()) return "no photo was saved";
  closeAlerts(game);
  playFor(game, 600);
  game.tap(centreOf(*shop.buttons().puzzle));
  if (!shop.puzzleRunning()) return "the puzzle did not open";
  playFor(game, 2500);
  game.tap(centreOf(*shop.puzzle().window().closeButton));
  playFor(game, 500);
  closeAlerts(game);
  if (shop.puzzleRunning()) return "the puzzle did not close";
  game.tap(centreOf(*shop.buttons().home));
  playFor(game, 1200);
  closeAlerts(game);
  if (game.engine().scenes().currentName() != "menu") return "home did not lead to the menu";
  return {};
}

void BM_LongPlayMemory(benchmark::State& state) {
  for (auto _ : state) {
    BenchGame game(true, {}, app::LaunchOptions{"itunes", false, {}});
    if (!game.canDraw()) return state.SkipWithError("no renderer");
    playFor(game, 1000);
    double first = 0, middle = 0, mostAfterMiddle = 0, last = 0;
    for (int n = 1; n <= kJourneys; ++n) {
      if (const std::string failure = journey(game, n); !failure.empty()) {
        return state.SkipWithError(("journey " + std::to_string(n) + ": " + failure).c_str());
      }
      const double rss = statusMegabytes("VmRSS");
      if (n == 1) first = rss;
      if (n == kMiddle) middle = rss;
      if (n > kMiddle) mostAfterMiddle = std::max(mostAfterMiddle, rss);
      last = rss;
    }
    state.counters["rss_MB_after_1"] = first;
    state.counters["rss_MB_after_50"] = middle;
    state.counters["rss_MB_most_51_to_100"] = mostAfterMiddle;
    state.counters["rss_MB_after_100"] = last;
    state.counters["most_after_50_vs_50"] = middle > 0 ? mostAfterMiddle / middle : 0;
    state.counters["peak_MB"] = statusMegabytes("VmHWM");
  }
}
BENCHMARK(BM_LongPlayMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
