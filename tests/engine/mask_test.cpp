// Masks: a luminance picture decides where an object shows and where touches land on it.
// The mask picture used throughout is 40 x 40 points: white on its left half, black on its
// right half, so that a point left of the mask's centre shows and one right of it does not.
#include <gtest/gtest.h>

#include "draw_fixture.h"
#include "engine/image.h"
#include "engine/snapshot.h"

namespace engine_test {
namespace {

using engine::Color;

const Color kRedColour{1, 0, 0, 1};
const Color kBlueColour{0, 0, 1, 1};

class DrawMask : public DrawTest {
 protected:
  void writeMasks() {
    writePng(resources() / "half.png", 40, 40, [](int x, int) { return x < 20 ? kWhite : kBlack; });
    writeSolidPng(resources() / "grey.png", 40, 40, {128, 128, 128, 255});
  }

  // A 100 x 100 snapshot at the canvas centre filled with red, masked by "half.png".
  std::shared_ptr<engine::Snapshot> addMaskedSnapshot() {
    auto snapshot = stage().add<engine::Snapshot>(graphics(), 100, 100);
    snapshot->x = 160;
    snapshot->y = 240;
    addRect(snapshot->group(), 0, 0, 100, 100, kRedColour);
    snapshot->setMask(graphics().mask("half.png"));
    return snapshot;
  }
};

// The mask covers x 140..180 and y 220..260 around the snapshot's centre (160, 240).
TEST_F(DrawMask, SnapshotShowsOnlyWhereTheMaskIsWhiteAtEveryScreenSize) {
  writeMasks();
  struct Probe {
    float x, y;
    Rgba expected;
  };
  const Probe probes[] = {
      {150, 240, kRed},    // white half
      {142, 222, kRed},    // near the mask's top left corner
      {170, 240, kBlack},  // black half
      {130, 240, kBlack},  // left of the mask picture, still on the snapshot
      {150, 215, kBlack},  // above the mask picture
      {150, 265, kBlack},  // below it
  };
  const std::pair<int, int> screens[] = {{320, 480}, {640, 960}, {1080, 1920}, {900, 960}};
  for (const auto& [w, h] : screens) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    start(w, h);
    addMaskedSnapshot();
    for (const Probe& p : probes) {
      EXPECT_THAT(pixel(p.x, p.y), isColour(p.expected)) << "at " << p.x << ", " << p.y;
    }
  }
}

TEST_F(DrawMask, OffsetAndScaleMoveTheMaskInLocalPoints) {
  writeMasks();
  start(640, 960);
  auto snapshot = addMaskedSnapshot();
  snapshot->maskX = 20;  // mask now spans x 160..200, white on 160..180
  EXPECT_THAT(pixel(150, 240), isColour(kBlack));
  EXPECT_THAT(pixel(170, 240), isColour(kRed));
  snapshot->maskX = 0;
  snapshot->maskScaleX = 2;  // spans x 120..200, white on 120..160
  EXPECT_THAT(pixel(125, 240), isColour(kRed));
  EXPECT_THAT(pixel(165, 240), isColour(kBlack));
  // The mask turns and mirrors with its object.
  snapshot->maskScaleX = 1;
  snapshot->xScale = -1;
  EXPECT_THAT(pixel(170, 240), isColour(kRed));
  EXPECT_THAT(pixel(150, 240), isColour(kBlack));
  snapshot->xScale = 1;
  snapshot->rotation = 180;
  EXPECT_THAT(pixel(170, 240), isColour(kRed));
}

TEST_F(DrawMask, GreyLevelsShowPartOfTheContentAndKeepTheObjectsOpacity) {
  writeMasks();
  start();
  auto image = stage().add<engine::Rect>(40, 40);
  image->x = 100;
  image->y = 100;
  image->fill = {1, 1, 1, 1};
  image->setMask(graphics().mask("grey.png"));
  EXPECT_THAT(pixel(100, 100), isColour({128, 128, 128, 255}, 3));
  image->alpha = 0.5f;
  EXPECT_THAT(pixel(100, 100), isColour({64, 64, 64, 255}, 3));
}

TEST_F(DrawMask, MaskedGroupHidesEveryChildOutsideTheWhitePart) {
  writeMasks();
  start();
  addRect(stage(), 160, 240, 200, 200, kBlueColour);
  auto group = stage().add<engine::Group>();
  group->x = 160;
  group->y = 240;
  addRect(*group, -10, 0, 20, 60, kRedColour);
  addRect(*group, 10, 0, 20, 60, Color{0, 1, 0, 1});
  group->setMask(graphics().mask("half.png"));
  EXPECT_THAT(pixel(150, 240), isColour(kRed));
  EXPECT_THAT(pixel(170, 240), isColour(kBlue));  // the green child is hidden: blue shows
  EXPECT_THAT(pixel(150, 265), isColour(kBlue));  // below the mask picture
}

TEST_F(DrawMask, TurnedMaskHidesTheCornersOfItsBox) {
  writeSolidPng(resources() / "square.png", 40, 40, kWhite);
  start(640, 960);
  auto group = stage().add<engine::Group>();
  group->x = 160;
  group->y = 240;
  addRect(*group, 0, 0, 200, 200, kRedColour);
  group->setMask(graphics().mask("square.png"));
  group->maskScaleX = group->maskScaleY = 1;
  group->rotation = 45;  // the mask is now a diamond reaching 28 points from the centre
  EXPECT_THAT(pixel(160 + 24, 240), isColour(kRed));
  EXPECT_THAT(pixel(160, 240 - 24), isColour(kRed));
  EXPECT_THAT(pixel(160 + 17, 240 + 17), isColour(kBlack));  // a corner of the diamond's box
  EXPECT_THAT(pixel(160 - 17, 240 - 17), isColour(kBlack));
  EXPECT_THAT(pixel(160 + 32, 240), isColour(kBlack));
}

TEST_F(DrawMask, TouchesMissTheBlackPartsAndReachWhatIsBelow) {
  writeMasks();
  start();
  std::vector<std::string> hits;
  auto below = addRect(stage(), 160, 240, 300, 300, kBlueColour);
  below->addTouchListener([&](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Began) hits.push_back("below");
    return true;
  });
  auto snapshot = addMaskedSnapshot();
  snapshot->addTouchListener([&](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Began) hits.push_back("snapshot");
    return true;
  });
  struct Case {
    float x, y;
    const char* reached;
  };
  const Case cases[] = {
      {150, 240, "snapshot"},  // white
      {170, 240, "below"},     // black
      {130, 240, "below"},     // on the snapshot's box but beyond the mask picture
      {150, 300, "below"},
  };
  for (const Case& c : cases) {
    hits.clear();
    tap(c.x, c.y);
    EXPECT_EQ(hits, std::vector<std::string>{c.reached}) << "at " << c.x << ", " << c.y;
  }
  snapshot->isHitTestMasked = false;  // now the whole box takes touches
  hits.clear();
  tap(170, 240);
  EXPECT_EQ(hits, std::vector<std::string>{"snapshot"});
}

TEST_F(DrawMask, MaskedChildOfAMaskedGroupIsCutByBoth) {
  writeMasks();
  start();
  auto outer = stage().add<engine::Group>();
  outer->x = 160;
  outer->y = 240;
  outer->setMask(graphics().mask("half.png"));  // keeps x 140..160
  auto inner = addRect(*outer, 0, 0, 40, 40, kRedColour);
  inner->setMask(graphics().mask("half.png"));
  inner->maskX = -10;  // keeps x 130..150
  EXPECT_THAT(pixel(145, 240), isColour(kRed));
  EXPECT_THAT(pixel(155, 240), isColour(kBlack));  // outside the inner mask's white part
  EXPECT_THAT(pixel(135, 240), isColour(kBlack));  // outside the outer mask picture
}

TEST_F(DrawMask, MissingMaskPictureLeavesTheObjectUnmasked) {
  start();
  auto rect = addRect(stage(), 100, 100, 40, 40, kRedColour);
  testing::internal::CaptureStderr();
  rect->setMask(graphics().mask("no-such-mask.png"));
  const std::string warnings = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rect->mask(), nullptr);
  EXPECT_NE(warnings.find("no-such-mask.png"), std::string::npos);
  EXPECT_THAT(pixel(100, 100), isColour(kRed));
}

}  // namespace
}  // namespace engine_test
