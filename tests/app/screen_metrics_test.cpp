// Screen metrics, the design-area limit and the placement helpers on the device shapes that
// matter: a plain 2:3 phone, tall phones, the high-density threshold and wide tablets.
#include <gtest/gtest.h>

#include <cmath>

#include "app/lib_overlay.h"
#include "app/screen_metrics.h"

namespace {

using app::ScreenMetrics;
using app::VisibleArea;
using engine::Letterbox;

// Both steps must work from the same box, because the pixel sizes are the visible points times
// that box's scale. On 1080 x 2340 the scale is 1080 / 320 = 3.375, and the 570 points left by the
// limit make 1923.75 pixels, expected as 1924.
ScreenMetrics metricsFor(int width, int height) {
  const Letterbox box = Letterbox::fit(width, height);
  return ScreenMetrics::measure(box, VisibleArea::limit(box));
}

// One device and what is expected of it. band is half of the height visible beyond the 480-point
// canvas: 1920 / 3.375 = 568.89 points, so (568.89 - 480) / 2 = 44.44. suffix and sizeMultiply
// change together at a scale of 1.75, which a width of 560 reaches and 559, with 1.746875, does
// not.
struct MetricsCase {
  const char* name;
  int width, height;
  double scale;
  int physicalW, physicalH;
  const char* suffix;
  double sizeMultiply;
  double band;
};

class ScreenMetricsTable : public testing::TestWithParam<MetricsCase> {};

TEST_P(ScreenMetricsTable, MeasuresTheVisibleArea) {
  const MetricsCase& c = GetParam();
  const ScreenMetrics m = metricsFor(c.width, c.height);
  EXPECT_DOUBLE_EQ(m.scale, c.scale);
  EXPECT_EQ(m.physicalW, c.physicalW);
  EXPECT_EQ(m.physicalH, c.physicalH);
  EXPECT_EQ(m.suffix, c.suffix);
  EXPECT_DOUBLE_EQ(m.sizeMultiply, c.sizeMultiply);
  // The table holds rounded bands, hence the tolerance. On 1080 x 2340 the band follows from the
  // rounded pixel height: 1924 / 3.375 = 570.07 points gives 45.04, not the 45 of the unrounded
  // limit.
  EXPECT_NEAR(m.band(), c.band, 0.005);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ScreenMetricsTable,
    testing::Values(MetricsCase{"phone_2x3", 640, 960, 2, 640, 960, "-hd", 0.5, 0},
                    MetricsCase{"old_phone", 320, 480, 1, 320, 480, "", 1, 0},
                    MetricsCase{"tall_9x16", 1080, 1920, 3.375, 1080, 1920, "-hd", 0.5, 44.44},
                    // 9:19.5 is taller than the design area: limited to 570 points.
                    MetricsCase{"taller_9x19_5", 1080, 2340, 3.375, 1080, 1924, "-hd", 0.5, 45.04},
                    MetricsCase{"threshold", 560, 840, 1.75, 560, 840, "-hd", 0.5, 0},
                    MetricsCase{"just_below", 559, 839, 1.746875, 559, 839, "", 1, 0.1431},
                    // 3:4 tablet: 360 x 480 points visible, exactly the design width.
                    MetricsCase{"tablet_3x4", 768, 1024, 2.1333333333, 768, 1024, "-hd", 0.5, 0},
                    // 384 points visible, limited to the 360-point design width.
                    MetricsCase{"wide_384", 1152, 1440, 3, 1080, 1440, "-hd", 0.5, 0}),
    [](const testing::TestParamInfo<MetricsCase>& info) { return std::string(info.param.name); });

// calcY is y less the band, cut toward zero; calcYBottom is y plus the band, rounded away from
// zero. With a band of 44.44, y 160 gives 115.56 and so 115, and 204.44 and so 205. The 1080 x
// 2340 rows need the band of 45.04: 445 then gives 399.96, cut to 399, where 45 would give 400.
struct PlacementCase {
  int width, height;
  double y;
  double calcY, calcYBottom;
};

class PlacementTable : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTable, PinsToTheVisibleEdges) {
  const PlacementCase& c = GetParam();
  const ScreenMetrics m = metricsFor(c.width, c.height);
  EXPECT_DOUBLE_EQ(m.calcY(c.y), c.calcY);
  EXPECT_DOUBLE_EQ(m.calcYBottom(c.y), c.calcYBottom);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PlacementTable,
    testing::Values(PlacementCase{640, 960, 35, 35, 35},         // no band: unchanged
                    PlacementCase{640, 960, 35.5, 35.5, 35.5},   // not even rounded
                    PlacementCase{1080, 1920, 35, -9, 80},
                    PlacementCase{1080, 1920, 160, 115, 205},
                    PlacementCase{1080, 1920, 445, 400, 490},
                    PlacementCase{1080, 1920, 420, 375, 465},
                    PlacementCase{1080, 2340, 35, -10, 81},
                    PlacementCase{1080, 2340, 445, 399, 491},
                    // A result that truncates to zero is plain 0 (no negative zero).
                    PlacementCase{1080, 1920, 44, 0, 89}),
    [](const testing::TestParamInfo<PlacementCase>& info) {
      // Test names must be unique and may hold only letters, digits and underscores, so y is
      // written in tenths: 35 and 35.5 become 640x960_y350 and 640x960_y355.
      return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_y" +
             std::to_string(static_cast<int>(info.param.y * 10));
    });

TEST(Placement, NegativeResultsKeepTheirSignWhenRounded) {
  const ScreenMetrics m = metricsFor(1080, 1920);  // band 44.44
  EXPECT_DOUBLE_EQ(m.calcY(-10), -54);             // -54.44 truncated toward zero
  EXPECT_DOUBLE_EQ(m.calcYBottom(-100), -56);      // -55.56 rounded away from zero
  // EXPECT_DOUBLE_EQ takes 0 and -0 as equal, so the sign of -0.44 cut to zero needs its own
  // check.
  EXPECT_FALSE(std::signbit(m.calcY(44)));
}

// Room beyond the 320 x 480 canvas is split evenly between both sides, so left and top turn
// negative: (360 - 320) / 2 puts left at -20 and right at 340. The last case passes its own
// limits, and a width of 340 leaves 10 on each side.
TEST(VisibleArea, LimitsOnlyWhatLiesBeyondTheDesignArea) {
  const VisibleArea tall = VisibleArea::limit(Letterbox::fit(1080, 2340));
  EXPECT_FLOAT_EQ(tall.top, -45);
  EXPECT_FLOAT_EQ(tall.left, 0);
  EXPECT_FLOAT_EQ(tall.bottom(), 525);
  const VisibleArea wide = VisibleArea::limit(Letterbox::fit(1152, 1440));
  EXPECT_FLOAT_EQ(wide.left, -20);
  EXPECT_FLOAT_EQ(wide.right(), 340);
  const VisibleArea custom = VisibleArea::limit(Letterbox::fit(1152, 1440), 340, 500);
  EXPECT_FLOAT_EQ(custom.left, -10);
}

// Bars are compared by their edges, xMin, yMin, xMax and yMax, so {-32, 0, -20, 480} runs from x
// -32 to x -20. Their order counts too: left before right, below before above.
struct BarsCase {
  const char* name;
  int width, height;
  // Expected bars as left, top, width, height in canvas points.
  std::vector<engine::Bounds> bars;
};

class OverlayBars : public testing::TestWithParam<BarsCase> {};

TEST_P(OverlayBars, CoverWhatLiesOutsideTheDesignArea) {
  const BarsCase& c = GetParam();
  auto stage = engine::Group::create();
  const app::LibOverlay overlay(*stage, VisibleArea::limit(Letterbox::fit(c.width, c.height)));
  // Ends the test on a wrong count, because the loop indexes both lists by the expected size.
  ASSERT_EQ(overlay.bars().size(), c.bars.size());
  for (size_t i = 0; i < c.bars.size(); ++i) {
    const engine::Bounds box = overlay.bars()[i]->contentBounds();
    EXPECT_NEAR(box.xMin, c.bars[i].xMin, 0.01) << "bar " << i;
    EXPECT_NEAR(box.yMin, c.bars[i].yMin, 0.01) << "bar " << i;
    EXPECT_NEAR(box.xMax, c.bars[i].xMax, 0.01) << "bar " << i;
    EXPECT_NEAR(box.yMax, c.bars[i].yMax, 0.01) << "bar " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, OverlayBars,
    testing::Values(BarsCase{"phone_2x3", 640, 960, {}},
                    BarsCase{"tablet_3x4_fits_exactly", 768, 1024, {}},
                    // 384 points wide: 12-point bars beside the 360-point design area.
                    BarsCase{"wide_384", 1152, 1440, {{-32, 0, -20, 480}, {340, 0, 352, 480}}},
                    // 693.33 points high: 61.67-point bars above and below the 570.
                    BarsCase{"taller_9x19_5",
                             1080,
                             2340,
                             {{0, 525, 320, 586.67f}, {0, -106.67f, 320, -45}}}),
    [](const testing::TestParamInfo<BarsCase>& info) { return std::string(info.param.name); });

}  // namespace
