// The frame a house ad is shown in, and the frames after it, while its template's effect
// pictures are made: full-screen rectangles blurred at 128 points, within the template's cost
// budget. The pictures are made on the decoding thread, so no frame should carry them.
// Counters: the median and worst of the show frame and the 60 after it, and the frames
// until every effect picture arrived.
#include <algorithm>

#include "game_bench_fixture.h"
#include "lib_ads/house/creative_view.h"
#include "lib_ads/house/template_cost.h"

namespace {

constexpr int kFramesAfter = 60;

engine::Json blurredRects(int count) {
  engine::Json items = engine::Json::object();
  for (int i = 0; i < count; ++i) items[std::to_string(i)] = {{"type", "rect"}, {"blur", 128}};
  return {{"version", 1}, {"layout", {{"items", items}}}};
}

void BM_HouseShowWithBlurredRects(benchmark::State& state) {
  // As a window: frames take what the decoding thread finished, never wait for it.
  bench_support::BenchGame game(false);
  if (!game.canDraw()) {
    state.SkipWithError("no renderer");
    return;
  }
  const engine::Json creative = {{"assets", engine::Json::object()}};
  const engine::Json templateRecord = blurredRects(static_cast<int>(state.range(0)));
  const engine::Letterbox& box = game.engine().letterbox();
  const house::Screen screen{box.visibleWidth(), box.visibleHeight()};
  if (const auto over = house::templateOverBudget(templateRecord, creative, screen, game.engine().graphics().contentScale())) {
    state.SkipWithError(("the template is over its budget: " + *over).c_str());
    return;
  }
  std::vector<double> frames;
  double waited = 0;
  for (auto _ : state) {
    std::shared_ptr<house::CreativeView> view;
    std::vector<double> these;
    these.push_back(bench_support::millisecondsOf([&] {
      view = house::CreativeView::create(game.context(), creative, templateRecord, screen);
      view->object()->view()->x = box.visibleLeft() + box.visibleWidth() / 2;
      view->object()->view()->y = box.visibleTop() + box.visibleHeight() / 2;
      game.engine().stage().insert(view->object()->view());
      game.runAndDrawFrame();
    }));
    int frame = 0;
    for (; frame < kFramesAfter && game.engine().graphics().decoder().busy(); ++frame) {
      these.push_back(bench_support::millisecondsOf([&] { game.runAndDrawFrame(); }));
    }
    // The rest of the pictures, untimed, so the next show starts from nothing pending.
    while (game.engine().graphics().decoder().busy()) {
      game.engine().graphics().decoder().waitForAll(std::chrono::milliseconds(5000));
      game.runAndDrawFrame();
      ++frame;
    }
    waited += frame;
    view->close(false);
    game.runAndDrawFrame();
    state.SetIterationTime(*std::max_element(these.begin(), these.end()) / 1000.0);
    frames.insert(frames.end(), these.begin(), these.end());
  }
  state.counters["frames_until_pictures"] = waited / static_cast<double>(state.iterations());
  bench_support::reportMedianAndWorst(state, std::move(frames));
}

}  // namespace

BENCHMARK(BM_HouseShowWithBlurredRects)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
