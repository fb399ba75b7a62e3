// Animations on a virtual clock that the tests move by hand, one "frame" per update().
#include "engine/transitions.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/clock.h"
#include "engine/group.h"
#include "engine/shapes.h"

namespace engine {
namespace {

// Checks how animations start, step, pause and end by moving a virtual clock and comparing
// properties with values worked out by hand. Tests create animations on transitions_ and then call
// run(), which advances clock_ before each update, so time passes only when a test says so. Unless
// a test sets its own start values, box_ begins at x 10 and y 20, and the expected numbers follow
// from that. Callbacks run inside update(), and several tests pause or cancel from there.
class TransitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box_->x = 10;
    box_->y = 20;
    // The removal tests need the box to have a parent: they take out the box or root_ and expect
    // its animations to end.
    root_->insert(box_);
  }

  // Moves the clock in steps of `stepMs` and steps the animations after each.
  void run(double ms, double stepMs = 10) {
    // The 1e-9 slack keeps rounding in the summed steps from adding one step more. A time that is
    // no multiple of the step is rounded up: run(25) moves the clock 30 ms.
    for (double passed = 0; passed + 1e-9 < ms; passed += stepMs) {
      clock_.advance(stepMs);
      transitions_.update();
    }
  }

  Clock clock_ = Clock::makeVirtual(0);
  // Built from clock_, so it has to stay declared after it: members are initialised in declaration
  // order.
  Transitions transitions_{clock_};
  GroupPtr root_ = Group::create();
  std::shared_ptr<Rect> box_ = std::make_shared<Rect>(40, 30);
};

// The start and end values are ones where start + (end - start) * 1 rounds away from the end.
TEST_F(TransitionsTest, EveryEasingReachesTheEndValuesExactly) {
  constexpr std::string_view kNames[] = {"linear", "inOutQuad", "outCubic", "inQuart", "outInQuint",
                                         "inOutSine", "inExpo", "outCirc", "inOutBack",
                                         "outElastic", "inOutBounce"};
  for (std::string_view name : kNames) {
    SCOPED_TRACE(name);
    box_->x = 440.649048f;
    box_->rotation = -165.955994f;
    box_->alpha = 0.3f;
    double value = 0;
    // 333 ms in 10 ms steps never lands on the end exactly: the last step overshoots it.
    const TweenOptions options{.time = 333, .easing = easingByName(name)};
    transitions_.to(box_, Tween{.x = 0.865114808f, .rotation = 0.994369686f, .alpha = 1}, options);
    transitions_.value(-165.955994, 0.994369686, [&](double v) { value = v; }, options);
    run(340);
    EXPECT_EQ(box_->x, 0.865114808f);
    EXPECT_EQ(box_->rotation, 0.994369686f);
    EXPECT_EQ(box_->alpha, 1);
    EXPECT_EQ(value, 0.994369686);
  }
}

TEST_F(TransitionsTest, LinearMovesInProportionAndLeavesUnsetPropertiesAlone) {
  transitions_.to(box_, Tween{.x = 110, .xScale = 3}, {.time = 100});
  // Halfway, x is 10 + 100 * 0.5 = 60, and the scale on its way from 1 to 3 is 2.
  run(50);
  EXPECT_FLOAT_EQ(box_->x, 60);
  EXPECT_FLOAT_EQ(box_->xScale, 2);
  EXPECT_FLOAT_EQ(box_->y, 20);
  EXPECT_FLOAT_EQ(box_->yScale, 1);
}

TEST_F(TransitionsTest, StartValuesAreTakenAfterTheDelay) {
  int started = 0;
  transitions_.to(box_, Tween{.x = 100}, {.time = 100, .delay = 100, .onStart = [&] { ++started; }});
  run(50);
  box_->x = 50;  // moved by someone else while the animation waits
  run(50);
  EXPECT_EQ(started, 1);
  EXPECT_FLOAT_EQ(box_->x, 50);
  // Halfway from 50 to 100 is 75; a start value read at creation would give 55 here.
  run(50);
  EXPECT_FLOAT_EQ(box_->x, 75) << "the animation started from where the object was at creation";
  run(100);
  EXPECT_EQ(started, 1);
  EXPECT_FLOAT_EQ(box_->x, 100);
}

TEST_F(TransitionsTest, DeltaAddsToTheStartValues) {
  transitions_.to(box_, Tween{.x = 5, .y = -20}, {.time = 100, .delta = true});
  run(100);
  EXPECT_FLOAT_EQ(box_->x, 15);
  EXPECT_FLOAT_EQ(box_->y, 0);
}

TEST_F(TransitionsTest, FromJumpsToTheGivenValuesAndComesBack) {
  // The given values are written at once, before any update, and the current ones become the goal:
  // y goes from 200 back to 20, so it is 110 halfway.
  transitions_.from(box_, Tween{.y = 200, .alpha = 0}, {.time = 100});
  EXPECT_FLOAT_EQ(box_->y, 200);
  EXPECT_FLOAT_EQ(box_->alpha, 0);
  run(50);
  EXPECT_FLOAT_EQ(box_->y, 110);
  run(50);
  EXPECT_FLOAT_EQ(box_->y, 20);
  EXPECT_FLOAT_EQ(box_->alpha, 1);
}

TEST_F(TransitionsTest, SizeIsAnimatedThroughTheObjectsOwnSize) {
  transitions_.to(box_, Tween{.width = 140}, {.time = 100});
  run(100);
  EXPECT_FLOAT_EQ(box_->width(), 140);
  EXPECT_FLOAT_EQ(box_->height(), 30);
}

TEST_F(TransitionsTest, CompletionIsCalledOnceAfterTheLastStep) {
  std::vector<float> seen;
  // The callback records x as it finds it, so a single 50 shows that the end value was written
  // first and that the seven updates after 30 ms did not call it again.
  const TransitionHandle handle =
      transitions_.to(box_, Tween{.x = 50}, {.time = 30, .onComplete = [&] { seen.push_back(box_->x); }});
  run(100);
  EXPECT_EQ(seen, (std::vector<float>{50}));
  EXPECT_FALSE(transitions_.isActive(handle));
}

TEST_F(TransitionsTest, ZeroTimeEndsAtTheNextUpdate) {
  bool done = false;
  transitions_.to(box_, Tween{.x = 99}, {.time = 0, .onComplete = [&] { done = true; }});
  // The clock has not moved since creation; an update at that same time must be enough to end it.
  transitions_.update();
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(box_->x, 99);
}

TEST_F(TransitionsTest, CancellingFromInsideACompletionIsSafeAndIdempotent) {
  TransitionHandle first = 0, second = 0;
  // The handles are captured by reference because to() returns them only after the callback is
  // made. Both animations are due at 20 ms. The first completes while the second is still active,
  // with y at 260 from the step at 10 ms, so the cancel can still stop it.
  first = transitions_.to(box_, Tween{.x = 50}, {.time = 20, .onComplete = [&] {
    EXPECT_FALSE(transitions_.cancel(first)) << "an ended animation reported as cancelled";
    EXPECT_TRUE(transitions_.cancel(second));
    EXPECT_FALSE(transitions_.cancel(second));
  }});
  second = transitions_.to(box_, Tween{.y = 500}, {.time = 20});
  run(50);
  EXPECT_FLOAT_EQ(box_->x, 50);
  EXPECT_LT(box_->y, 500) << "the cancelled animation still reached its end";
}

TEST_F(TransitionsTest, CancellingFromInsideItsOwnStepEndsItWithoutCompletion) {
  bool completed = false;
  TransitionHandle handle = 0;
  std::vector<double> steps;
  TweenOptions options{.time = 50, .onComplete = [&] { completed = true; }};
  handle = transitions_.value(0, 1, [&](double v) {
    steps.push_back(v);
    // The value reaches 1 only in the last step, at 50 ms, so this cancel falls between that step
    // and the completion, and has to prevent the latter.
    if (v >= 1) transitions_.cancel(handle);
  }, options);
  run(100);
  EXPECT_EQ(steps.back(), 1);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(transitions_.isActive(handle));
}

TEST_F(TransitionsTest, CancellingEverythingFromACompletionStopsTheOthers) {
  // Ends at the first update, so cancelAll() runs while update() is still under way and the other
  // animation has 90 ms left.
  transitions_.to(box_, Tween{.x = 50}, {.time = 10, .onComplete = [&] { transitions_.cancelAll(); }});
  const TransitionHandle other = transitions_.to(box_, Tween{.y = 400}, {.time = 100});
  run(100);
  EXPECT_FALSE(transitions_.isActive(other));
  EXPECT_LT(box_->y, 400);
}

TEST_F(TransitionsTest, ARemovedObjectsAnimationEndsSilently) {
  bool completed = false;
  const TransitionHandle handle =
      transitions_.to(box_, Tween{.x = 100}, {.time = 100, .onComplete = [&] { completed = true; }});
  run(50);
  box_->removeSelf();
  run(100);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(transitions_.isActive(handle));
  EXPECT_FLOAT_EQ(box_->x, 55);
}

TEST_F(TransitionsTest, AValueAnimationEndsSilentlyWithItsOwnersGroup) {
  bool completed = false;
  std::vector<double> steps;
  TweenOptions options{.time = 100, .onComplete = [&] { completed = true; }};
  // A value animation moves no object, so the last argument names box_ as the owner whose removal
  // ends it.
  transitions_.value(0, 10, [&](double v) { steps.push_back(v); }, options, box_);
  run(30);
  root_->removeSelf();  // removing the parent removes the owner too
  run(100);
  // One call for each update at 10, 20 and 30 ms, none at creation and none after the removal.
  EXPECT_EQ(steps.size(), 3u);
  EXPECT_FALSE(completed);
}

TEST_F(TransitionsTest, PauseAndResumeShiftTheEndByThePause) {
  const TransitionHandle handle = transitions_.to(box_, Tween{.x = 110}, {.time = 100});
  run(50);
  EXPECT_TRUE(transitions_.pause(handle));
  EXPECT_FALSE(transitions_.pause(handle));
  run(200);
  EXPECT_FLOAT_EQ(box_->x, 60);
  // Paused at 50 ms and resumed at 250, the animation now ends at 300 instead of 100: x is 100 at
  // 290 ms and 110 at 300.
  EXPECT_TRUE(transitions_.resume(handle));
  EXPECT_FALSE(transitions_.resume(handle));
  run(40);
  EXPECT_FLOAT_EQ(box_->x, 100);
  run(10);
  EXPECT_FLOAT_EQ(box_->x, 110);
  EXPECT_FALSE(transitions_.isActive(handle));
}

TEST_F(TransitionsTest, PausingDuringTheDelayHoldsTheStart) {
  transitions_.to(box_, Tween{.x = 110}, {.time = 100, .delay = 50});
  transitions_.pause(box_.get());
  run(500);
  EXPECT_FLOAT_EQ(box_->x, 10);
  transitions_.resume(box_.get());
  // The delay stood still during the pause, so 50 of these 100 ms finish it and the other 50 bring
  // x to 10 + 100 * 0.5 = 60.
  run(100);
  EXPECT_FLOAT_EQ(box_->x, 60);
}

TEST_F(TransitionsTest, PausingFromOnStartHoldsTheFirstStep) {
  TransitionHandle handle = 0;
  handle = transitions_.to(box_, Tween{.x = 110}, {.time = 100, .onStart = [&] { transitions_.pause(handle); }});
  run(50);
  EXPECT_FLOAT_EQ(box_->x, 10);
  // It began at 0 and ran 10 ms before its start callback paused it.
  transitions_.resume(handle);
  run(50);
  // Those 10 ms count: 60 of 100 ms have passed, so x is 10 + 60 = 70.
  EXPECT_FLOAT_EQ(box_->x, 70);
}

TEST_F(TransitionsTest, CancelByObjectStopsOnlyThatObjectsAnimations) {
  auto other = std::make_shared<Rect>(5, 5);
  root_->insert(other);
  transitions_.to(box_, Tween{.x = 100}, {.time = 100});
  transitions_.to(box_, Tween{.y = 100}, {.time = 100});
  const TransitionHandle kept = transitions_.to(other, Tween{.x = 100}, {.time = 100});
  run(50);
  // Both animations are halfway, at x = 10 + 45 and y = 20 + 40, and must stay there.
  transitions_.cancel(box_.get());
  run(100);
  EXPECT_FLOAT_EQ(box_->x, 55);
  EXPECT_FLOAT_EQ(box_->y, 60);
  EXPECT_FLOAT_EQ(other->x, 100);
  // Inactive because it ran to its end at 100 ms, which the x of 100 confirms, not because it was
  // cancelled.
  EXPECT_FALSE(transitions_.isActive(kept));
}

TEST_F(TransitionsTest, NoObjectGivesNoHandle) {
  EXPECT_EQ(transitions_.to(nullptr, Tween{.x = 1}), 0u);
  EXPECT_EQ(transitions_.from(nullptr, Tween{.x = 1}), 0u);
  // The typed zero selects the overload for handles; a bare 0 could also convert to a null object
  // pointer.
  EXPECT_FALSE(transitions_.cancel(TransitionHandle{0}));
}

}  // namespace
}  // namespace engine
