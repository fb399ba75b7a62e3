// Snapshots: an offscreen picture of their content group, redrawn when asked, holding
// premultiplied colour, with marks that accumulate through the canvas and erase holes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "draw_fixture.h"
#include "engine/image.h"
#include "engine/shapes.h"
#include "engine/snapshot.h"

namespace engine_test {
namespace {

using engine::BlendMode;
using engine::Color;

const Color kRedColour{1, 0, 0, 1};
const Color kBlueColour{0, 0, 1, 1};

class DrawSnapshot : public DrawTest {
 protected:
  // A blue background over the canvas and a 200 x 200 red snapshot at (160, 240).
  std::shared_ptr<engine::Snapshot> addRedSnapshotOverBlue() {
    addRect(stage(), 160, 240, 320, 480, kBlueColour);
    auto snapshot = stage().add<engine::Snapshot>(graphics(), 200, 200);
    snapshot->x = 160;
    snapshot->y = 240;
    addRect(snapshot->group(), 0, 0, 200, 200, kRedColour);
    return snapshot;
  }

  // A 20 x 20 erasing square in the snapshot's canvas at (x, y) from its centre.
  void addEraseMark(engine::Snapshot& snapshot, float x, float y) {
    auto mark = addRect(snapshot.canvas(), x, y, 20, 20, Color{1, 1, 1, 1});
    mark->blendMode = BlendMode::Erase;
    snapshot.invalidateCanvas();
  }
};

TEST_F(DrawSnapshot, ShowsItsGroupAndRedrawsOnlyWhenInvalidated) {
  start(640, 960);
  auto snapshot = addRedSnapshotOverBlue();
  EXPECT_THAT(pixel(160, 240), isColour(kRed));
  EXPECT_THAT(pixel(20, 240), isColour(kBlue));  // beyond the snapshot
  auto patch = addRect(snapshot->group(), 0, 0, 20, 20, Color{0, 1, 0, 1});
  EXPECT_THAT(pixel(160, 240), isColour(kRed));  // the picture is kept until redrawn
  snapshot->invalidate();
  EXPECT_THAT(pixel(160, 240), isColour(kGreen));
  patch->removeSelf();
  snapshot->invalidate();
  EXPECT_THAT(pixel(160, 240), isColour(kRed));
}

TEST_F(DrawSnapshot, EraseDrawnIntoItShowsTheBackgroundThrough) {
  start(640, 960);
  auto snapshot = addRedSnapshotOverBlue();
  auto bite = addRect(snapshot->group(), 0, 0, 40, 40, Color{1, 1, 1, 1});
  bite->blendMode = BlendMode::Erase;
  snapshot->invalidate();
  EXPECT_THAT(pixel(160, 240), isColour(kBlue));
  EXPECT_THAT(pixel(190, 240), isColour(kRed));
  // A half-transparent eraser leaves half the picture.
  bite->alpha = 0.5f;
  snapshot->invalidate();
  EXPECT_THAT(pixel(160, 240), isColour({128, 0, 127, 255}, 3));
}

TEST_F(DrawSnapshot, CanvasMarksAccumulateAcrossFrames) {
  start(640, 960);
  auto snapshot = addRedSnapshotOverBlue();
  addEraseMark(*snapshot, -50, 0);
  engine().frame();
  EXPECT_THAT(pixel(110, 240), isColour(kBlue));
  EXPECT_EQ(snapshot->canvas().numChildren(), 0u);  // drawn once, then dropped

  addEraseMark(*snapshot, 50, 0);
  engine().frame();
  EXPECT_THAT(pixel(210, 240), isColour(kBlue));
  EXPECT_THAT(pixel(110, 240), isColour(kBlue));  // the first mark remains
  EXPECT_THAT(pixel(160, 240), isColour(kRed));
  engine().render();
  EXPECT_THAT(pixel(110, 240), isColour(kBlue));
}

TEST_F(DrawSnapshot, MaskedEraseMarkOnlyErasesWhereItsMaskIsWhite) {
  writePng(resources() / "half.png", 20, 20, [](int x, int) { return x < 10 ? kWhite : kBlack; });
  start();
  auto snapshot = addRedSnapshotOverBlue();
  auto mark = addRect(snapshot->canvas(), 0, 0, 20, 20, Color{1, 1, 1, 1});
  mark->blendMode = BlendMode::Erase;
  mark->setMask(graphics().mask("half.png"));
  snapshot->invalidateCanvas();
  EXPECT_THAT(pixel(155, 240), isColour(kBlue));
  EXPECT_THAT(pixel(165, 240), isColour(kRed));
}

// A masked snapshot with marks keeps them when the mask moves or goes, and a soft mask is
// applied once however many marks are added.
TEST_F(DrawSnapshot, MaskedSnapshotKeepsItsMarksAndAppliesTheMaskOnce) {
  writePng(resources() / "soft.png", 100, 100, [](int x, int) {
    return x < 50 ? kWhite : Rgba{128, 128, 128, 255};
  });
  start();
  auto snapshot = addRedSnapshotOverBlue();
  snapshot->clearColor = {0, 0, 0, 0};
  snapshot->setMask(graphics().mask("soft.png"));  // x 110..210: white left, grey right
  const Rgba half{128, 0, 127, 255};               // red at half over blue
  EXPECT_THAT(pixel(130, 240), isColour(kRed));
  EXPECT_THAT(pixel(190, 240), isColour(half));
  addEraseMark(*snapshot, -30, -30);
  engine().frame();
  EXPECT_THAT(pixel(130, 210), isColour(kBlue));
  addEraseMark(*snapshot, 30, 30);
  engine().frame();
  EXPECT_THAT(pixel(190, 270), isColour(kBlue));
  EXPECT_THAT(pixel(130, 210), isColour(kBlue));
  EXPECT_THAT(pixel(190, 240), isColour(half));  // still half, not a quarter

  snapshot->maskX = -40;  // mask now x 70..170, grey on 120..170
  EXPECT_THAT(pixel(130, 210), isColour(kBlue));  // the first mark is still there
  EXPECT_THAT(pixel(150, 240), isColour(half));
  EXPECT_THAT(pixel(190, 240), isColour(kBlue));  // beyond the mask now
  snapshot->setMask(nullptr);
  EXPECT_THAT(pixel(190, 240), isColour(kRed));
  EXPECT_THAT(pixel(190, 270), isColour(kBlue));  // marks outlive the mask
  snapshot->invalidate();                         // a full redraw starts over from the group
  EXPECT_THAT(pixel(190, 270), isColour(kRed));
}

TEST_F(DrawSnapshot, MaskedSnapshotFollowsChangesOfItsGroupAndMask) {
  writePng(resources() / "half.png", 40, 40, [](int x, int) { return x < 20 ? kWhite : kBlack; });
  start();
  auto snapshot = addRedSnapshotOverBlue();
  snapshot->setMask(graphics().mask("half.png"));  // white on x 140..160
  EXPECT_THAT(pixel(150, 240), isColour(kRed));
  EXPECT_THAT(pixel(170, 240), isColour(kBlue));
  snapshot->maskX = 20;  // white on 160..180
  EXPECT_THAT(pixel(170, 240), isColour(kRed));
  EXPECT_THAT(pixel(150, 240), isColour(kBlue));
  addRect(snapshot->group(), 10, 0, 20, 20, Color{0, 1, 0, 1});
  snapshot->invalidate();
  EXPECT_THAT(pixel(170, 240), isColour(kGreen));
  // The box moves right by 100 while the mask stays at the origin: the green patch leaves it.
  snapshot->anchorX = 0;
  EXPECT_THAT(pixel(170, 240), isColour(kRed));
  EXPECT_THAT(pixel(270, 240), isColour(kBlue));
}

TEST_F(DrawSnapshot, SoftEdgesDoNotDarkenWhenComposited) {
  // 50% white drawn into a transparent snapshot, then the snapshot over black: 128, not 64.
  writeSolidPng(resources() / "soft.png", 4, 4, {255, 255, 255, 128});
  start(640, 960);
  auto snapshot = stage().add<engine::Snapshot>(graphics(), 100, 100);
  snapshot->x = 100;
  snapshot->y = 100;
  auto soft = graphics().newImage(&snapshot->group(), "soft.png", 40, 40);
  soft->x = -20;
  addRect(snapshot->group(), 25, 0, 30, 30, Color{1, 1, 1, 0.5f});
  EXPECT_THAT(pixel(80, 100), isColour({128, 128, 128, 255}, 2));
  EXPECT_THAT(pixel(125, 100), isColour({128, 128, 128, 255}, 2));
  // And nested: a snapshot inside a snapshot still reads the same.
  auto outer = stage().add<engine::Snapshot>(graphics(), 120, 120);
  outer->x = 240;
  outer->y = 100;
  outer->group().insert(snapshot);
  snapshot->x = snapshot->y = 0;
  snapshot->invalidate();
  EXPECT_THAT(pixel(220, 100), isColour({128, 128, 128, 255}, 2));
}

TEST_F(DrawSnapshot, OpacityAndClearColourApplyToThePicture) {
  start();
  auto snapshot = addRedSnapshotOverBlue();
  snapshot->clearColor = {0, 1, 0, 1};
  snapshot->group().child(0)->isVisible = false;  // only the clear colour remains
  snapshot->invalidate();
  EXPECT_THAT(pixel(160, 240), isColour(kGreen));
  snapshot->alpha = 0.5f;
  EXPECT_THAT(pixel(160, 240), isColour({0, 128, 127, 255}, 3));
}

TEST_F(DrawSnapshot, ResizingKeepsThePictureSharpAndRedraws) {
  start(640, 960);
  auto snapshot = addRedSnapshotOverBlue();
  EXPECT_THAT(pixel(160, 240), isColour(kRed));
  snapshot->setSize(100, 100);
  EXPECT_THAT(pixel(160, 240), isColour(kRed));
  ASSERT_NE(snapshot->texture(), nullptr);
  EXPECT_EQ(snapshot->texture()->width(), 200);  // points times the content scale
  EXPECT_THAT(pixel(215, 240), isColour(kBlue));
}

TEST_F(DrawSnapshot, RemovedSnapshotDropsItsContent) {
  start();
  auto snapshot = addRedSnapshotOverBlue();
  auto child = snapshot->group().child(0);
  EXPECT_THAT(pixel(160, 240), isColour(kRed));
  snapshot->removeSelf();
  EXPECT_TRUE(child->isRemoved());
  EXPECT_THAT(pixel(160, 240), isColour(kBlue));
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

// A snapshot resized for content of every width from 101 to 300 points: the renderer keeps
// memory for each size of target it has drawn into, so the textures come in a few sizes, and
// each picture is still exactly its own size on screen, its edges where they belong.
TEST_F(DrawSnapshot, SnapshotsOfManySizesShareAFewTextureSizes) {
  start(640, 960);
  auto snapshot = addRedSnapshotOverBlue();
  std::set<std::pair<int, int>> textureSizes;
  for (int width = 101; width <= 300; ++width) {
    const float w = static_cast<float>(width);
    snapshot->setSize(w, 150);
    snapshot->group().child(0)->removeSelf();
    addRect(snapshot->group(), 0, 0, w, 150, kRedColour);
    snapshot->invalidate();
    SCOPED_TRACE(width);
    EXPECT_THAT(pixel(160 - w / 2 + 0.5f, 240), isColour(kRed));   // its left edge
    EXPECT_THAT(pixel(160 + w / 2 - 0.5f, 240), isColour(kRed));   // its right edge
    EXPECT_THAT(pixel(160 + w / 2 + 0.5f, 240), isColour(kBlue));  // just beyond
    ASSERT_NE(snapshot->texture(), nullptr);
    EXPECT_EQ(snapshot->texture()->width(), 2 * width);
    textureSizes.insert({snapshot->texture()->textureWidth(), snapshot->texture()->textureHeight()});
  }
  EXPECT_LE(textureSizes.size(), 4u);
}

struct TargetSizeCase {
  int pixels;
  int textureSize;
};

void PrintTo(const TargetSizeCase& c, std::ostream* out) { *out << c.pixels << " pixels"; }

// A target or a picture larger than the renderer makes is no texture, and the warning says
// what SDL gave as the reason, not only that it failed.
TEST_F(DrawSnapshot, ATextureTheRendererRefusesSaysWhy) {
  start();
  testing::internal::CaptureStderr();
  EXPECT_EQ(engine::Texture::makeTarget(graphics().renderer(), 40000, 40000), nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("cannot make a drawing target of 40000 x 40000: "), std::string::npos) << said;
  EXPECT_GT(said.find('\n'), said.find(": ") + 3) << "no reason after the colon: " << said;
}

class TargetSizes : public testing::TestWithParam<TargetSizeCase> {};

TEST_P(TargetSizes, RoundUpToTheNextStepAndWasteAtMostHalf) {
  EXPECT_EQ(engine::Texture::targetSize(GetParam().pixels), GetParam().textureSize);
  EXPECT_LE(GetParam().textureSize, std::max(16, GetParam().pixels * 3 / 2));
}

INSTANTIATE_TEST_SUITE_P(Pixels, TargetSizes,
                         testing::Values(TargetSizeCase{1, 16}, TargetSizeCase{16, 16}, TargetSizeCase{17, 24},
                                         TargetSizeCase{25, 32}, TargetSizeCase{33, 48}, TargetSizeCase{200, 256},
                                         TargetSizeCase{257, 384}, TargetSizeCase{640, 768},
                                         TargetSizeCase{960, 1024}, TargetSizeCase{1140, 1536},
                                         TargetSizeCase{16384, 16384}, TargetSizeCase{20000, 20000}),
                         [](const testing::TestParamInfo<TargetSizeCase>& info) {
                           return "Pixels" + std::to_string(info.param.pixels);
                         });

}  // namespace
}  // namespace engine_test
