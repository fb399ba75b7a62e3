// App-wide named events, keys, system and frame events: first on their own, then as the
// engine's frame delivers them.
#include "engine/events.h"

#include "engine/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"

namespace engine {
namespace {

// Dispatch calls its listeners before it returns, so the calls can be checked straight after. Both
// "score" listeners get the same payload in the order they were added, giving a 3 and then b 3.
TEST(EventsTest, DispatchReachesEveryListenerOfThatNameInOrder) {
  Events events;
  std::vector<std::pair<char, int>> calls;
  events.addListener("score", [&](const Json& p) { calls.emplace_back('a', p["n"].get<int>()); });
  events.addListener("score", [&](const Json& p) { calls.emplace_back('b', p["n"].get<int>()); });
  events.addListener("other", [&](const Json&) { calls.emplace_back('o', 0); });
  events.dispatch("score", Json{{"n", 3}});
  // A name without listeners is allowed and leaves the recorded calls as they were.
  events.dispatch("nobody listens", Json{{"n", 4}});
  EXPECT_EQ(calls, (std::vector<std::pair<char, int>>{{'a', 3}, {'b', 3}}));
}

// Posting only queues. One deliverPosted() hands out what was waiting when it began, so a listener
// that posts again cannot keep a single delivery going forever.
TEST(EventsTest, PostedEventsWaitForDeliveryAndPostsDuringDeliveryWaitAgain) {
  Events events;
  std::vector<int> seen;
  events.addListener("tick", [&](const Json& p) {
    seen.push_back(p["n"].get<int>());
    // Only n = 1 posts again. The first delivery therefore sees 1 and leaves one event pending;
    // the second sees 2 and leaves none.
    if (p["n"] == 1) events.post("tick", Json{{"n", 2}});
  });
  events.post("tick", Json{{"n", 1}});
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(events.pendingCount(), 1u);
  events.deliverPosted();
  EXPECT_EQ(seen, (std::vector<int>{1}));
  EXPECT_EQ(events.pendingCount(), 1u);
  events.deliverPosted();
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(events.pendingCount(), 0u);
}

TEST(EventsTest, AListenerRemovedDuringDeliveryIsNotCalled) {
  Events events;
  std::vector<std::string> calls;
  // Declared before the first listener because that listener captures it by reference. The real id
  // is stored further down, before dispatch reads it.
  ListenerId second = 0;
  events.addListener("go", [&](const Json&) {
    calls.push_back("first");
    events.removeListener(second);
  });
  second = events.addListener("go", [&](const Json&) { calls.push_back("second"); });
  events.dispatch("go");
  // The second dispatch shows that the removal lasts and that the first listener survives having
  // changed the list while it was being walked.
  events.dispatch("go");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

TEST(EventsTest, AListenerAddedDuringDeliveryWaitsForTheNextEvent) {
  Events events;
  int late = 0;
  events.addListener("go", [&](const Json&) {
    // Every "go" adds one more listener. The first dispatch adds one that stays silent; the second
    // calls that one and adds another that waits in turn, so late is 1 and not 2.
    events.addListener("go", [&](const Json&) { ++late; });
  });
  events.dispatch("go");
  EXPECT_EQ(late, 0);
  events.dispatch("go");
  EXPECT_EQ(late, 1);
}

TEST(EventsTest, AListenerMayRemoveItself) {
  Events events;
  int calls = 0;
  ListenerId self = 0;
  // The id is known only once addListener returns, so the callback reads self through the
  // reference when it runs. It then removes the very listener being called, which must not upset
  // the delivery.
  self = events.addListener("once", [&](const Json&) {
    ++calls;
    events.removeListener(self);
  });
  events.dispatch("once");
  events.dispatch("once");
  EXPECT_EQ(calls, 1);
}

TEST(EventsTest, KeysGoNewestFirstUntilOneHandlesThem) {
  Events events;
  std::vector<std::string> calls;
  // Returning true ends the walk, so as the oldest listener this one sees a key only when every
  // newer one has declined it.
  events.addKeyListener([&](const KeyEvent& k) { calls.push_back("old " + k.keyName); return true; });
  events.addKeyListener([&](const KeyEvent& k) { calls.push_back("middle " + k.keyName); return k.keyName == "back"; });
  const ListenerId newest = events.addKeyListener([&](const KeyEvent&) { calls.push_back("new"); return false; });
  // The newest listener declines, the middle one takes "back", and the oldest is never asked.
  EXPECT_TRUE(events.dispatchKey({"back", "down"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"new", "middle back"}));
  calls.clear();
  events.removeListener(newest);
  // With the newest gone, the middle listener declines "a" and the oldest takes it, which is why
  // the result is still true.
  EXPECT_TRUE(events.dispatchKey({"a", "down"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"middle a", "old a"}));
}

TEST(EventsTest, AnUnhandledKeyReportsFalse) {
  Events events;
  EXPECT_FALSE(events.dispatchKey({"back", "down"}));
  events.addKeyListener([](const KeyEvent&) { return false; });
  EXPECT_FALSE(events.dispatchKey({"back", "down"}));
}

TEST(EventsTest, RemovingAListenerOfEachKindStopsIt) {
  Events events;
  int named = 0, keys = 0, system = 0, frames = 0;
  // One removeListener serves all four kinds and is given nothing but the id, so an id has to be
  // enough to find its listener whatever kind it is.
  const ListenerId ids[] = {
      events.addListener("x", [&](const Json&) { ++named; }),
      events.addKeyListener([&](const KeyEvent&) { ++keys; return false; }),
      events.addSystemListener([&](SystemEvent) { ++system; }),
      events.addFrameListener([&](const FrameEvent&) { ++frames; }),
  };
  auto fireAll = [&] {
    events.dispatch("x");
    events.dispatchKey({"a", "down"});
    events.dispatchSystem(SystemEvent::ApplicationSuspend);
    events.dispatchFrame({});
  };
  fireAll();
  for (ListenerId id : ids) events.removeListener(id);
  events.removeListener(999);  // unknown: ignored
  fireAll();
  // The first round counts one call of each kind, 4 in all. A listener that outlived its removal
  // would push the sum above 4 in the second round.
  EXPECT_EQ(named + keys + system + frames, 4);
}

TEST(EventsTest, SystemEventsHaveTheirPlatformNames) {
  const std::pair<SystemEvent, std::string> kNames[] = {
      {SystemEvent::ApplicationStart, "applicationStart"},
      {SystemEvent::ApplicationSuspend, "applicationSuspend"},
      {SystemEvent::ApplicationResume, "applicationResume"},
      {SystemEvent::ApplicationExit, "applicationExit"},
  };
  for (const auto& [event, name] : kNames) EXPECT_EQ(systemEventName(event), name);
}

using EngineEventsTest = engine_logic_test::EngineTest;

TEST_F(EngineEventsTest, PostedEventsAreDeliveredAtTheNextFrame) {
  std::vector<int> frames;
  // Recording frameCount() inside the listener shows which frame delivered the event. The first
  // delivery reads 1, so the count has already gone up by then.
  engine().events().addListener("hello", [&](const Json&) { frames.push_back(engine().frameCount()); });
  engine().events().post("hello");
  EXPECT_TRUE(frames.empty());
  engine().frame();
  // Posted from a timer during frame 2: timers run after posted events, so frame 3 delivers it.
  engine().timers().performWithDelay(0, [&](const TimerEvent&) { engine().events().post("hello"); });
  engine().frame();
  EXPECT_EQ(frames, (std::vector<int>{1}));
  engine().frame();
  EXPECT_EQ(frames, (std::vector<int>{1, 3}));
}

TEST_F(EngineEventsTest, QueuedKeysReachListenersAndUnhandledOnesTheHook) {
  std::vector<std::string> handled, unhandled;
  engine().events().addKeyListener([&](const KeyEvent& k) {
    // Returning false passes the key on. With no other listener to take it, "q" ends up at the
    // engine's onUnhandledKey hook, while both phases of "back" stop here.
    if (k.keyName != "back") return false;
    handled.push_back(k.phase);
    return true;
  });
  engine().onUnhandledKey = [&](const KeyEvent& k) { unhandled.push_back(k.keyName + " " + k.phase); };
  engine().queueKey("back", "down");
  engine().queueKey("q", "down");
  engine().queueKey("back", "up");
  // queueKey only stores the key; listeners hear of it inside the next frame, in the order queued.
  EXPECT_TRUE(handled.empty());
  engine().frame();
  EXPECT_EQ(handled, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(unhandled, (std::vector<std::string>{"q down"}));
}

TEST_F(EngineEventsTest, AnOpenAlertHoldsKeysFromTheGameAndBackCancelsIt) {
  std::vector<std::string> reached;
  engine().events().addKeyListener([&](const KeyEvent& k) {
    reached.push_back(k.keyName + " " + k.phase);
    // This listener takes every key, so anything missing from reached was held back before it got
    // here.
    return true;
  });
  std::vector<int> answers;
  engine().native().alerts().show("Leave?", "", {"Yes", "No"}, [&](int b) { answers.push_back(b); });
  for (const char* phase : {"down", "up"}) engine().queueKey("a", phase);
  // Queued after both phases of "a", so the alert is still open when those are handled and
  // swallows them. The press of "back" then closes it in the same frame, with answer 0.
  engine().queueKey("back", "down");
  engine().frame();
  EXPECT_EQ(answers, (std::vector<int>{0}));
  EXPECT_FALSE(engine().native().alerts().isOpen());
  // The release of the back key that closed the alert is not a key press of its own.
  engine().queueKey("back", "up");
  for (const char* phase : {"down", "up"}) engine().queueKey("b", phase);
  engine().frame();
  EXPECT_EQ(reached, (std::vector<std::string>{"b down", "b up"}));
}

TEST_F(EngineEventsTest, SystemEventsAndFramesArriveInTheFrame) {
  std::vector<std::string> seen;
  engine().events().addSystemListener([&](SystemEvent e) { seen.push_back(systemEventName(e)); });
  engine().events().addFrameListener([&](const FrameEvent& f) {
    seen.push_back("frame " + std::to_string(f.frame));
    // A frame event carries the game time, equal to what the clock reads while the event is
    // delivered.
    EXPECT_DOUBLE_EQ(f.time, engine().clock().millis());
  });
  engine().frame();
  engine().queueSystem(SystemEvent::ApplicationSuspend);
  engine().frame();
  engine().frame();
  engine().queueSystem(SystemEvent::ApplicationResume);
  // Four frames run but only 1 and 4 are reported. The suspend takes effect before its own frame
  // would report, the resume does so too, and the numbering goes on through the silent frames.
  engine().frame();
  // No frame event while suspended.
  EXPECT_EQ(seen, (std::vector<std::string>{"frame 1", "applicationSuspend", "applicationResume", "frame 4"}));
}

// Suspended (minimised, in the background), the app stands still as on a phone: no timer
// fires, no transition moves, no frame is drawn or reported and the game's time stands; the
// time of day goes on. Resumed, everything goes on from where it stood.
TEST_F(EngineEventsTest, ASuspendedAppStandsStillAndGoesOnWhereItStood) {
  std::vector<double> fired;
  engine().timers().performWithDelay(1000, [&](const TimerEvent& e) { fired.push_back(e.time); });
  double value = 0;
  engine().transitions().value(0, 100, [&](double v) { value = v; }, TweenOptions{.time = 1000});
  int frames = 0;
  engine().events().addFrameListener([&](const FrameEvent&) { ++frames; });
  engine().runFor(400);
  const double valueBefore = value;
  const double gameTimeBefore = engine().clock().millis();
  const int64_t epochBefore = engine().clock().epochMillis();

  engine().queueSystem(SystemEvent::ApplicationSuspend);
  // Cleared before the suspending frame runs, so the later check for 0 covers that frame as well
  // as the hour after it.
  frames = 0;
  engine().runFor(60 * 60 * 1000);
  EXPECT_TRUE(engine().suspended());
  EXPECT_TRUE(fired.empty()) << "a timer fired while suspended";
  EXPECT_EQ(value, valueBefore) << "a transition moved while suspended";
  EXPECT_EQ(frames, 0) << "frame events while suspended";
  EXPECT_NEAR(engine().clock().millis(), gameTimeBefore, engine::Engine::kFrameMs + 1e-6);  // the suspending frame
  EXPECT_GE(engine().clock().epochMillis() - epochBefore, 60 * 60 * 1000) << "the time of day stood still";

  engine().queueSystem(SystemEvent::ApplicationResume);
  engine().frame();
  EXPECT_FALSE(engine().suspended());
  EXPECT_GT(frames, 0);
  // The value gains 0.1 per millisecond, so 400 ms gives 40 and the resuming frame of about 16.7
  // ms adds about 1.7. The limit of 2 leaves no room for a second frame's worth.
  EXPECT_NEAR(value, valueBefore, 2.0) << "the transition jumped at the resume";
  engine().runFor(500);
  // About 917 ms of game time have passed: 400 before, one resuming frame and 500 after. The 1000
  // ms timer is still waiting and the value is near 90.
  EXPECT_TRUE(fired.empty()) << "the timer's wait counted the time away";
  EXPECT_NEAR(value, 90, 3.0);
  engine().runFor(200);
  ASSERT_EQ(fired.size(), 1u);
  // The event's time is game time, so the hour away does not show in it.
  EXPECT_NEAR(fired[0], 1000, engine::Engine::kFrameMs + 1e-6);
  EXPECT_EQ(value, 100);
}

TEST(ClockTest, APausedRealClockKeepsTheGameTimeButNotTheTimeOfDay) {
  Clock clock = Clock::makeReal();
  clock.pause();
  clock.pause();  // twice is once
  const double gameTime = clock.millis();
  const int64_t epoch = clock.epochMillis();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(clock.millis(), gameTime);
  EXPECT_GE(clock.epochMillis() - epoch, 29);
  // One resume undoes both pauses, as pausing does not nest.
  clock.resume();
  // Had the pause counted, at least 30 ms would show here, which is over the limit of 25.
  EXPECT_LT(clock.millis() - gameTime, 25) << "the paused span counted as game time";
  // sinceStartMs() runs on through a pause and millis() does not, so the gap between them is the
  // time spent paused.
  EXPECT_GE(clock.sinceStartMs() - clock.millis(), 29);
}

TEST_F(EngineEventsTest, AFrameIsASixtiethOfASecondOfVirtualTime) {
  const int64_t epoch = engine().clock().epochMillis();
  engine().runFor(1000);
  EXPECT_EQ(engine().frameCount(), 60);
  // Sixty frames of 1000 / 60 ms add up to 1000 only within rounding, hence the tolerance.
  EXPECT_NEAR(engine().clock().millis(), 1000, 1e-6);
  EXPECT_EQ(epoch, engine_logic_test::kStartEpochMs);
  EXPECT_NEAR(static_cast<double>(engine().clock().epochMillis() - epoch), 1000, 1);
}

}  // namespace
}  // namespace engine
