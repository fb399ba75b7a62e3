// A cached group shows a picture of its children: the same pixels as drawing them directly,
// made again when told or when the group moves, and its children still take touches.
#include <gtest/gtest.h>

#include "engine/cached_group.h"
#include "engine/shapes.h"
#include "support/headless_engine.h"

namespace {

using test_support::HeadlessEngine;

class CachedGroupTest : public testing::Test {
 protected:
  CachedGroupTest() {
    group = engine->stage().add<engine::CachedGroup>();
    group->setCaching(true);
    red = group->add<engine::Rect>(40, 40);
    red->x = 100;
    red->y = 100;
    red->setFillColor(1, 0, 0);
    auto halfBlue = group->add<engine::Rect>(40, 40);
    halfBlue->x = 120;
    halfBlue->y = 100;
    halfBlue->setFillColor(0, 0, 1, 0.5f);
  }

  std::array<int, 3> at(float x, float y) {
    const engine::Engine::Pixel p = engine->pixelAt({x, y});
    return {p.r, p.g, p.b};
  }

  HeadlessEngine engine;
  std::shared_ptr<engine::CachedGroup> group;
  std::shared_ptr<engine::Rect> red;
};

TEST_F(CachedGroupTest, ShowsWhatDrawingDirectlyShows) {
  const auto opaque = at(90, 100), overlap = at(125, 100), soft = at(135, 100);
  group->setCaching(false);
  EXPECT_EQ(at(90, 100), opaque);
  EXPECT_EQ(at(125, 100), overlap);  // half blue over red, composited the same way
  EXPECT_EQ(at(135, 100), soft);     // half blue over the black screen: not darkened
  EXPECT_EQ(opaque, (std::array<int, 3>{255, 0, 0}));
}

TEST_F(CachedGroupTest, KeepsItsPictureUntilToldOrMoved) {
  at(90, 100);
  red->setFillColor(0, 1, 0);
  EXPECT_EQ(at(90, 100), (std::array<int, 3>{255, 0, 0}));  // nobody said it changed
  group->invalidateCache();
  EXPECT_EQ(at(90, 100), (std::array<int, 3>{0, 255, 0}));
  group->x = 50;  // a move redraws by itself
  red->setFillColor(0, 0, 1);
  EXPECT_EQ(at(140, 100), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(CachedGroupTest, ChildrenStillTakeTouches) {
  int touches = 0;
  red->addTouchListener([&touches](engine::TouchEvent&) {
    ++touches;
    return true;
  });
  engine->queueTouch(engine::TouchPhase::Began, {90, 100});
  engine->frame();
  EXPECT_EQ(touches, 1);
}

}  // namespace
