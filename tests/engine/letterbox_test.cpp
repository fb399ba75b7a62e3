// The letterbox: the 320 x 480 canvas scaled uniformly to the screen and centred, with the
// bands beside it part of the visible area.
#include <gtest/gtest.h>

#include "draw_fixture.h"

namespace engine_test {
namespace {

using engine::Letterbox;

TEST(DrawLetterbox, FitScalesUniformlyAndCentres) {
  struct Case {
    int width, height;
    float scale, offsetX, offsetY;
    float visibleLeft, visibleTop;
  };
  const Case cases[] = {
      {320, 480, 1, 0, 0, 0, 0},
      {640, 960, 2, 0, 0, 0, 0},
      {1080, 1920, 3.375f, 0, 150, 0, -150 / 3.375f},       // 9:16, bands above and below
      {768, 1024, 1024 / 480.0f, 42.6667f, 0, -20, 0},      // 3:4, bands left and right
      {1920, 1080, 2.25f, 600, 0, -600 / 2.25f, 0},         // landscape
      {720, 1140, 2.25f, 0, 30, 0, -30 / 2.25f},
      {0, 0, 1 / 480.0f, 1 / 6.0f, 0, -80, 0},              // degenerate: one pixel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const Letterbox box = Letterbox::fit(c.width, c.height);
    EXPECT_NEAR(box.scale, c.scale, 1e-4);
    EXPECT_NEAR(box.offsetX, c.offsetX, 1e-3);
    EXPECT_NEAR(box.offsetY, c.offsetY, 1e-3);
    EXPECT_NEAR(box.visibleLeft(), c.visibleLeft, 1e-3);
    EXPECT_NEAR(box.visibleTop(), c.visibleTop, 1e-3);
    EXPECT_NEAR(box.visibleWidth(), std::max(1, c.width) / c.scale, 1e-2);
    // Screen and canvas points map back and forth.
    const engine::Point corner = box.canvasToScreen().apply({320, 480});
    const engine::Point back = box.screenToCanvas(corner.x, corner.y);
    EXPECT_NEAR(back.x, 320, 1e-3);
    EXPECT_NEAR(back.y, 480, 1e-3);
  }
}

using DrawLetterboxScreen = DrawTest;

TEST_F(DrawLetterboxScreen, TallScreenCentresTheCanvasBetweenBands) {
  start(1080, 1920);
  EXPECT_FLOAT_EQ(engine().letterbox().scale, 3.375f);
  EXPECT_FLOAT_EQ(engine().letterbox().offsetY, 150);
  addRect(stage(), 160, 240, 320, 480, engine::Color{1, 1, 1, 1});
  auto inBand = addRect(stage(), 160, -20, 40, 20, engine::Color{1, 0, 0, 1});
  const engine::SurfacePtr shot = engine().captureScreen();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 1080);
  EXPECT_EQ(shot->h, 1920);
  EXPECT_THAT(surfacePixel(shot, 540, 40), isColour(kBlack));      // the band above
  EXPECT_THAT(surfacePixel(shot, 540, 151), isColour(kWhite));    // canvas y 0 is pixel 150
  EXPECT_THAT(surfacePixel(shot, 2, 148), isColour(kBlack));
  EXPECT_THAT(surfacePixel(shot, 1077, 1768), isColour(kWhite));  // canvas bottom is 1770
  EXPECT_THAT(surfacePixel(shot, 540, 1772), isColour(kBlack));
  EXPECT_THAT(surfacePixel(shot, 540, 82), isColour(kRed));       // canvas y -20 in the band
  EXPECT_THAT(pixel(160, -20), isColour(kRed));
  EXPECT_THAT(pixel(1, 479), isColour(kWhite));
  inBand->isVisible = false;
  EXPECT_THAT(pixel(160, -20), isColour(kBlack));
}

TEST_F(DrawLetterboxScreen, SavedScreenIsAnOpaquePicture) {
  start(720, 1140);
  addRect(stage(), 160, 240, 100, 100, engine::Color{1, 1, 1, 0.5f});
  auto erase = addRect(stage(), 160, 240, 20, 20, engine::Color{1, 1, 1, 1});
  erase->blendMode = engine::BlendMode::Erase;  // a hole in the screen itself shows black
  const fs::path file = documents() / "shots" / "screen.png";
  ASSERT_TRUE(engine().saveScreen(file));
  SDL_Surface* saved = IMG_Load(file.c_str());
  ASSERT_NE(saved, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(saved);
  EXPECT_EQ(rgba->w, 720);
  EXPECT_THAT(surfacePixel(rgba, 360, 30 + 240 * 2.25f - 40), isColour({128, 128, 128, 255}, 2));
  EXPECT_THAT(surfacePixel(rgba, 360, 570), isColour(kBlack));
  EXPECT_THAT(surfacePixel(rgba, 5, 5), isColour(kBlack));
  SDL_FreeSurface(rgba);
  EXPECT_FALSE(fs::exists(file.string() + ".part"));
  // A name that cannot be replaced (a folder holds it) fails, and leaves nothing behind.
  const fs::path blocked = documents() / "blocked.png";
  fs::create_directories(blocked / "inside");
  EXPECT_FALSE(engine().saveScreen(blocked));
  EXPECT_FALSE(fs::exists(blocked.string() + ".part"));
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));
}

// What the player sees of an object is drawn at the screen's own pixels, however far the
// object reaches off screen (a balloon flung thousands of points away made the picture of the
// whole object larger than any texture).
TEST_F(DrawLetterboxScreen, AnObjectAsSeenIsTheScreensPartOfItAtTheScreensPixels) {
  start(720, 1140);
  auto group = stage().add<engine::Group>();
  addRect(*group, 160, 240, 320, 560, engine::Color{0.2f, 0.4f, 0.9f, 1});
  addRect(*group, 101.3f, 200.7f, 33.3f, 47.1f, engine::Color{1, 0.8f, 0.1f, 1});  // off the pixel grid
  addRect(*group, 10000, -6000, 70, 90, engine::Color{1, 0, 0, 1});                 // far away
  engine().setPictureArea({-20, -20, 340, 500});
  const engine::SurfacePtr seen = engine().captureObjectAsSeen(*group);
  const engine::SurfacePtr screen = engine().captureScreen();
  ASSERT_NE(seen, nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(seen->w, screen->w);
  EXPECT_EQ(seen->h, screen->h);
  int differing = 0;
  for (int y = 0; y < std::min(seen->h, screen->h); ++y) {
    for (int x = 0; x < std::min(seen->w, screen->w); ++x) {
      const Rgba a = surfacePixel(seen, x, y), b = surfacePixel(screen, x, y);
      if (std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace engine_test
