// The menu's frame, drawn and timed with the real clock, while 20 HTTP transfers are in
// flight against the maker-server kit, whose answers are delayed by 200 ms; against the same
// frame with no transfer. The engine takes answers as they come, as a window's frame does, so
// the figure shows whether the frame path ever waits on the network.
//
// Every finished transfer starts the next, so that 20 stay in flight; the counters give the
// median and the worst frame of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "game_bench_fixture.h"
#include "support/maker_server.h"

namespace {

constexpr int kFrames = 600;
constexpr const char* kAnswerDelayMs = "200";

class TransfersInFlight {
 public:
  TransfersInFlight(engine::Http& http, std::string url) : http_(http), url_(std::move(url)) {}
  void keep(int count) {
    for (int i = 0; i < count; ++i) start();
  }
  int answered() const { return answered_; }
  int failed() const { return failed_; }

 private:
  void start() {
    http_.get({url_}, [this](const engine::HttpResponse& r) {
      ++(r.ok ? answered_ : failed_);
      start();
    });
  }
  engine::Http& http_;
  std::string url_;
  int answered_ = 0;
  int failed_ = 0;
};

void BM_MenuFrameWithTransfers(benchmark::State& state) {
  const int transfers = static_cast<int>(state.range(0));
  test_support::MakerServer kit;
  kit.setFault("ads/get_settings_v3.php", std::string("delay_ms=") + kAnswerDelayMs);
  bench_support::BenchGame game(false, test_support::MakerServer::caFile());
  if (!game.canDraw()) {
    state.SkipWithError("no renderer");
    return;
  }
  TransfersInFlight load(game.engine().http(), kit.https("ads/get_settings_v3.php?store=play"));
  load.keep(transfers);
  game.timeDrawnFrames(state);
  state.counters["answers"] = load.answered();
  state.counters["failures"] = load.failed();
  game.engine().http().cancelAll();
}

// The network's own share of a frame: one poll() with 20 transfers in flight (answers
// delayed 200 ms), once every 5 ms of real time.
void BM_PollWithTransfers(benchmark::State& state) {
  constexpr auto kBetweenPolls = std::chrono::milliseconds(5);
  test_support::MakerServer kit;
  kit.setFault("ads/get_settings_v3.php", std::string("delay_ms=") + kAnswerDelayMs);
  engine::Http http(test_support::MakerServer::caFile());
  TransfersInFlight load(http, kit.https("ads/get_settings_v3.php?store=play"));
  load.keep(static_cast<int>(state.range(0)));
  std::vector<double> polls;
  for (auto _ : state) {
    const double ms = bench_support::millisecondsOf([&] { http.poll(); });
    polls.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
    std::this_thread::sleep_for(kBetweenPolls);
  }
  bench_support::reportMedianAndWorst(state, std::move(polls));
  state.counters["answers"] = load.answered();
  state.counters["failures"] = load.failed();
  http.cancelAll();
}

BENCHMARK(BM_PollWithTransfers)->Arg(20)->Iterations(1000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_MenuFrameWithTransfers)->Arg(0)->Arg(20)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
