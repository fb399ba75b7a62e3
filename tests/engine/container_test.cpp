// Clipping containers: children show, and take touches, only inside the container's box.
#include <gtest/gtest.h>

#include "draw_fixture.h"
#include "engine/container.h"
#include "engine/snapshot.h"

namespace engine_test {
namespace {

using engine::Color;

// Checks a container's clipping from outside, by probing screen pixels just inside and just beyond
// its box and by tapping around it. The DrawTest fixture supplies the engine: start must run
// before stage or graphics are used, since both reach into the engine it creates. Each test gives
// a container some child that reaches past the box, so a black pixel or a missed tap where that
// child lies points to the clip.
const Color kRedColour{1, 0, 0, 1};
const Color kGreenColour{0, 1, 0, 1};

using DrawContainer = DrawTest;

TEST_F(DrawContainer, ChildrenShowOnlyInsideTheBox) {
  struct Case {
    float anchorX;
    float insideX, outsideX;
  };
  // The anchor shifts the 100-wide box about x 160: at 0.5 it starts at 160 - 50 = 110, at 0 at
  // 160 itself. Each probe lies 2 points from an edge.
  const Case cases[] = {
      {0.5f, 112, 108},  // box x 110..210
      {0, 258, 262},     // box x 160..260
  };
  for (const int scale : {1, 2}) {
    // The probes are canvas points, so the same numbers must hold when each point covers two
    // pixels each way.
    start(320 * scale, 480 * scale);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " anchor " << c.anchorX);
      stage().removeAll();
      auto container = stage().add<engine::Container>(100, 60);  // y 210..270
      container->x = 160;
      container->y = 240;
      container->anchorX = c.anchorX;
      addRect(*container, 0, 0, 400, 400, kRedColour);
      EXPECT_THAT(pixel(c.insideX, 240), isColour(kRed));
      EXPECT_THAT(pixel(c.outsideX, 240), isColour(kBlack));
      EXPECT_THAT(pixel(c.insideX, 212), isColour(kRed));
      EXPECT_THAT(pixel(c.insideX, 208), isColour(kBlack));
      EXPECT_THAT(pixel(c.insideX, 272), isColour(kBlack));
    }
  }
}

TEST_F(DrawContainer, NestedContainersClipToTheirOverlap) {
  start();
  auto outer = stage().add<engine::Container>(100, 100);  // 110..210
  outer->x = 160;
  outer->y = 240;
  auto inner = outer->add<engine::Container>(100, 100);  // 150..250 in canvas x
  // The inner box is centred at 160 + 40 = 200, so the two share only 150..210; 145 lies in the
  // outer alone and 215 in the inner alone.
  inner->x = 40;
  addRect(*inner, 0, 0, 400, 400, kRedColour);
  addRect(stage(), 300, 20, 10, 10, kGreenColour);  // drawn after: no clip left behind
  EXPECT_THAT(pixel(155, 240), isColour(kRed));
  EXPECT_THAT(pixel(205, 240), isColour(kRed));
  EXPECT_THAT(pixel(145, 240), isColour(kBlack));
  EXPECT_THAT(pixel(215, 240), isColour(kBlack));
  EXPECT_THAT(pixel(300, 20), isColour(kGreen));
}

// Drawing a snapshot or a masked object inside a container switches render targets; the
// container's clip must hold for the children drawn after it.
TEST_F(DrawContainer, ClipHoldsAfterAChildDrawsOffscreen) {
  writeSolidPng(resources() / "white.png", 10, 10, kWhite);
  start(640, 960);
  for (const bool inSnapshot : {false, true}) {
    SCOPED_TRACE(inSnapshot ? "inside a snapshot" : "on the screen");
    stage().removeAll();
    engine::Group* parent = &stage();
    if (inSnapshot) {
      auto snapshot = stage().add<engine::Snapshot>(graphics(), 300, 300);
      snapshot->x = 160;
      snapshot->y = 240;
      parent = &snapshot->group();
    }
    auto container = parent->add<engine::Container>(60, 60);  // x 130..190 on the canvas
    // A snapshot's children are placed from its centre, which is already at (160, 240), so both
    // rounds put the container on the same canvas spot.
    container->x = inSnapshot ? 0 : 160;
    container->y = inSnapshot ? 0 : 240;
    auto masked = addRect(*container, 0, 0, 20, 20, kGreenColour);
    masked->setMask(graphics().mask("white.png"));
    auto inner = container->add<engine::Snapshot>(graphics(), 10, 10);
    inner->y = 20;
    addRect(inner->group(), 0, 0, 10, 10, kGreenColour);
    addRect(*container, 0, -20, 200, 10, kRedColour);  // drawn last, must still be clipped
    EXPECT_THAT(pixel(160, 240), isColour(kGreen));
    EXPECT_THAT(pixel(160, 260), isColour(kGreen));
    EXPECT_THAT(pixel(135, 220), isColour(kRed));
    EXPECT_THAT(pixel(125, 220), isColour(kBlack));
    EXPECT_THAT(pixel(195, 220), isColour(kBlack));
  }
}

TEST_F(DrawContainer, TouchesOutsideTheBoxMissItsChildren) {
  start();
  auto container = stage().add<engine::Container>(100, 60);
  container->x = 160;
  container->y = 240;
  auto child = addRect(*container, 0, 0, 300, 300, kRedColour);
  int touched = 0;
  child->addTouchListener([&](engine::TouchEvent& e) {
    // Only Began adds to the count, since tap also queues Ended.
    touched += e.phase == engine::TouchPhase::Began;
    return true;
  });
  tap(160, 240);
  EXPECT_EQ(touched, 1);
  // Both taps lie within the child, which spans x 10..310 and y 90..390, but beyond the box, so
  // only the clip can refuse them.
  tap(100, 240);
  tap(160, 200);
  EXPECT_EQ(touched, 1);
  EXPECT_FLOAT_EQ(container->contentBounds().xMin, 110);
  EXPECT_FLOAT_EQ(container->contentBounds().yMax, 270);
}

}  // namespace
}  // namespace engine_test
