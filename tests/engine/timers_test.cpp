// Timers on a virtual clock that the tests move by hand, one "frame" per update().
#include "engine/timers.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/clock.h"

namespace engine {
namespace {

// Timers take the time from a virtual clock that stands still until a test advances it, so firings
// land on exact times and can be compared without a tolerance. run() alternates a clock step with
// an update, and callbacks from record() append the time of each firing to fired_, which the
// assertions read. The tests go through delays, repeats, cancelling, ordering and pausing, with
// emphasis on callbacks that change the timers while an update is still firing them. The last two
// tests check the clock itself.
class TimersTest : public ::testing::Test {
 protected:
  // Moves the clock in steps of `stepMs` and fires what is due after each step.
  void run(double ms, double stepMs = 10) {
    // The small margin keeps rounding from adding a step. Steps are not shortened to fit: run(15)
    // would move the clock by 20.
    for (double passed = 0; passed + 1e-9 < ms; passed += stepMs) {
      clock_.advance(stepMs);
      timers_.update();
    }
  }

  // A callback that records the clock time of every firing.
  Timers::Callback record() {
    return [this](const TimerEvent& e) { fired_.push_back(e.time); };
  }

  // Members are built in order of declaration, so the clock has to stand before the timers that
  // are constructed from it.
  Clock clock_ = Clock::makeVirtual(0);
  Timers timers_{clock_};
  std::vector<double> fired_;
};

TEST_F(TimersTest, OneShotFiresOnceWhenItsDelayHasPassed) {
  const TimerHandle handle = timers_.performWithDelay(100, record());
  run(90);
  EXPECT_TRUE(fired_.empty());
  EXPECT_DOUBLE_EQ(timers_.remaining(handle), 10);
  // This runs on to 140, so it also shows that nothing fires after 100.
  run(50);
  EXPECT_EQ(fired_, (std::vector<double>{100}));
  EXPECT_FALSE(timers_.isActive(handle));
}

TEST_F(TimersTest, RepeatingTimerOfThreeCountsFiresThreeTimesThenStops) {
  std::vector<int> counts;
  const TimerHandle handle = timers_.performWithDelay(
      100, [&](const TimerEvent& e) { counts.push_back(e.count); fired_.push_back(e.time); }, 3);
  run(1000);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(fired_, (std::vector<double>{100, 200, 300}));
  EXPECT_FALSE(timers_.isActive(handle));
}

TEST_F(TimersTest, ForeverRepeatsUntilCancelled) {
  // A count of -1 has to behave like kForever. Both passes share the fixture, so the first timer
  // must be cancelled or it would add firings to the second.
  for (int iterations : {Timers::kForever, -1}) {
    SCOPED_TRACE(iterations);
    fired_.clear();
    const TimerHandle handle = timers_.performWithDelay(50, record(), iterations);
    run(500);
    EXPECT_EQ(fired_.size(), 10u);
    EXPECT_TRUE(timers_.cancel(handle));
    run(500);
    EXPECT_EQ(fired_.size(), 10u);
  }
}

TEST_F(TimersTest, ZeroDelayFiresAtTheNextUpdateAndAtMostOnceAFrame) {
  timers_.performWithDelay(0, record(), 3);
  timers_.update();  // the clock has not moved: still the frame that made it
  EXPECT_EQ(fired_.size(), 1u);
  // With the clock still, further updates belong to the same frame. Without that rule a zero delay
  // would use up its three counts at once.
  timers_.update();
  timers_.update();
  EXPECT_EQ(fired_.size(), 1u) << "a repeating timer fired twice in one frame";
  run(20);
  EXPECT_EQ(fired_.size(), 3u);
}

TEST_F(TimersTest, ABigJumpOfTheClockFiresOnceAndKeepsTheRest) {
  timers_.performWithDelay(10, record(), 5);
  // One step of 100 spans ten periods but gives a single firing. The missed periods are not made
  // up in that update, and the four firings left come one per update in the next 40 ms.
  run(100, 100);
  EXPECT_EQ(fired_.size(), 1u);
  run(40);
  EXPECT_EQ(fired_.size(), 5u);
}

TEST_F(TimersTest, CancellingFromInsideItsOwnCallbackStopsIt) {
  // The handle is declared first and captured by reference because its value is known only after
  // the call returns. The callback runs later, from update(), and then reads the assigned value.
  TimerHandle handle = 0;
  int calls = 0;
  handle = timers_.performWithDelay(10, [&](const TimerEvent&) {
    ++calls;
    // An endless timer still counts as active while its callback runs, so the first cancel
    // succeeds and the second finds nothing left.
    EXPECT_TRUE(timers_.cancel(handle));
    EXPECT_FALSE(timers_.cancel(handle)) << "cancel is not idempotent";
  }, Timers::kForever);
  run(100);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(timers_.isActive(handle));
}

TEST_F(TimersTest, CancellingFromTheLastFiringIsHarmless) {
  TimerHandle handle = 0;
  handle = timers_.performWithDelay(10, [&](const TimerEvent&) {
    // A one-shot timer has already ended when its callback runs, so its handle is refused like an
    // unknown one.
    EXPECT_FALSE(timers_.cancel(handle)) << "an ended timer reported as cancelled";
    EXPECT_FALSE(timers_.pause(handle));
    EXPECT_FALSE(timers_.resume(handle));
  });
  run(30);
}

TEST_F(TimersTest, ACallbackCancellingAnotherDueTimerKeepsItFromFiring) {
  TimerHandle second = 0;
  // Both timers come due in the same update. The first cancels the second before its turn, so
  // being due when the update starts is not enough to fire.
  timers_.performWithDelay(10, [&](const TimerEvent&) { timers_.cancel(second); });
  second = timers_.performWithDelay(10, record());
  run(50);
  EXPECT_TRUE(fired_.empty());
}

TEST_F(TimersTest, ACallbackCancellingEverythingEndsTheFrameCleanly) {
  int calls = 0;
  for (int i = 0; i < 3; ++i) {
    // The callback drops every timer, its own included, while the update is under way. The other
    // two were due as well and must stay silent.
    timers_.performWithDelay(10, [&](const TimerEvent&) { ++calls; timers_.cancelAll(); });
  }
  run(50);
  EXPECT_EQ(calls, 1);
}

TEST_F(TimersTest, TimersDueTogetherFireInOrderOfTheirDueTime) {
  std::vector<int> order;
  timers_.performWithDelay(30, [&](const TimerEvent&) { order.push_back(30); });
  timers_.performWithDelay(10, [&](const TimerEvent&) { order.push_back(10); });
  timers_.performWithDelay(20, [&](const TimerEvent&) { order.push_back(20); });
  // A single step of 40 makes all three due in one update, so the order can come only from the due
  // times and not from the order of adding.
  run(40, 40);
  EXPECT_EQ(order, (std::vector<int>{10, 20, 30}));
}

TEST_F(TimersTest, ATimerAddedByACallbackWaitsForItsOwnDelay) {
  // The inner timer is made at 10 with no delay, so it is due at once, yet it has to wait for the
  // next update, at 20.
  timers_.performWithDelay(10, [&](const TimerEvent&) { timers_.performWithDelay(0, record()); });
  run(10);
  EXPECT_TRUE(fired_.empty()) << "a timer made during firing fired in the same frame";
  run(10);
  EXPECT_EQ(fired_, (std::vector<double>{20}));
}

TEST_F(TimersTest, PauseAndResumeShiftTheDueTimeByThePause) {
  const TimerHandle handle = timers_.performWithDelay(100, record());
  run(40);
  EXPECT_TRUE(timers_.pause(handle));
  EXPECT_FALSE(timers_.pause(handle));
  EXPECT_TRUE(timers_.isPaused(handle));
  run(500);
  EXPECT_TRUE(fired_.empty());
  // 40 of the 100 ms had passed at the pause, and the 60 left stay fixed while the clock runs on
  // to 540. Resuming there makes the timer due at 600.
  EXPECT_DOUBLE_EQ(timers_.remaining(handle), 60);
  EXPECT_TRUE(timers_.resume(handle));
  EXPECT_FALSE(timers_.resume(handle));
  run(50);
  EXPECT_TRUE(fired_.empty());
  run(10);
  EXPECT_EQ(fired_, (std::vector<double>{600}));
}

TEST_F(TimersTest, PausingARepeatingTimerFromItsCallbackHoldsTheNextFiring) {
  TimerHandle handle = 0;
  handle = timers_.performWithDelay(10, [&](const TimerEvent& e) {
    fired_.push_back(e.time);
    // The next firing is already planned when the callback runs, so the pause holds a full period
    // of 10. Resumed at 100, the timer fires at 110.
    timers_.pause(handle);
  }, 3);
  run(100);
  EXPECT_EQ(fired_, (std::vector<double>{10}));
  EXPECT_DOUBLE_EQ(timers_.remaining(handle), 10);
  timers_.resume(handle);
  run(10);
  EXPECT_EQ(fired_, (std::vector<double>{10, 110})) << "the pause did not carry the time left";
}

TEST_F(TimersTest, UnknownHandlesAreIgnored) {
  for (TimerHandle handle : {TimerHandle{0}, TimerHandle{12345}}) {
    EXPECT_FALSE(timers_.cancel(handle));
    EXPECT_FALSE(timers_.pause(handle));
    EXPECT_FALSE(timers_.resume(handle));
    EXPECT_FALSE(timers_.isActive(handle));
    // 0 is also the answer for a handle that is not known, so isActive() is what tells the two
    // apart.
    EXPECT_EQ(timers_.remaining(handle), 0);
  }
}

TEST(ClockTest, VirtualClockMovesOnlyForwardAndOnlyWhenTold) {
  // The start lies half a second past a whole second, so advancing by 600 ms carries epochSeconds
  // over to the next one. The negative step that follows has to change nothing.
  Clock clock = Clock::makeVirtual(1'700'000'000'500);
  EXPECT_TRUE(clock.isVirtual());
  EXPECT_EQ(clock.millis(), 0);
  EXPECT_EQ(clock.epochSeconds(), 1'700'000'000);
  clock.advance(600);
  clock.advance(-5000);
  EXPECT_EQ(clock.millis(), 600);
  EXPECT_EQ(clock.epochMillis(), 1'700'000'001'100);
  EXPECT_EQ(clock.epochSeconds(), 1'700'000'001);
}

TEST(ClockTest, RealClockIgnoresAdvance) {
  Clock clock = Clock::makeReal();
  EXPECT_FALSE(clock.isVirtual());
  clock.advance(1'000'000);
  // An advance that took effect would put the clock at a million or more. The bound leaves 100
  // seconds for real time to pass.
  EXPECT_LT(clock.millis(), 100'000);
}

}  // namespace
}  // namespace engine
