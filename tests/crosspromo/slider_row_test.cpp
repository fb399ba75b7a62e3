// The slider's carousel numbers: scales by distance from the centre, the gap between scaled
// icons, and a fling's glide.
#include <gtest/gtest.h>

#include "crosspromo/slider_row.h"

namespace {

using crosspromo::Glide;
using crosspromo::SliderRow;

TEST(SliderRow, IconsShrinkWithDistanceAndKeepTheirGap) {
  SliderRow row;
  row.itemWidth = 58.5f;
  row.slots.assign(5, {});
  row.slots[2].x = 160;
  row.layoutFrom(2);
  EXPECT_FLOAT_EQ(row.slots[2].scale, 1);
  for (size_t i = 1; i < row.slots.size(); ++i) {
    const auto& a = row.slots[i - 1];
    const auto& b = row.slots[i];
    const float gap = (b.x - b.scale * 29.25f) - (a.x + a.scale * 29.25f);
    EXPECT_NEAR(gap, SliderRow::kGap, 1e-3f);
  }
  EXPECT_FLOAT_EQ(row.slots[1].scale, row.slots[3].scale);  // mirrored
  EXPECT_LT(row.slots[0].scale, row.slots[1].scale);
}

TEST(SliderRow, FarIconsKeepTheSmallestScale) {
  SliderRow row;
  row.slots.assign(1, {2000, 1});
  row.layoutFrom(0);
  EXPECT_FLOAT_EQ(row.slots[0].scale, SliderRow::kMinScale);
}

TEST(Glide, AFlingOf300PointsIn150MsStartsAt60PointsAFrame) {
  Glide glide;
  glide.start(Glide::flingVelocity(300, 150));
  EXPECT_DOUBLE_EQ(glide.velocity, 2);
  bool stopped = false;
  // The first frame counts as one nominal frame, however long ago the last glide ended.
  EXPECT_DOUBLE_EQ(glide.step(99999, stopped), 60);
  EXPECT_DOUBLE_EQ(glide.velocity, 1.8);
  // Later frames move by their share of a nominal frame; the speed falls by a tenth a frame.
  EXPECT_NEAR(glide.step(99999 + Glide::kNominalFrameMs, stopped), 54, 1e-9);
  EXPECT_NEAR(glide.step(99999 + 1.5 * Glide::kNominalFrameMs, stopped), 30 * 1.62 * 0.5, 1e-9);
  EXPECT_FALSE(stopped);
}

TEST(Glide, StopsWhenTheSpeedFallsBelowAHundredth) {
  Glide glide;
  glide.start(0.0105);
  bool stopped = false;
  glide.step(0, stopped);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(glide.velocity, 0);
}

}  // namespace
