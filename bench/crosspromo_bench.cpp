// The menu's frames, drawn and timed with the real clock, while its cross-promotion takes a
// catalogue of 5,000 or 50,000 games from the maker-server kit (its variants "manyN",
// answered after a second so that the answer lands among the timed frames; the longer one is
// past the size the app takes) and fetches the pictures:
// the strip ("play", one picture a second) and the slider ("amazon", a few at once). The
// engine takes answers as they come, as a window's frame does.
//
// Counters: the median and the worst frame, the pictures asked for and the process's peak
// memory (the kit runs apart).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/maker_servers.h"
#include "game_bench_fixture.h"
#include "support/maker_server.h"

namespace {

constexpr int kFrames = 4200;  // 70 s of the game's clock: the strip's 50 pictures

void BM_MenuFrameWithHugeCatalogue(benchmark::State& state) {
  const bool slider = state.range(0) == 1;
  const std::string variant = std::string("many").append(std::to_string(state.range(1)));
  test_support::MakerServer kit;
  const std::string catalogue = slider ? "cooking_games/list.php" : "cooking_games/crosspromo.php";
  kit.setFault(variant + "/" + catalogue, "delay_ms=1000");
  auto settings = app::serverOverrides(kit.https());
  settings.push_back(std::string(app::kConsentServerHostKey) + "=127.0.0.1:1/");
  settings.push_back(std::string(app::kWebServerHostKey) + "=127.0.0.1:" + std::to_string(kit.httpsPort()) + "/" +
                     variant + "/");
  bench_support::BenchGame game(false, test_support::MakerServer::caFile(),
                                {slider ? "amazon" : "play", false, std::move(settings)});
  if (!game.canDraw()) {
    state.SkipWithError("no renderer");
    return;
  }
  game.timeDrawnFrames(state);
  size_t pictures = 0;
  for (const auto& request : kit.requests()) pictures += request.value("path", "").ends_with(".png") ? 1 : 0;
  state.counters["pictures_asked"] = static_cast<double>(pictures);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  game.engine().http().cancelAll();
}

// Starting N transfers in one go (as a callback that asks for many pictures does), against a
// kit that answers after a second, so that all of them are still running: the cost of the
// starts alone.
void BM_StartTransfersInOneGo(benchmark::State& state) {
  test_support::MakerServer kit;
  kit.setFault("cooking_games/version.php", "delay_ms=1000");
  const std::string url = kit.https("cooking_games/version.php?store=play");
  for (auto _ : state) {
    engine::Http http(test_support::MakerServer::caFile());
    const double ms = bench_support::millisecondsOf([&] {
      for (int64_t i = 0; i < state.range(0); ++i) http.get({.url = url}, nullptr);
    });
    state.SetIterationTime(ms / 1000.0);
    http.cancelAll();
  }
}

BENCHMARK(BM_StartTransfersInOneGo)->Arg(500)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

BENCHMARK(BM_MenuFrameWithHugeCatalogue)
    ->ArgNames({"slider", "games"})
    ->ArgsProduct({{0, 1}, {5000, 50000}})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
