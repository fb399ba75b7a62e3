// The clamp helper and the touch ripple: its pieces, how they grow and fade, and that every
// ripple cleans up after itself.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/shapes.h"
#include "support/headless_engine.h"
#include "ui/mathlib.h"
#include "ui/touch_module.h"
#include "support/param_names.h"

namespace {

using test_support::HeadlessEngine;

struct ClampCase {
  double value, low, high, expected;
};

// Has to stay in the namespace of ClampCase, where GoogleTest looks for it.
void PrintTo(const ClampCase& c, std::ostream* out) {
  *out << "clamp(" << c.value << ", " << c.low << ", " << c.high << ")";
}

class Clamp : public testing::TestWithParam<ClampCase> {};

TEST_P(Clamp, KeepsTheValueWithinItsBounds) {
  const ClampCase& c = GetParam();
  EXPECT_DOUBLE_EQ(ui::clamp(c.value, c.low, c.high), c.expected);
}

// With the crossed bounds 5 and 1, the value 3 is below the low bound and gives 5, while 7 passes
// that test and is cut to the high bound 1. std::clamp leaves such bounds undefined, so it is no
// drop-in replacement.
INSTANTIATE_TEST_SUITE_P(Values, Clamp,
                         testing::Values(ClampCase{5, 1, 11, 5}, ClampCase{0, 1, 11, 1},
                                         ClampCase{12, 1, 11, 11}, ClampCase{1, 1, 11, 1},
                                         ClampCase{11, 1, 11, 11}, ClampCase{4.96, 0, 5, 4.96},
                                         ClampCase{-0.1, 0, 5, 0},
                                         // Crossed bounds: the low test comes first.
                                         ClampCase{3, 5, 1, 5}, ClampCase{7, 5, 1, 1}),
                         test_support::PrintedName());

TEST(ClampInts, WorksOnWholeNumbers) {
  // Checked by the compiler, so clamp has to remain constexpr and keep working on int.
  static_assert(ui::clamp(12, 1, 11) == 11);
  EXPECT_EQ(ui::clamp(-3, 0, 10), 0);
}

class RippleTest : public testing::Test {
 protected:
  // Runs frames until the clock reads `ms` since the start.
  void at(double ms) { engine->runFor(ms - engine->clock().millis()); }
  // The index is a position among the pieces still alive, so it shifts when one ends. An index
  // past the end or a piece that isn't a circle gives null.
  std::shared_ptr<engine::Circle> piece(size_t i) const {
    auto pieces = ripple.pieces();
    return i < pieces.size() ? std::dynamic_pointer_cast<engine::Circle>(pieces[i]) : nullptr;
  }

  HeadlessEngine engine;
  ui::TouchModule ripple{*engine};
  // The baseline for the clean-up checks. It is declared last because it reads the engine, and it
  // is taken before any ripple starts.
  const size_t stageChildren = engine->stage().numChildren();
};

TEST_F(RippleTest, DrawsADotAndARingAtOnceOnTopOfTheScreen) {
  ui::RippleOptions options;
  options.x = 160;
  options.y = 380;
  options.colour = {1, 190.0f / 255.0f, 1, 1};
  ripple.start(options);
  ASSERT_EQ(ripple.pieces().size(), 2u);
  auto dot = piece(0), ring = piece(1);
  ASSERT_TRUE(dot && ring);
  EXPECT_EQ(dot->parent(), &engine->stage());
  // The last child of the stage is drawn on top, so this puts the ring in front of everything
  // else.
  EXPECT_EQ(engine->stage().indexOf(ring.get()), engine->stage().numChildren() - 1);
  EXPECT_FLOAT_EQ(dot->radius(), 15);
  EXPECT_FLOAT_EQ(dot->x, 160);
  EXPECT_FLOAT_EQ(dot->y, 380);
  EXPECT_FLOAT_EQ(dot->fill.g, 190.0f / 255.0f);
  EXPECT_FLOAT_EQ(dot->xScale, 0.3f);
  EXPECT_FLOAT_EQ(dot->alpha, 1);
  EXPECT_FLOAT_EQ(ring->radius(), 30);
  EXPECT_FLOAT_EQ(ring->strokeWidth, 5);
  // The ring's fill is fully transparent and the colour goes to its stroke, which leaves an
  // outline.
  EXPECT_FLOAT_EQ(ring->fill.a, 0);
  EXPECT_FLOAT_EQ(ring->stroke.g, 190.0f / 255.0f);
}

TEST_F(RippleTest, UsesTheCanvasCentreAndItsColourByDefault) {
  ripple.start();
  auto dot = piece(0);
  ASSERT_TRUE(dot);
  EXPECT_FLOAT_EQ(dot->x, 160);
  EXPECT_FLOAT_EQ(dot->y, 240);
  EXPECT_FLOAT_EQ(dot->radius(), 15);
  EXPECT_NEAR(dot->fill.g, 0.5098, 1e-4);
}

TEST_F(RippleTest, TheSecondRingFollowsAndGrowsLess) {
  ripple.start();
  // The second ring is due at 50 ms, so it must still be missing at 33.
  at(33);
  EXPECT_EQ(ripple.pieces().size(), 2u);
  at(50);
  ASSERT_EQ(ripple.pieces().size(), 3u);
  // The second ring began at 50 ms and has run 150 of its 300 ms, which gives scale 0.3 + 0.35 *
  // 0.5 = 0.475. The first has run 200 of 300, giving about 0.767. The dot fades over 550 ms.
  at(200);  // the second ring is half way, the first two thirds
  EXPECT_NEAR(piece(2)->xScale, 0.3 + (0.65 - 0.3) * 0.5, 0.01);
  EXPECT_NEAR(piece(2)->alpha, 0.5, 0.01);
  EXPECT_NEAR(piece(1)->xScale, 0.3 + 0.7 * 2.0 / 3.0, 0.01);
  EXPECT_NEAR(piece(0)->alpha, 1 - 200.0 / 550.0, 0.01);
  at(400);  // both rings have ended, the dot goes on
  ASSERT_EQ(ripple.pieces().size(), 1u);
  // The radius of 15 tells the dot from a ring, whose radius would be 30.
  EXPECT_FLOAT_EQ(piece(0)->radius(), 15);
  at(560);
  EXPECT_TRUE(ripple.pieces().empty());
}

TEST_F(RippleTest, TwoRipplesApartBothFinishAndLeaveNothingBehind) {
  ripple.start();
  engine->runFor(100);
  ripple.start({60, 100, 40, {1, 0, 0, 1}});
  // The first ripple already has its dot and both rings after 100 ms; the second has just its dot
  // and first ring.
  EXPECT_EQ(engine->stage().numChildren(), stageChildren + 5);  // 3 + 2 so far
  engine->runFor(60);
  EXPECT_EQ(ripple.pieces().size(), 3u);  // only the latest ripple's
  // The clock reaches about 860 ms, well past the end of the second ripple's dot at 100 + 550 =
  // 650.
  engine->runFor(700);
  EXPECT_EQ(engine->stage().numChildren(), stageChildren);
  EXPECT_TRUE(ripple.pieces().empty());
}

TEST(RippleOutlivingItsModule, FinishesOnItsOwn) {
  HeadlessEngine engine;
  const size_t children = engine->stage().numChildren();
  {
    // The module is destroyed before a single frame runs, so the fades and the second ring due at
    // 50 ms are still outstanding. Clearing the stage must not need the module.
    ui::TouchModule ripple(*engine);
    ripple.start();
  }
  engine->runFor(700);
  EXPECT_EQ(engine->stage().numChildren(), children);
}

}  // namespace
