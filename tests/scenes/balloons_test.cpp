// The balloons of step five: releases of twelve at random moments and the limit on how many
// are about, what a spawned balloon looks like and where it starts, the changing wind,
// popping with its sound, burst and shove, the ceiling that takes balloons away, and
// clearing and destruction that leave nothing behind.
#include "scenes/game/balloons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/context.h"
#include "engine/physics.h"
#include "support/headless_engine.h"

namespace {

using engine::Point;
using engine::TouchPhase;
using scenes::game::Balloons;
using scenes::game::WorkshopLayers;

// One step of the engine's clock, about 16.7 ms. The tests use it for waits and for the slack in
// their time checks, because timers and touches are only seen on a frame.
constexpr double kFrameMs = engine::Engine::kFrameMs;
// Every spawn of a release has happened this long after it.
constexpr double kAllSpawnedMs = Balloons::kLatestSpawnMs + 2 * kFrameMs;

// Builds a Balloons by hand on a headless engine, with just the context, physics and layers it
// takes, so no scene or menu runs around it. Tests drive it through release() and touches and let
// time pass with run(). They then compare its own counts with the display layer and the physics
// bodies, which have to agree.
class BalloonsTest : public testing::Test {
 protected:
  explicit BalloonsTest(const test_support::DeviceProfile& device = {})
      : engine(device), context(*engine, {"play", false, {}}, log), physics(*engine) {
    // The metrics, the "pop" sound and the three layers are all in place before Balloons is
    // constructed at the end.
    context.metrics = app::ScreenMetrics::measure(engine->letterbox(), app::VisibleArea::limit(engine->letterbox()));
    context.sounds = std::make_unique<app::SoundRegistry>(engine->audio(), engine->files().folders().resources, ".ogg");
    context.sounds->load("pop", "pop");
    engine->stage().insert(sceneView);
    layers.root = sceneView->add<engine::Group>();
    layers.tableLayer = layers.root->add<engine::Group>();
    layers.balloonLayer = layers.root->add<engine::Group>();
    layers.buttonLayer = layers.root->add<engine::Group>();
    // A large sheet in the table layer, behind the balloon layer. It counts the touches that begin
    // on it, so a tap that a balloon failed to take shows up in touchesBehind.
    behind = layers.tableLayer->add<engine::Rect>(2000.0f, 2000.0f);
    behind->addTouchListener([this](engine::TouchEvent& event) {
      if (event.phase == TouchPhase::Began) ++touchesBehind;
      return true;
    });
    balloons = std::make_unique<Balloons>(context, physics, layers, *sceneView);
  }

  void run(double ms) { engine->runFor(ms); }
  // Leaves the finger down and runs a single frame, so a test can look at a burst before its 30 ms
  // are over.
  void press(Point at) {
    engine->queueTouch(TouchPhase::Began, at);
    engine->frame();
  }
  // Takes two frames, about 33 ms of game time, one for each phase of the touch.
  void tap(Point at) {
    press(at);
    engine->queueTouch(TouchPhase::Ended, at);
    engine->frame();
  }
  // Taps the balloon in front of all others, so that the tap is sure to reach it.
  std::shared_ptr<engine::Image> tapFrontBalloon() {
    // Copying the shared pointer keeps the image readable after the pop has removed it, so callers
    // can still check its size and state.
    auto front = balloons->balloons().back();
    front->toFront();
    tap({front->x, front->y});
    return front;
  }
  // The volumes of the channels now playing "pop".
  std::vector<float> popVolumes() {
    std::vector<float> volumes;
    // Channels are numbered from 1. Several pops can sound at once, hence a list and not a single
    // volume.
    const engine::SoundId pop = context.sounds->sounds.at("pop");
    for (int channel = 1; channel <= engine::Audio::kChannelCount; ++channel) {
      if (engine->audio().soundOn(channel) == pop) volumes.push_back(engine->audio().volume(channel));
    }
    return volumes;
  }
  // Which of the seven pictures an image shows, 0 for none of them.
  int colourOf(const engine::Image& image) {
    // Compares textures, not names, so it relies on the graphics cache returning the same texture
    // for the same file name.
    for (int colour = 1; colour <= 7; ++colour) {
      if (image.texture() == engine->graphics().texture("balloon_" + std::to_string(colour) + ".png")) return colour;
    }
    return 0;
  }
  // Counts bursts as well as balloons, since both are put in this layer.
  size_t layerChildren() const { return layers.balloonLayer->numChildren(); }

  std::ostringstream log;
  test_support::HeadlessEngine engine;
  app::Context context;
  engine::Physics physics;
  engine::GroupPtr sceneView = engine::Group::create();
  WorkshopLayers layers;
  std::shared_ptr<engine::Rect> behind;
  int touchesBehind = 0;
  // Declared last so that it is destroyed first, while the physics, layers and scene view it was
  // given still exist.
  std::unique_ptr<Balloons> balloons;
};

TEST_F(BalloonsTest, StartsTheWorldPullingUpwardAndALittleToTheRight) {
  EXPECT_FLOAT_EQ(physics.gravity().x, 0.1f);
  // y grows downward, so a negative pull makes the balloons rise. No release has happened yet:
  // this is the pull set at construction.
  EXPECT_FLOAT_EQ(physics.gravity().y, -1);
}

TEST_F(BalloonsTest, TheCeilingIsABlackStaticBarAboveTheCanvasInFrontOfTheWorkshop) {
  const auto& bar = balloons->ceiling();
  const engine::Bounds box = bar->contentBounds();
  // The bar is 2320 points wide about the canvas's middle at x = 160, so it reaches 1160 points to
  // either side and also catches balloons the wind has carried off screen.
  EXPECT_FLOAT_EQ(box.xMin, -1000);
  EXPECT_FLOAT_EQ(box.xMax, 1320);
  EXPECT_FLOAT_EQ(box.yMin, -100);
  EXPECT_FLOAT_EQ(box.yMax, -90);
  EXPECT_EQ(bar->fill.r + bar->fill.g + bar->fill.b, 0);
  EXPECT_EQ(bar->parent(), sceneView.get());
  EXPECT_GT(sceneView->indexOf(bar.get()), sceneView->indexOf(layers.root.get()));
  ASSERT_NE(physics.bodyOf(*bar), nullptr);
  EXPECT_EQ(physics.bodyOf(*bar)->type(), engine::BodyType::Static);
}

TEST_F(BalloonsTest, AReleaseCountsTwelveAtOnceAndShowsThemOverOneAndAHalfSeconds) {
  balloons->release();
  EXPECT_EQ(balloons->count(), 12);
  EXPECT_EQ(balloons->pendingSpawns(), 12);
  EXPECT_TRUE(balloons->balloons().empty());

  std::vector<double> shownAt;
  // No frame has run before the release, so the clock's reading is also the time since the
  // release. More than one balloon can appear in a frame, so the inner loop adds entries until the
  // two sizes match.
  while (engine->clock().millis() < kAllSpawnedMs) {
    engine->frame();
    while (shownAt.size() < balloons->balloons().size()) shownAt.push_back(engine->clock().millis());
  }
  ASSERT_EQ(shownAt.size(), 12);
  EXPECT_EQ(balloons->pendingSpawns(), 0);
  EXPECT_EQ(balloons->count(), 12);
  EXPECT_EQ(layerChildren(), 12);
  EXPECT_LT(shownAt.front(), shownAt.back() - 200);  // not all at once
  // A spawn falling due between two frames is carried out on the next one, hence the extra frame.
  EXPECT_LE(shownAt.back(), Balloons::kLatestSpawnMs + kFrameMs);
}

TEST_F(BalloonsTest, ABalloonIsOneOfSevenPicturesStartingTiltedBelowTheScreen) {
  balloons->release();
  std::vector<std::shared_ptr<engine::Image>> seen;
  // Three releases, looked at on the frame each balloon appears, before it has risen.
  for (int release = 0; release < 3; ++release) {
    if (release > 0) balloons->release();
    const double end = engine->clock().millis() + kAllSpawnedMs;
    while (engine->clock().millis() < end) {
      engine->frame();
      for (const auto& balloon : balloons->balloons()) {
        // A balloon is checked only on the first frame it is found. Keeping the pointers in seen
        // also stops a removed balloon's address from being reused for a new one.
        if (std::find(seen.begin(), seen.end(), balloon) != seen.end()) continue;
        seen.push_back(balloon);
        SCOPED_TRACE("balloon " + std::to_string(seen.size()));
        EXPECT_NE(colourOf(*balloon), 0);
        EXPECT_EQ(balloon->width(), 70);
        EXPECT_EQ(balloon->height(), 90);
        const float size = balloon->xScale;
        EXPECT_EQ(balloon->yScale, size);
        EXPECT_GE(size, 0.6f - 1e-6f);
        EXPECT_LE(size, 1.0f + 1e-6f);
        // Sizes come in tenths from 0.6 to 1.0: 0.7 times 10 is 7, a whole number but for float
        // rounding.
        EXPECT_NEAR(size * 10, std::round(size * 10), 1e-4);
        // Half a picture's width, 35 points, is allowed beyond either side of the 320-point
        // canvas. The extra point covers drift during the first frame.
        EXPECT_GE(balloon->x, -35 - 1);
        EXPECT_LE(balloon->x, 355 + 1);
        EXPECT_GE(balloon->y, 515 - 1);  // risen for at most a frame
        EXPECT_LE(balloon->y, 600);
        EXPECT_LE(std::abs(balloon->rotation), 5 + 1e-3f);
        EXPECT_NEAR(balloon->rotation, std::round(balloon->rotation), 1e-3);
        ASSERT_NE(physics.bodyOf(*balloon), nullptr);
        EXPECT_EQ(physics.bodyOf(*balloon)->type(), engine::BodyType::Dynamic);
      }
    }
  }
  EXPECT_EQ(seen.size(), 36);
}

TEST_F(BalloonsTest, ReleasesStopAtOneHundredAndTwentyAndResumeBelowIt) {
  for (int i = 0; i < 10; ++i) balloons->release();
  EXPECT_EQ(balloons->count(), 120);
  balloons->release();
  EXPECT_EQ(balloons->count(), 120);
  // Balloons still to come count towards the limit. Otherwise releases in quick succession would
  // pass it before anything was shown.
  EXPECT_EQ(balloons->pendingSpawns(), 120);

  run(kAllSpawnedMs);
  EXPECT_EQ(balloons->balloons().size(), 120);
  tapFrontBalloon();
  EXPECT_EQ(balloons->count(), 119);
  balloons->release();  // one below the limit lets a whole release through
  // The limit is tested before a release, not for each balloon: 119 is below 120, so twelve more
  // are let in and the count reaches 131. The next release then finds 131 and adds nothing.
  EXPECT_EQ(balloons->count(), 131);
  balloons->release();
  EXPECT_EQ(balloons->count(), 131);
  run(kAllSpawnedMs);
  EXPECT_EQ(balloons->balloons().size(), 131);
}

TEST_F(BalloonsTest, ATapPopsTheBalloonWithASoundAsLoudAsItIsBig) {
  balloons->release();
  balloons->release();
  run(kAllSpawnedMs);
  for (int popped = 1; popped <= 24; ++popped) {
    const auto balloon = tapFrontBalloon();
    const float size = balloon->xScale;
    SCOPED_TRACE("balloon of size " + std::to_string(size));
    EXPECT_TRUE(balloon->isRemoved());
    EXPECT_FALSE(balloon->hasTouchListeners());
    EXPECT_EQ(physics.bodyOf(*balloon), nullptr);
    EXPECT_EQ(balloons->count(), 24 - popped);
    // A balloon of size 0.8 pops at volume 0.4. The registry's stored volume is checked here, the
    // playing channel's below.
    EXPECT_DOUBLE_EQ(context.sounds->volumes.at("pop"), 0.5 * size);
    const std::vector<float> volumes = popVolumes();
    // Earlier pops may still be sounding at other volumes, so one matching channel is enough.
    EXPECT_NE(std::find(volumes.begin(), volumes.end(), static_cast<float>(0.5 * size)), volumes.end());
  }
  EXPECT_EQ(balloons->spawnedCount(), 24);  // popped entries stay, marked gone
  // The balloons took all 24 taps, and none reached the sheet behind.
  EXPECT_EQ(touchesBehind, 0);
}

TEST_F(BalloonsTest, APopLeavesABurstWithAStaticBodyForThirtyMilliseconds) {
  balloons->release();
  run(kAllSpawnedMs);
  const auto balloon = balloons->balloons().back();
  balloon->toFront();
  // Saved before the press, because the burst has to appear where the balloon stood.
  const Point at{balloon->x, balloon->y};
  press(at);
  ASSERT_EQ(layerChildren(), 12);  // eleven balloons and the burst
  const auto burst = std::dynamic_pointer_cast<engine::Image>(layers.balloonLayer->children().back());
  ASSERT_NE(burst, nullptr);
  EXPECT_TRUE(burst->loaded());
  EXPECT_EQ(burst->width(), 125);
  EXPECT_EQ(burst->height(), 118);
  EXPECT_FLOAT_EQ(burst->xScale, balloon->xScale);
  EXPECT_FLOAT_EQ(burst->yScale, balloon->xScale);
  EXPECT_FLOAT_EQ(burst->x, at.x);
  EXPECT_FLOAT_EQ(burst->y, at.y);
  ASSERT_NE(physics.bodyOf(*burst), nullptr);
  EXPECT_EQ(physics.bodyOf(*burst)->type(), engine::BodyType::Static);

  // With these two frames the burst has outlived its 30 ms, so both the picture and its body must
  // be gone.
  run(2 * kFrameMs);  // 33 ms
  EXPECT_TRUE(burst->isRemoved());
  EXPECT_EQ(physics.bodyOf(*burst), nullptr);
  EXPECT_EQ(layerChildren(), 11);
}

TEST_F(BalloonsTest, TheBurstShovesANeighbourThatTheBalloonDidNotTouch) {
  balloons->release();
  run(kAllSpawnedMs);
  // Two balloons alone and still, side by side with a gap narrower than the burst's growth.
  physics.setGravity({0, 0});  // until the wind's next change, 500 ms on
  auto shown = balloons->balloons();
  for (size_t i = 0; i < shown.size(); ++i) {
    // Parks them 300 points apart so that none touches another. This is past the bar's end, where
    // balloons are taken away, so the two under test are moved back before any frame runs.
    shown[i]->x = 3000 + 300 * static_cast<float>(i);
    physics.bodyOf(*shown[i])->setVelocity({0, 0});
  }
  const auto& popped = shown[0];
  const auto& neighbour = shown[1];
  // 35 is half a balloon's 70-point width, so this is the distance between centres at which the
  // two just touch.
  const float touching = 35 * (popped->xScale + neighbour->xScale);
  // With both at size 1, touching is 70 and the gap 3.5, so the neighbour stands at x = 233.5. The
  // burst reaches 7 points further than the balloon did and so overlaps the neighbour by 3.5.
  const float gap = 35 * popped->xScale * 0.1f;  // half the burst's extra radius
  popped->toFront();
  popped->x = 160;
  popped->y = 200;
  neighbour->x = 160 + touching + gap;
  neighbour->y = 200;
  run(3 * kFrameMs);
  // Shows that the pair is at rest first, so any later movement comes from the burst.
  ASSERT_FLOAT_EQ(neighbour->x, 160 + touching + gap);  // nothing moves it yet

  tap({160, 200});
  run(3 * kFrameMs);
  EXPECT_TRUE(popped->isRemoved());
  EXPECT_GT(neighbour->x, 160 + touching + gap + 0.5f * gap);
  // Both centres are at the same height, so the shove is purely sideways.
  EXPECT_NEAR(neighbour->y, 200, 0.01f);
}

TEST_F(BalloonsTest, TheWindTurnsEverySecondTenTimesAndThenStays) {
  balloons->release();
  // Changes fall on whole seconds, so the samples at 1500, 2500 and so on each see the result of
  // exactly one more change. The tenth change is seen at 10500 ms, and the last two samples must
  // repeat it.
  run(500);  // look half-way between changes
  std::vector<float> sideways;
  for (int second = 1; second <= 12; ++second) {
    run(1000);
    sideways.push_back(physics.gravity().x);
    EXPECT_FLOAT_EQ(physics.gravity().y, -1);
  }
  for (int change = 0; change < 10; ++change) {
    SCOPED_TRACE("change " + std::to_string(change + 1));
    const float x = sideways[change];
    const float expectedSign = change % 2 == 0 ? -1.0f : 1.0f;  // the sign starts at 1 and flips first
    // A strength of zero is allowed, and then the sign says nothing.
    EXPECT_TRUE(x == 0 || std::copysign(1.0f, x) == expectedSign) << x;
    EXPECT_LE(std::abs(x), 1.0f);
    EXPECT_NEAR(x * 10, std::round(x * 10), 1e-4);
  }
  EXPECT_EQ(sideways[10], sideways[9]);
  EXPECT_EQ(sideways[11], sideways[9]);
}

TEST_F(BalloonsTest, AnotherReleaseStartsTheWindAgain) {
  balloons->release();
  run(500);
  balloons->release();
  run(700);  // 1200 ms after the first release, 700 after the second
  // The first release's change was due at 1000 ms. The pull is still the starting one, so the
  // second release must have cancelled that timer.
  EXPECT_FLOAT_EQ(physics.gravity().x, 0.1f);
  run(400);
  // 1100 ms after the second release its first change has happened. That change is zero or to the
  // left, so it cannot be 0.1 again.
  EXPECT_NE(physics.gravity().x, 0.1f);
}

TEST_F(BalloonsTest, BalloonsThatReachTheCeilingAreTakenAway) {
  balloons->release();
  run(3000);
  EXPECT_EQ(balloons->count(), 12);
  run(12000);
  EXPECT_EQ(balloons->count(), 0);
  EXPECT_TRUE(balloons->balloons().empty());
  // Entries of balloons taken by the ceiling stay in the list, as popped ones do, while count()
  // drops to zero.
  EXPECT_EQ(balloons->spawnedCount(), 12);
  EXPECT_EQ(layerChildren(), 0);
  EXPECT_EQ(physics.bodyCount(), 1);  // the bar alone
  balloons->release();                // the count is free again
  EXPECT_EQ(balloons->count(), 12);
}

// A balloon that leaves the world where the bar cannot take it (flung past either end of the
// bar, or far down) is taken away too; one still inside stays.
TEST_F(BalloonsTest, BalloonsThatLeaveTheWorldAreTakenAway) {
  struct Case {
    const char* name;
    Point to;
    bool taken;
  };
  // The bar spans x from -1000 to 1320, so 1500 and -1200 lie beyond its ends, while 700 is off
  // screen but still under it.
  const Case cases[] = {
      {"past the bar's right end", {1500, 200}, true},
      {"past the bar's left end", {-1200, 200}, true},
      {"far below", {160, 3000}, true},
      {"beside the screen, under the bar", {700, 200}, false},
  };
  balloons->release();
  run(kAllSpawnedMs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shown = balloons->balloons();
    ASSERT_FALSE(shown.empty());
    // The balloon taken in the case before has left the list, so the front one is a different
    // balloon each time until the last case.
    const auto balloon = shown.front();
    const int before = balloons->count();
    balloon->x = c.to.x;
    balloon->y = c.to.y;
    run(200);
    EXPECT_EQ(balloon->isRemoved(), c.taken);
    EXPECT_EQ(balloons->count(), c.taken ? before - 1 : before);
    if (!c.taken) balloon->x = 160;
  }
}

TEST_F(BalloonsTest, ClearingRemovesEveryBalloonAndCancelsThoseToCome) {
  balloons->release();
  // About half-way through the spawning, so clear() meets balloons on show and others still
  // pending.
  run(700);
  ASSERT_GT(balloons->balloons().size(), 0);
  ASSERT_GT(balloons->pendingSpawns(), 0);
  // The burst of this pop has had only one frame of its 30 ms when clear() runs, so clear() has to
  // remove it too.
  tap({balloons->balloons().back()->x, balloons->balloons().back()->y});
  const engine::Point windAtClear = physics.gravity();

  balloons->clear();
  EXPECT_EQ(balloons->count(), 0);
  EXPECT_EQ(balloons->pendingSpawns(), 0);
  EXPECT_EQ(balloons->spawnedCount(), 0);
  EXPECT_EQ(layerChildren(), 0);
  EXPECT_EQ(physics.bodyCount(), 1);
  // Long enough for any spawn, burst or wind timer left running to show itself.
  run(3000);
  EXPECT_EQ(layerChildren(), 0);
  EXPECT_EQ(physics.gravity().x, windAtClear.x);  // the wind stopped
  balloons->release();
  EXPECT_EQ(balloons->count(), 12);
}

TEST_F(BalloonsTest, DestroyingThemCancelsEverythingAndTakesTheBarAway) {
  balloons->release();
  run(700);
  // Keeps the bar alive past the reset, so that its removal can be checked.
  auto bar = balloons->ceiling();
  balloons.reset();
  EXPECT_TRUE(bar->isRemoved());
  EXPECT_EQ(layerChildren(), 0);
  run(3000);  // the world runs on; nothing of the balloons comes back
  EXPECT_EQ(layerChildren(), 0);
  // Zero here, against one after clear(): the destructor also takes the bar's body.
  EXPECT_EQ(physics.bodyCount(), 0);
}

// Runs on a screen taller in proportion than the canvas, where some of the visible area lies below
// the canvas's bottom edge.
class TallScreenBalloonsTest : public BalloonsTest {
 protected:
  TallScreenBalloonsTest() : BalloonsTest({640, 1136}) {}
};

TEST_F(TallScreenBalloonsTest, BalloonsStartBelowTheLowerVisibleEdge) {
  const double band = context.metrics.band();
  // Without a band the ranges below would be the ordinary ones and the test would prove nothing.
  ASSERT_GT(band, 0);
  balloons->release();
  // Carries on across frames, so each balloon is looked at once, on the frame it appears. This
  // works because new ones join at the end and none leaves this early.
  size_t looked = 0;
  while (engine->clock().millis() < kAllSpawnedMs) {
    engine->frame();
    const auto shown = balloons->balloons();
    for (; looked < shown.size(); ++looked) {
      // The ordinary starting range of 515 to 600 moved down by the band, with a point of slack at
      // either end.
      EXPECT_GE(shown[looked]->y, 515 + band - 1);
      EXPECT_LE(shown[looked]->y, 600 + band + 1);
    }
  }
  EXPECT_EQ(looked, 12);
}

}  // namespace
