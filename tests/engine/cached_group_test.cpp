// A cached group shows a picture of its children: the same pixels as drawing them directly,
// made again when told or when the group moves, and its children still take touches.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/cached_group.h"
#include "engine/shapes.h"
#include "engine/snapshot.h"
#include "support/headless_engine.h"
#include "support/pixel_compare.h"

namespace {

using test_support::HeadlessEngine;

class CachedGroupTest : public testing::Test {
 public:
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

  // A turned, half-transparent square on top of the group.
  std::shared_ptr<engine::Rect> addSquare(float x, float y, float turn) {
    auto square = group->add<engine::Rect>(30, 30);
    square->x = x;
    square->y = y;
    square->rotation = turn;
    square->setFillColor(0.2f, 0.9f, 0.4f, 0.6f);
    return square;
  }

  engine::SurfacePtr screen() { return engine->captureWholeScreen(); }

  HeadlessEngine engine;
  std::shared_ptr<engine::CachedGroup> group;
  std::shared_ptr<engine::Rect> red;
};

using test_support::differingPixels;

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

// What is painted onto the picture, and what is drawn live over it, shows the same pixels as
// a picture made again from every child: each case ends with a new thing on top.
struct OnTopCase {
  const char* name;
  void (*act)(CachedGroupTest&, engine::CachedGroup&);
};

class CachedGroupOnTop : public CachedGroupTest, public testing::WithParamInterface<OnTopCase> {};

TEST_P(CachedGroupOnTop, ShowsWhatAFullRedrawShows) {
  screen();  // the picture of the two rectangles
  GetParam().act(*this, *group);
  const engine::SurfacePtr incremental = screen();
  group->invalidateCache();
  const engine::SurfacePtr full = screen();
  EXPECT_EQ(differingPixels(incremental.get(), full.get()), 0);
  group->setCaching(false);
  const engine::SurfacePtr direct = screen();
  EXPECT_EQ(differingPixels(full.get(), direct.get(), 1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CachedGroupOnTop,
    testing::Values(
        OnTopCase{"painted",
                  [](CachedGroupTest& t, engine::CachedGroup& g) { g.drawOnTop(t.addSquare(110, 110, 30)); }},
        OnTopCase{"severalPaintedInOneFrame",
                  [](CachedGroupTest& t, engine::CachedGroup& g) {
                    for (int i = 0; i < 5; ++i) g.drawOnTop(t.addSquare(90.0f + 7 * i, 95.0f + 3 * i, 17.0f * i));
                  }},
        OnTopCase{"liveWhileMovedThenLetGo",
                  [](CachedGroupTest& t, engine::CachedGroup& g) {
                    auto square = t.addSquare(60, 60, 10);
                    g.setLive(square);
                    for (int i = 0; i < 4; ++i) {
                      square->x += 15;
                      square->y += 12;
                      t.engine->pixelAt({0, 0});  // a frame drawn
                    }
                    g.setLive(nullptr);  // painted where it now lies
                  }},
        OnTopCase{"aSecondLiveThingPaintsTheFirst",
                  [](CachedGroupTest& t, engine::CachedGroup& g) {
                    g.setLive(t.addSquare(100, 90, 5));
                    t.engine->pixelAt({0, 0});
                    g.setLive(t.addSquare(115, 105, 40));
                  }},
        OnTopCase{"liveThenRemoved",
                  [](CachedGroupTest& t, engine::CachedGroup& g) {
                    auto square = t.addSquare(100, 90, 5);
                    g.setLive(square);
                    t.engine->pixelAt({0, 0});
                    square->removeSelf();
                  }}),
    [](const testing::TestParamInfo<OnTopCase>& info) { return std::string(info.param.name); });

TEST_F(CachedGroupTest, PaintingOnTopLeavesThePictureBelowAlone) {
  at(90, 100);
  red->setFillColor(0, 1, 0);  // not said: the picture keeps the red
  group->drawOnTop(addSquare(200, 200, 0));
  EXPECT_EQ(at(90, 100), (std::array<int, 3>{255, 0, 0}));
  EXPECT_NE(at(200, 200), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(CachedGroupTest, ALiveChildFollowsItsMovesWithoutARedraw) {
  at(90, 100);
  red->setFillColor(0, 1, 0);  // not said: the picture keeps the red
  auto square = addSquare(200, 200, 0);
  square->setFillColor(0, 0, 1);
  group->setLive(square);
  EXPECT_EQ(at(200, 200), (std::array<int, 3>{0, 0, 255}));
  square->x = 250;
  EXPECT_EQ(at(250, 200), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(at(200, 200), (std::array<int, 3>{0, 0, 0}));  // not left behind in the picture
  EXPECT_EQ(at(90, 100), (std::array<int, 3>{255, 0, 0}));
}

// A snapshot holding the cached group starts from its picture when that is up to date, and
// shows the same pixels as one that draws the group; a stale picture is not used.
TEST_F(CachedGroupTest, ASnapshotStartsFromAnUpToDatePictureOnly) {
  const engine::Letterbox& box = engine->letterbox();
  for (int i = 0; i < 6; ++i) group->drawOnTop(addSquare(80.0f + 11 * i, 90.0f + 5 * i, 23.0f * i));
  const engine::SurfacePtr before = screen();

  auto snapshot = engine->stage().add<engine::Snapshot>(engine->graphics(), box.visibleWidth(), box.visibleHeight());
  snapshot->x = 160;
  snapshot->y = 240;
  group->x = -160;
  group->y = -240;
  snapshot->group().insert(group);
  EXPECT_TRUE(snapshot->startFrom(*group));
  group->setCaching(false);
  const engine::SurfacePtr started = screen();
  EXPECT_EQ(differingPixels(before.get(), started.get(), 1), 0);
  snapshot->invalidate();
  const engine::SurfacePtr redrawn = screen();
  EXPECT_EQ(differingPixels(started.get(), redrawn.get(), 1), 0);

  group->setCaching(true);
  screen();
  red->setFillColor(0, 0, 1);
  group->invalidateCache();  // the picture no longer shows the group
  EXPECT_FALSE(snapshot->startFrom(*group));
  EXPECT_EQ(at(82, 118), (std::array<int, 3>{0, 0, 255}));  // red before, under no square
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
