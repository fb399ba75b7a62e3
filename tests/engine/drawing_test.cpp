// Plain drawing read back from the screen: placement, anchors, rotation, mirroring, opacity,
// blend modes, stacking, the "-hd" picture choice, missing pictures, sheets and sprites, and
// capturing one object alone.
#include <SDL.h>
#include <gtest/gtest.h>

#include "draw_fixture.h"
#include "engine/image.h"
#include "engine/shapes.h"
#include "engine/sprite.h"

namespace engine_test {
namespace {

using engine::BlendMode;
using engine::Color;

const Color kRedColour{1, 0, 0, 1};
const Color kBlueColour{0, 0, 1, 1};

// A 40 x 20 picture: red on its left half, blue on its right; green on its top row band
// so that a vertical flip shows too.
void writeHalves(const fs::path& file) {
  writePng(file, 40, 20, [](int x, int y) {
    if (y < 4) return kGreen;
    return x < 20 ? kRed : kBlue;
  });
}

using DrawScene = DrawTest;

TEST_F(DrawScene, AnchorsPlaceTheBoxAroundThePosition) {
  struct Case {
    float anchorX, anchorY;
    float insideX, insideY;    // a point that must be covered
    float outsideX, outsideY;  // a point just beyond the box
  };
  const Case cases[] = {
      {0.5f, 0.5f, 81, 91, 79, 100},    // centred: x 80..120, y 90..110
      {0, 0, 139, 119, 99, 105},        // top left at the position: x 100..140, y 100..120
      {1, 1, 61, 81, 101, 95},          // bottom right at the position: x 60..100, y 80..100
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "anchor " << c.anchorX << ", " << c.anchorY);
    stage().removeAll();
    auto rect = addRect(stage(), 100, 100, 40, 20, kRedColour);
    rect->anchorX = c.anchorX;
    rect->anchorY = c.anchorY;
    EXPECT_THAT(pixel(c.insideX, c.insideY), isColour(kRed));
    EXPECT_THAT(pixel(c.outsideX, c.outsideY), isColour(kBlack));
  }
}

TEST_F(DrawScene, RotationTurnsClockwiseOnScreen) {
  start();
  // A bar 40 long reaching right from its position, turned about that position.
  auto bar = addRect(stage(), 100, 100, 40, 10, kRedColour);
  bar->anchorX = 0;
  bar->rotation = 90;
  EXPECT_THAT(pixel(100, 130), isColour(kRed));   // now reaching down
  EXPECT_THAT(pixel(130, 100), isColour(kBlack));
  EXPECT_THAT(pixel(100, 70), isColour(kBlack));
  bar->rotation = -90;
  EXPECT_THAT(pixel(100, 70), isColour(kRed));    // reaching up
  EXPECT_THAT(pixel(100, 130), isColour(kBlack));
}

TEST_F(DrawScene, NegativeScaleMirrorsThePicture) {
  writeHalves(resources() / "halves.png");
  start();
  auto image = graphics().newImage(&stage(), "halves.png", 40, 20);
  image->x = 100;
  image->y = 100;
  EXPECT_THAT(pixel(85, 102), isColour(kRed));
  EXPECT_THAT(pixel(115, 102), isColour(kBlue));
  EXPECT_THAT(pixel(100, 91), isColour(kGreen));

  image->xScale = -1;
  EXPECT_THAT(pixel(85, 102), isColour(kBlue));
  EXPECT_THAT(pixel(115, 102), isColour(kRed));
  EXPECT_THAT(pixel(100, 91), isColour(kGreen));  // rows keep their order

  image->yScale = -2;  // flipped and doubled: green band now at the bottom, y 116..120
  EXPECT_THAT(pixel(100, 118), isColour(kGreen));
  EXPECT_THAT(pixel(85, 84), isColour(kBlue));
}

TEST_F(DrawScene, OpacityMultipliesDownTheTree) {
  start();
  auto group = stage().add<engine::Group>();
  group->alpha = 0.5f;
  auto rect = addRect(*group, 100, 100, 40, 40, Color{1, 1, 1, 1});
  EXPECT_THAT(pixel(100, 100), isColour({128, 128, 128, 255}, 2));
  rect->alpha = 0.5f;
  EXPECT_THAT(pixel(100, 100), isColour({64, 64, 64, 255}, 2));
  group->isVisible = false;
  EXPECT_THAT(pixel(100, 100), isColour(kBlack));
}

TEST_F(DrawScene, HalfTransparentPicturePixelsBlendWithoutDarkening) {
  // Straight-alpha white at half opacity over black must read half grey, and red over
  // white at half opacity must read pink, not a darker mix.
  writeSolidPng(resources() / "soft.png", 8, 8, {255, 255, 255, 128});
  writeSolidPng(resources() / "softred.png", 8, 8, {255, 0, 0, 128});
  start();
  auto soft = graphics().newImage(&stage(), "soft.png", 40, 40);
  soft->x = 60;
  soft->y = 60;
  addRect(stage(), 200, 60, 60, 60, Color{1, 1, 1, 1});
  auto red = graphics().newImage(&stage(), "softred.png", 40, 40);
  red->x = 200;
  red->y = 60;
  EXPECT_THAT(pixel(60, 60), isColour({128, 128, 128, 255}, 2));
  EXPECT_THAT(pixel(200, 60), isColour({255, 127, 127, 255}, 2));
}

TEST_F(DrawScene, OpaquePicturesStillBlendWhenFadedOrTinted) {
  writeSolidPng(resources() / "white.png", 8, 8, kWhite);
  start(640, 960);
  addRect(stage(), 160, 240, 320, 480, kRedColour);
  auto faded = graphics().newImage(&stage(), "white.png", 40, 40);
  faded->x = faded->y = 60;
  faded->alpha = 0.5f;
  auto tinted = graphics().newImage(&stage(), "white.png", 40, 40);
  tinted->x = 160;
  tinted->y = 60;
  tinted->setFillColor(0, 0, 1, 0.5f);
  auto whole = graphics().newImage(&stage(), "white.png", 4, 4);  // 8 pixels: texel for pixel
  whole->x = whole->y = 250;
  EXPECT_THAT(pixel(60, 60), isColour({255, 128, 128, 255}, 2));
  EXPECT_THAT(pixel(160, 60), isColour({128, 0, 128, 255}, 2));
  EXPECT_THAT(pixel(250, 250), isColour(kWhite));
}

// The same picture drawn pixel for pixel and enlarged in one frame: the enlarged copy is
// filtered smoothly, the exact one keeps its sharp edge.
TEST_F(DrawScene, EnlargedPicturesAreSmoothedAndExactOnesStaySharp) {
  writePng(resources() / "pair.png", 2, 1, [](int x, int) { return x == 0 ? kRed : kBlue; });
  start();
  for (int round = 0; round < 2; ++round) {  // both orders of drawing
    SCOPED_TRACE(round);
    stage().removeAll();
    auto exact = graphics().newImage(&stage(), "pair.png", 2, 1);
    exact->anchorX = exact->anchorY = 0;
    exact->x = 10;
    exact->y = 10;
    auto large = graphics().newImage(&stage(), "pair.png", 100, 10);
    large->x = 160;
    large->y = 100;
    if (round == 1) exact->toFront();
    EXPECT_THAT(pixel(10, 10), isColour(kRed));
    EXPECT_THAT(pixel(11, 10), isColour(kBlue));
    const Rgba middle = pixel(160, 100);
    EXPECT_GT(middle.r, 60);
    EXPECT_GT(middle.b, 60);
    EXPECT_THAT(pixel(115, 100), isColour(kRed));
    EXPECT_THAT(pixel(205, 100), isColour(kBlue));
  }
}

TEST_F(DrawScene, TouchesLandWhereTheObjectIsDrawn) {
  start();
  std::vector<std::string> hits;
  auto listen = [&hits](const std::shared_ptr<engine::DisplayObject>& object, std::string name) {
    object->addTouchListener([&hits, name](engine::TouchEvent& e) {
      if (e.phase == engine::TouchPhase::Began) hits.push_back(name);
      return true;
    });
  };
  auto bar = addRect(stage(), 100, 100, 40, 10, kRedColour);
  bar->anchorX = 0;
  bar->rotation = 90;  // reaches down from (100, 100)
  listen(bar, "bar");
  auto squashed = addRect(stage(), 200, 200, 40, 40, kRedColour);
  squashed->xScale = 0;  // drawn as nothing
  listen(squashed, "squashed");
  auto group = stage().add<engine::Group>();
  group->x = 250;
  group->y = 300;
  group->yScale = 0;
  listen(addRect(*group, 0, 0, 40, 40, kRedColour), "in squashed group");
  auto hidden = addRect(stage(), 60, 300, 40, 40, kRedColour);
  hidden->isVisible = false;
  listen(hidden, "hidden");
  struct Case {
    float x, y;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {100, 130, {"bar"}}, {130, 100, {}}, {200, 200, {}}, {250, 300, {}}, {60, 300, {}},
  };
  for (const Case& c : cases) {
    hits.clear();
    tap(c.x, c.y);
    EXPECT_EQ(hits, c.expected) << "at " << c.x << ", " << c.y;
  }
  hidden->isHitTestable = true;  // invisible but touchable
  hits.clear();
  tap(60, 300);
  EXPECT_EQ(hits, std::vector<std::string>{"hidden"});
}

TEST_F(DrawScene, BlendModesCombineWithWhatIsBelow) {
  struct Case {
    BlendMode mode;
    Rgba expected;  // blue drawn over a red square
  };
  const Case cases[] = {
      {BlendMode::Normal, kBlue},
      {BlendMode::Add, {255, 0, 255, 255}},
      {BlendMode::Multiply, kBlack},
      {BlendMode::Screen, {255, 0, 255, 255}},
      {BlendMode::Erase, {0, 0, 0, 255}},  // a hole in the screen shows the black behind
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    stage().removeAll();
    addRect(stage(), 100, 100, 40, 40, kRedColour);
    auto top = addRect(stage(), 100, 100, 20, 20, kBlueColour);
    top->blendMode = c.mode;
    EXPECT_THAT(pixel(100, 100), isColour(c.expected));
    EXPECT_THAT(pixel(85, 85), isColour(kRed));
  }
}

TEST_F(DrawScene, StackingOrderDecidesWhatIsOnTop) {
  start();
  auto red = addRect(stage(), 100, 100, 40, 40, kRedColour);
  auto blue = addRect(stage(), 100, 100, 40, 40, kBlueColour);
  EXPECT_THAT(pixel(100, 100), isColour(kBlue));
  red->toFront();
  EXPECT_THAT(pixel(100, 100), isColour(kRed));
  red->toBack();
  EXPECT_THAT(pixel(100, 100), isColour(kBlue));
  auto green = stage().add<engine::Rect>(40, 40);
  green->fill = {0, 1, 0, 1};
  green->x = green->y = 100;
  stage().insert(1, green);  // between the scene layer and red: still under blue
  EXPECT_THAT(pixel(100, 100), isColour(kBlue));
  stage().insert(stage().numChildren(), green);
  EXPECT_THAT(pixel(100, 100), isColour(kGreen));
}

// Which file is shown for a picture that has both a plain and a "-hd" version.
TEST_F(DrawScene, HighDensityPictureChosenFromContentScaleOneSeventyFive) {
  writeSolidPng(resources() / "pics" / "cone.png", 10, 10, kRed);
  writeSolidPng(resources() / "pics" / "cone-hd.png", 20, 20, kGreen);
  writeSolidPng(resources() / "lonely.png", 10, 10, kBlue);  // no "-hd" version
  struct Case {
    int screenWidth, screenHeight;
    float contentScale;
    Rgba shown;
  };
  const Case cases[] = {
      {320, 480, 1.0f, kRed},   {480, 720, 1.5f, kRed},     {552, 828, 1.725f, kRed},
      {560, 840, 1.75f, kGreen}, {640, 960, 2.0f, kGreen}, {1080, 1920, 3.375f, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screenWidth << "x" << c.screenHeight);
    start(c.screenWidth, c.screenHeight);
    ASSERT_FLOAT_EQ(engine().letterbox().scale, c.contentScale);
    auto cone = graphics().newImage(&stage(), "pics/cone.png", 40, 40);
    cone->x = 100;
    cone->y = 100;
    auto lonely = graphics().newImage(&stage(), "lonely.png", 40, 40);
    lonely->x = 200;
    lonely->y = 100;
    EXPECT_THAT(pixel(100, 100), isColour(c.shown));
    EXPECT_THAT(pixel(200, 100), isColour(kBlue));
  }
}

TEST_F(DrawScene, MissingPictureDrawsNothingAndIsReportedOnce) {
  start();
  addRect(stage(), 100, 100, 60, 60, kRedColour);
  testing::internal::CaptureStderr();
  auto missing = graphics().newImage(&stage(), "nowhere/missing.png", 40, 40);
  auto again = graphics().newImage(&stage(), "nowhere/missing.png", 40, 40);
  missing->x = missing->y = again->x = again->y = 100;
  const Rgba shown = pixel(100, 100);
  const std::string warnings = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(missing->loaded());
  EXPECT_THAT(shown, isColour(kRed));
  EXPECT_FLOAT_EQ(missing->width(), 40);  // keeps its size for layout
  // Once, with the reason the image library gave.
  const std::string said = "cannot read picture nowhere/missing.png: ";
  const auto first = warnings.find(said);
  ASSERT_NE(first, std::string::npos) << warnings;
  EXPECT_EQ(warnings.find(said, first + 1), std::string::npos) << warnings;
  EXPECT_NE(warnings.find_first_not_of(" \n", first + said.size()), std::string::npos) << warnings;
}

// Three frames side by side: red, green, blue, each 10 x 10 pixels.
void writeStrip(const fs::path& file) {
  writePng(file, 30, 10, [](int x, int) { return x < 10 ? kRed : x < 20 ? kGreen : kBlue; });
}

TEST_F(DrawScene, SheetFramesCutTheRightPart) {
  writeStrip(resources() / "strip.png");
  start();
  auto sheet = std::make_shared<engine::ImageSheet>(graphics().texture("strip.png"), 10, 10, 0, 1);
  ASSERT_EQ(sheet->frameCount(), 3);
  EXPECT_EQ(sheet->frame(0), nullptr);
  EXPECT_EQ(sheet->frame(4), nullptr);
  auto still = stage().add<engine::SheetImage>(sheet, 2, 30, 30);
  still->x = still->y = 100;
  EXPECT_THAT(pixel(100, 100), isColour(kGreen));
  EXPECT_THAT(pixel(87, 87), isColour(kGreen));  // no bleeding from the neighbours
  EXPECT_THAT(pixel(113, 113), isColour(kGreen));
  still->setFrame(3);
  EXPECT_THAT(pixel(100, 100), isColour(kBlue));
  still->setFrame(9);  // out of range: nothing
  EXPECT_THAT(pixel(100, 100), isColour(kBlack));
}

TEST_F(DrawScene, SpritePlaysItsSequenceOnTheClock) {
  writeStrip(resources() / "strip.png");
  start();
  engine::Clock& clock = engine().clock();
  auto sheet = std::make_shared<engine::ImageSheet>(graphics().texture("strip.png"), 10, 10, 0, 1);
  engine::SpriteSequence once{"once", 1, 3, {}, 300, 1, false};
  engine::SpriteSequence back{"back", 1, 3, {}, 300, 0, true};
  auto sprite = stage().add<engine::Sprite>(clock, sheet, std::vector{once, back}, 20, 20);
  sprite->x = sprite->y = 100;
  EXPECT_THAT(pixel(100, 100), isColour(kRed));
  clock.advance(150);  // not playing yet: no change
  EXPECT_THAT(pixel(100, 100), isColour(kRed));
  sprite->play();
  clock.advance(150);
  EXPECT_THAT(pixel(100, 100), isColour(kGreen));
  clock.advance(500);  // played once: stays on the last frame
  EXPECT_THAT(pixel(100, 100), isColour(kBlue));

  sprite->setSequence("back");  // rewinds and stops
  EXPECT_FALSE(sprite->isPlaying());
  clock.advance(250);
  EXPECT_EQ(sprite->frame(), 1);
  sprite->play();
  clock.advance(50);
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    seen.push_back(sprite->frame());
    clock.advance(100);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 2, 1, 2}));
  sprite->pause();  // 650 ms in: frame 3 until it plays again
  clock.advance(1000);
  EXPECT_EQ(sprite->frame(), 3);
  sprite->play();
  clock.advance(100);
  EXPECT_EQ(sprite->frame(), 2);
}

TEST_F(DrawScene, CaptureObjectDrawsItAloneAtItsScreenSize) {
  start(640, 960);  // two pixels a point
  addRect(stage(), 160, 240, 320, 480, kBlueColour);  // background: not captured
  auto group = stage().add<engine::Group>();
  group->x = 50;
  group->y = 60;
  addRect(*group, 0, 0, 20, 10, kRedColour);
  auto soft = addRect(*group, 15, 0, 10, 10, Color{1, 1, 1, 0.5f});
  (void)soft;
  // The group spans x -10..20 and y -5..5 points: 60 x 20 pixels.
  const engine::SurfacePtr shot = engine().captureObject(*group);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 60);
  EXPECT_EQ(shot->h, 20);
  EXPECT_THAT(surfacePixel(shot, 10, 10), isColour(kRed));
  // Straight colour in the picture, as a PNG holds it: white at half opacity, not grey.
  EXPECT_THAT(surfacePixel(shot, 50, 10), isColour({255, 255, 255, 128}, 2));
  // The screen is untouched by the capture.
  EXPECT_THAT(pixel(50, 60), isColour(kRed));
  EXPECT_THAT(pixel(150, 200), isColour(kBlue));
}

}  // namespace
}  // namespace engine_test
