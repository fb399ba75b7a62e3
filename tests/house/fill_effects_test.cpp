// The fill effects on pixels: a blur that fades edges without darkening them, the colour
// effects, and names that are no effect.
#include <gtest/gtest.h>

#include "lib_ads/house/fill_effects.h"

namespace {

using house::Pixels;

// A red square of `inner` pixels in the middle of a transparent picture of `size`.
Pixels redSquare(int size, int inner) {
  Pixels pixels{size, size, std::vector<uint8_t>(static_cast<size_t>(size * size) * 4, 0)};
  const int from = (size - inner) / 2;
  for (int y = from; y < from + inner; ++y) {
    for (int x = from; x < from + inner; ++x) {
      uint8_t* p = &pixels.rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
      p[0] = 255;
      p[3] = 255;
    }
  }
  return pixels;
}

const uint8_t* at(const Pixels& pixels, int x, int y) {
  return &pixels.rgba[(static_cast<size_t>(y) * static_cast<size_t>(pixels.width) + static_cast<size_t>(x)) * 4];
}

TEST(HouseFillEffects, BlurFadesTheEdgeWithoutDarkeningIt) {
  Pixels pixels = redSquare(40, 10);
  house::applyFillEffect(house::blurEffect(8), pixels, 1);
  const uint8_t* centre = at(pixels, 20, 20);
  const uint8_t* edge = at(pixels, 13, 20);  // two pixels outside the square
  EXPECT_GT(edge[3], 0);  // the square's alpha spread out
  EXPECT_LT(edge[3], centre[3]);
  EXPECT_EQ(edge[0], 255);  // still pure red where it fades
  EXPECT_EQ(edge[1], 0);
  EXPECT_EQ(at(pixels, 0, 0)[3], 0);  // beyond its reach nothing changes
  // The size is in points: at two pixels a point the same blur reaches twice as far.
  EXPECT_EQ(house::effectMargin(house::blurEffect(8), 2), 8);
}

TEST(HouseFillEffects, ColourEffectsAndUnknownNames) {
  Pixels grey = redSquare(4, 4);
  house::applyFillEffect(*house::makeFillEffect("grayscale"), grey);
  EXPECT_EQ(at(grey, 1, 1)[0], at(grey, 1, 1)[1]);
  EXPECT_EQ(at(grey, 1, 1)[1], at(grey, 1, 1)[2]);
  Pixels inverted = redSquare(4, 4);
  house::applyFillEffect(*house::makeFillEffect("invert"), inverted);
  EXPECT_EQ(at(inverted, 1, 1)[0], 0);
  EXPECT_EQ(at(inverted, 1, 1)[2], 255);
  EXPECT_EQ(at(inverted, 1, 1)[3], 255);
  Pixels tinted = redSquare(4, 4);
  house::applyFillEffect(*house::makeFillEffect("tint", {{"color", {{"r", 0}, {"b", 1}}}, {"amount", 1}}), tinted);
  EXPECT_EQ(at(tinted, 1, 1)[0], 0);
  EXPECT_EQ(at(tinted, 1, 1)[1], 255);  // the default green of the tint colour
  EXPECT_FALSE(house::makeFillEffect("sparkle"));
  EXPECT_FALSE(house::makeFillEffect(""));
}

}  // namespace
