// Removing many children: a layered object of N items in one layer destroyed as a whole (as
// the consent notice closes, one item a text line), against the same items removed one by
// one from their group. The first grows with N; the second with N squared, as each removal
// searches the list and closes its gap.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/context.h"
#include "engine/shapes.h"
#include "support/headless_engine.h"
#include "ui/lib_object.h"

namespace {

void BM_DestroyLayeredObject(benchmark::State& state) {
  test_support::HeadlessEngine engine;
  std::ostringstream log;
  app::Context context{*engine, {"play", true, {}}, log};
  for (auto _ : state) {
    state.PauseTiming();
    auto object = ui::lib_object::new_object(context);
    for (int64_t i = 0; i < state.range(0); ++i) {
      object->add_item("line_" + std::to_string(i), object->view()->add<engine::Rect>(1, 1));
    }
    state.ResumeTiming();
    object->destroy();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DestroyLayeredObject)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);

void BM_RemoveChildrenOneByOne(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto group = engine::Group::create();
    std::vector<std::shared_ptr<engine::Rect>> rects;
    for (int64_t i = 0; i < state.range(0); ++i) rects.push_back(group->add<engine::Rect>(1, 1));
    state.ResumeTiming();
    for (const auto& rect : rects) rect->removeSelf();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RemoveChildrenOneByOne)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
