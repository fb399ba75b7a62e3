// Loading dots: their row, the start of each dot's flash, the pulse itself, and that pause
// freezes it and destroy ends it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/context.h"
#include "engine/image.h"
#include "support/headless_engine.h"
#include "ui/lib_loading.h"
#include "support/param_names.h"

namespace {

using test_support::HeadlessEngine;

class LoadingDotsTest : public testing::Test {
 protected:
  // The group sits at (160, 240) on the stage, while the dots keep coordinates relative to it, so
  // the row cases expect x values around 0.
  std::shared_ptr<ui::LayeredObject> make(const ui::LoadingDotsOptions& options = {}) {
    auto dots = ui::lib_loading::new_loading_dots(context, options);
    dots->view()->x = 160;
    dots->view()->y = 240;
    engine->stage().insert(dots->view());
    return dots;
  }
  // Runs frames until the clock reads `ms` since the start.
  void at(double ms) { engine->runFor(ms - engine->clock().millis()); }
  // Dot names count from 1, and a missing one makes at() throw. The reference points into items,
  // so it must not outlive that entry.
  static const engine::DisplayObjectPtr& dot(const ui::LayeredObject& dots, int i) {
    return dots.items.at("dot_" + std::to_string(i)).object;
  }
  // Looks the dots up by number instead of walking the container, so entry 0 is dot 1 whatever the
  // container's order.
  static std::vector<float> alphas(const ui::LayeredObject& dots) {
    std::vector<float> out;
    for (size_t i = 1; i <= dots.items.size(); ++i) out.push_back(dot(dots, static_cast<int>(i))->alpha);
    return out;
  }

  // The context is built from the engine and the log, so both must be declared before it; members
  // are destroyed in reverse order.
  std::ostringstream log;
  HeadlessEngine engine;
  app::Context context{*engine, {"play", true, {}}, log};
};

// Dot i is expected at (i - (cnt + 1) / 2) * spacing and first flashes at (i - 1) * time / cnt.
// With 5 dots, spacing 30 and time 1000, dot 1 lands at -2 * 30 = -60 and dot 2 starts at 200 ms.
struct RowCase {
  int cnt;
  float spacing;
  double time;
  std::vector<float> xs;
  std::vector<double> starts;  // ms until each dot's first flash
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside RowCase.
void PrintTo(const RowCase& c, std::ostream* out) {
  *out << c.cnt << " dots, spacing " << c.spacing << ", time " << c.time;
}

class LoadingDotsRow : public LoadingDotsTest, public testing::WithParamInterface<RowCase> {};

TEST_P(LoadingDotsRow, CentresTheRowAndStaggersTheFlashes) {
  const RowCase& c = GetParam();
  ui::LoadingDotsOptions options;
  options.cnt = c.cnt;
  options.spacing = c.spacing;
  options.time = c.time;
  auto dots = make(options);
  // This must stop the test on a mismatch, because the loop indexes xs by cnt. With no dots both
  // sizes are 0 and the loop is skipped.
  ASSERT_EQ(dots->items.size(), c.xs.size());
  for (int i = 1; i <= c.cnt; ++i) {
    const ui::Item& item = dots->items.at("dot_" + std::to_string(i));
    auto image = std::dynamic_pointer_cast<engine::Image>(item.object);
    ASSERT_TRUE(image && image->loaded());
    EXPECT_FLOAT_EQ(image->x, c.xs[i - 1]);
    EXPECT_FLOAT_EQ(image->y, 0);
    EXPECT_FLOAT_EQ(image->width(), 16);
    EXPECT_FLOAT_EQ(image->alpha, 0.25f);
    EXPECT_EQ(image->parent(), dots->view().get());
    // No frame has run yet, so the remaining time is still the whole delay. The tolerance covers
    // the rounding of thirds such as 333.33.
    EXPECT_NEAR(engine->timers().remaining(item.timer), c.starts[i - 1], 0.01) << "dot " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Options, LoadingDotsRow,
                         testing::Values(RowCase{3, 30, 1000, {-30, 0, 30}, {0, 333.33, 666.67}},
                                         RowCase{5, 30, 1000, {-60, -30, 0, 30, 60}, {0, 200, 400, 600, 800}},
                                         RowCase{2, 10, 500, {-5, 5}, {0, 250}},
                                         RowCase{0, 30, 1000, {}, {}}),
                         test_support::PrintedName());

TEST_F(LoadingDotsTest, EachDotFlashesFadesAndRestsOncePerPeriod) {
  auto dots = make();
  at(316);
  EXPECT_FLOAT_EQ(dot(*dots, 2)->alpha, 0.25f);  // not yet
  at(350);                                       // dot 2 flashed at 333
  EXPECT_GT(dot(*dots, 2)->alpha, 0.9f);
  EXPECT_LT(dot(*dots, 1)->alpha, 1);  // dot 1 flashed at 0 and is fading
  EXPECT_GT(dot(*dots, 1)->alpha, 0.25f);
  EXPECT_FLOAT_EQ(dot(*dots, 3)->alpha, 0.25f);
  at(850);  // dot 2 has faded back over half a period and rests
  EXPECT_FLOAT_EQ(dot(*dots, 2)->alpha, 0.25f);
  // The second flash of dot 2 is due at 333 + 1000 = 1333 ms, so 1316 and 1370 lie on either side
  // of it.
  at(1316);  // still resting
  EXPECT_FLOAT_EQ(dot(*dots, 2)->alpha, 0.25f);
  at(1370);  // the second flash, one period after the first
  EXPECT_GT(dot(*dots, 2)->alpha, 0.9f);
}

TEST_F(LoadingDotsTest, PauseFreezesThePulseAndResumeGoesOn) {
  auto dots = make();
  // At 500 ms dot 2 is in the middle of its fade, which gives the pause a changing value to
  // freeze.
  engine->runFor(500);
  dots->pause(true);
  const std::vector<float> frozen = alphas(*dots);
  engine->runFor(2000);
  EXPECT_EQ(alphas(*dots), frozen);
  dots->pause(false);
  // The pulse has now run for 1100 ms in all. Dot 2, fading when it was frozen, has finished that
  // fade and rests, so the lists differ.
  engine->runFor(600);
  EXPECT_NE(alphas(*dots), frozen);
}

TEST_F(LoadingDotsTest, DestroyEndsThePulseAndTheStartTimers) {
  auto dots = make();
  engine->runFor(100);  // dot 1 pulses, dots 2 and 3 wait
  // The objects and handles are copied out before destroy, so the checks don't depend on what is
  // left in items.
  std::vector<engine::DisplayObjectPtr> shown;
  std::vector<engine::TransitionHandle> pulses;
  std::vector<engine::TimerHandle> starts;
  for (const auto& [name, item] : dots->items) {
    shown.push_back(item.object);
    pulses.push_back(item.transition);
    starts.push_back(item.timer);
  }
  dots->destroy();
  EXPECT_TRUE(dots->view()->isRemoved());
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_TRUE(shown[i]->isRemoved());
    EXPECT_FALSE(engine->transitions().isActive(pulses[i]));
    EXPECT_FALSE(engine->timers().isActive(starts[i]));
  }
  const float before = shown[1]->alpha;
  // Unpaused time goes on to 1600 ms, where a dot 2 still pulsing would be 267 ms into its second
  // fade.
  engine->runFor(1500);
  EXPECT_FLOAT_EQ(shown[1]->alpha, before);
}

}  // namespace
