// Touch delivery: hit-testing front to back, handled and unhandled listeners, visibility,
// and the focus that captures the rest of a touch.
#include "engine/touches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shapes.h"
#include "engine_fixture.h"

namespace engine {
namespace {

// What a listener saw: who, which phase, where.
struct Seen {
  std::string who;
  TouchPhase phase;
  float x, y;
  // Comparing whole records lets a test check receiver, phase and position together. Coordinates
  // are compared exactly, which suits the whole numbers used here.
  bool operator==(const Seen&) const = default;
};

// The test library finds this by argument-dependent lookup and uses it to show records readably
// when a comparison fails.
void PrintTo(const Seen& s, std::ostream* out) {
  *out << s.who << " " << phaseName(s.phase) << " (" << s.x << ", " << s.y << ")";
}

// Drives Touches directly, without an engine, over a single root group. The squares all append to
// seen_, so its order is the order of delivery across objects. A touch is given as an id, a canvas
// point and a time, and an id stays down until it is ended or cancelled.
class TouchesTest : public ::testing::Test {
 protected:
  void SetUp() override { touches_.setRoots({root_}); }

  // A 100 x 100 square centred at (x, y) whose listener records what it gets.
  std::shared_ptr<Rect> square(Group& parent, const std::string& who, float x, float y, bool handles = true) {
    // Later children lie in front of earlier ones, so tests build their scene from back to front.
    auto rect = parent.add<Rect>(100, 100);
    rect->x = x;
    rect->y = y;
    rect->name = who;
    // The listener outlives this call, so it keeps its own copies of the name and the answer.
    // Returning true ends the delivery, and false passes the touch on to what lies below.
    rect->addTouchListener([this, who, handles](TouchEvent& e) {
      seen_.push_back({who, e.phase, e.x, e.y});
      return handles;
    });
    return rect;
  }

  // Gives one name per delivery, not per touch, so a handled tap shows up twice: once for its
  // beginning and once for its end.
  std::vector<std::string> whoSaw() const {
    std::vector<std::string> names;
    for (const Seen& s : seen_) names.push_back(s.who);
    return names;
  }

  // Ending the touch frees id 1, so several taps can follow each other in one test.
  void tap(float x, float y) {
    touches_.began(1, {x, y}, 0);
    touches_.ended(1, {x, y}, 0);
  }

  GroupPtr root_ = Group::create();
  Touches touches_;
  std::vector<Seen> seen_;
};

TEST_F(TouchesTest, TheTopmostObjectUnderTheFingerGetsTheTouch) {
  square(*root_, "below", 100, 100);
  square(*root_, "above", 150, 150);
  // The squares cover 50..150 and 100..200 on both axes. The first point lies in both and goes to
  // the front one, and the second lies in the back one alone.
  touches_.began(1, {140, 140}, 0);
  touches_.began(2, {60, 60}, 0);
  EXPECT_EQ(whoSaw(), (std::vector<std::string>{"above", "below"}));
}

TEST_F(TouchesTest, AnUnhandledTouchGoesOnToTheObjectBelow) {
  square(*root_, "bottom", 100, 100);
  square(*root_, "middle", 100, 100);
  square(*root_, "top", 100, 100, false);
  touches_.began(1, {100, 100}, 0);
  // The bottom square is missing because the middle one handled the touch, which ends its way
  // down.
  EXPECT_EQ(whoSaw(), (std::vector<std::string>{"top", "middle"}));
}

TEST_F(TouchesTest, StackingOrderDecidesWhoIsInFront) {
  auto first = square(*root_, "first", 100, 100);
  square(*root_, "second", 100, 100);
  first->toFront();
  touches_.began(1, {100, 100}, 0);
  EXPECT_EQ(whoSaw(), (std::vector<std::string>{"first"}));
}

TEST_F(TouchesTest, HiddenAndTransparentObjectsAreSkippedUnlessHitTestable) {
  struct Case {
    bool visible;
    float alpha;
    bool hitTestable;
    bool reached;
  };
  // Being hidden or having zero alpha is each enough to be skipped, and isHitTestable overrides
  // either one.
  const Case kCases[] = {
      {true, 1, false, true},   {false, 1, false, false}, {true, 0, false, false},
      {false, 1, true, true},   {true, 0, true, true},
  };
  int64_t touchId = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "visible " << c.visible << " alpha " << c.alpha
                                    << " hit-testable " << c.hitTestable);
    root_->removeAll();
    seen_.clear();
    square(*root_, "below", 100, 100);
    auto top = square(*root_, "top", 100, 100);
    top->isVisible = c.visible;
    top->alpha = c.alpha;
    top->isHitTestable = c.hitTestable;
    // No touch is ended in this loop, so each case takes a new id. Reusing one would first cancel
    // the touch left from the case before.
    touches_.began(++touchId, {100, 100}, 0);
    EXPECT_EQ(whoSaw(), (std::vector<std::string>{c.reached ? "top" : "below"}));
  }
}

TEST_F(TouchesTest, ChildrenOfAHiddenGroupAreSkipped) {
  square(*root_, "below", 100, 100);
  auto hidden = root_->add<Group>();
  square(*hidden, "inside", 100, 100);
  // The square inside stays visible itself. Hiding its parent is enough to take it out of
  // hit-testing.
  hidden->isVisible = false;
  touches_.began(1, {100, 100}, 0);
  EXPECT_EQ(whoSaw(), (std::vector<std::string>{"below"}));
}

TEST_F(TouchesTest, AGroupHearsAfterItsChildrenAndOnlyOverThem) {
  auto group = root_->add<Group>();
  group->addTouchListener([this](TouchEvent& e) {
    seen_.push_back({"group", e.phase, e.x, e.y});
    return true;
  });
  // The child declines, so the same touch goes on to its group, which hears it after the child.
  square(*group, "child", 100, 100, false);
  touches_.began(1, {100, 100}, 0);
  touches_.began(2, {300, 300}, 0);  // outside every child: the group has no area there
  EXPECT_EQ(whoSaw(), (std::vector<std::string>{"child", "group"}));
}

TEST_F(TouchesTest, HitsFollowTheParentsTransform) {
  auto moved = root_->add<Group>();
  moved->x = 200;
  moved->xScale = 2;
  // Both points tell whether the transform is used: without it, the square would span -50..50, so
  // 20 would hit and 290 would miss. The event still reports the canvas position 290, not the
  // local 45.
  square(*moved, "scaled", 0, 0);  // covers x 100..300 on the canvas
  touches_.began(1, {20, 0}, 0);
  touches_.began(2, {290, 0}, 0);
  EXPECT_EQ(seen_, (std::vector<Seen>{{"scaled", TouchPhase::Began, 290, 0}}));
}

TEST_F(TouchesTest, FocusKeepsDeliveringMovedAndEndedAfterTheFingerLeaves) {
  auto grabbed = root_->add<Rect>(100, 100);
  grabbed->x = grabbed->y = 100;
  std::vector<TouchEvent> events;
  grabbed->addTouchListener([&](TouchEvent& e) {
    // Taking the focus while handling the beginning sends the later phases of this id here without
    // hit-testing.
    if (e.phase == TouchPhase::Began) touches_.setFocus(grabbed, e.id);
    events.push_back(e);
    return true;
  });
  square(*root_, "elsewhere", 400, 400);
  touches_.began(7, {100, 100}, 0);
  touches_.moved(7, {250, 250}, 10);
  touches_.moved(7, {400, 400}, 20);  // over the other square now
  touches_.ended(7, {410, 400}, 30);
  // One beginning, two moves and one end. The last move and the end lie over the other square,
  // which must hear neither.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].phase, TouchPhase::Moved);
  EXPECT_EQ(events[2].x, 400);
  EXPECT_EQ(events[3].phase, TouchPhase::Ended);
  // The start position stays that of the beginning, however far the finger has moved.
  EXPECT_EQ(events[3].xStart, 100);
  EXPECT_EQ(events[3].time, 30);
  EXPECT_TRUE(seen_.empty()) << "the object under the finger got a focused touch";
  EXPECT_EQ(touches_.focus(7), nullptr) << "the focus outlived its touch";

  // The same id begins a new touch, which is hit-tested afresh instead of going to the former
  // focus.
  touches_.began(7, {400, 400}, 40);
  EXPECT_EQ(whoSaw(), (std::vector<std::string>{"elsewhere"}));
}

TEST_F(TouchesTest, WithoutFocusEachPhaseGoesToWhateverIsUnderTheFinger) {
  square(*root_, "left", 100, 100);
  square(*root_, "right", 300, 100);
  touches_.began(1, {100, 100}, 0);
  touches_.moved(1, {300, 100}, 0);
  touches_.ended(1, {300, 100}, 0);
  // The left square hears of the beginning but not of the end. A listener that must see the whole
  // touch has to take the focus.
  EXPECT_EQ(seen_, (std::vector<Seen>{{"left", TouchPhase::Began, 100, 100},
                                      {"right", TouchPhase::Moved, 300, 100},
                                      {"right", TouchPhase::Ended, 300, 100}}));
}

TEST_F(TouchesTest, ARemovedFocusReleasesTheTouch) {
  auto grabbed = square(*root_, "grabbed", 100, 100);
  square(*root_, "other", 300, 100);
  touches_.began(1, {100, 100}, 0);
  touches_.setFocus(grabbed, 1);
  grabbed->removeSelf();
  // Removing the object clears the focus but leaves the touch down. Its end is therefore delivered
  // by position, to the other square.
  EXPECT_EQ(touches_.focus(1), nullptr);
  touches_.ended(1, {300, 100}, 0);
  EXPECT_EQ(whoSaw(), (std::vector<std::string>{"grabbed", "other"}));
}

TEST_F(TouchesTest, LaterPhasesOfATouchThatNeverBeganAreIgnored) {
  square(*root_, "square", 100, 100);
  // Id 3 has not begun, so these phases are dropped although a listening square lies under the
  // point.
  touches_.moved(3, {100, 100}, 0);
  touches_.ended(3, {100, 100}, 0);
  touches_.cancelled(3, {100, 100}, 0);
  EXPECT_TRUE(seen_.empty());
  EXPECT_FALSE(touches_.isDown(3));
}

TEST_F(TouchesTest, ATouchThatBeginsAgainCancelsTheLostOneFirst) {
  auto grabbed = square(*root_, "grabbed", 100, 100);
  touches_.began(1, {100, 100}, 0);
  touches_.setFocus(grabbed, 1);
  touches_.began(1, {500, 500}, 0);  // the end of the first touch never came
  // The new beginning falls on empty space, so the two records are the first beginning and the
  // cancellation sent to the focused square. That square can then clean up before the id is used
  // again.
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1].phase, TouchPhase::Cancelled);
  EXPECT_EQ(touches_.focus(1), nullptr);
}

TEST_F(TouchesTest, TheFirstRootIsTopmost) {
  auto layer = Group::create();
  // Roots are listed front first, the reverse of children in a group, where the later one is in
  // front.
  touches_.setRoots({layer, root_});
  square(*root_, "stage", 100, 100);
  square(*layer, "alert", 100, 100);
  tap(100, 100);
  tap(300, 300);
  // Both entries come from the first tap, its beginning and its end. The second tap misses both
  // squares.
  EXPECT_EQ(whoSaw(), (std::vector<std::string>{"alert", "alert"}));
}

TEST_F(TouchesTest, AListenerRemovingTheObjectBelowKeepsItFromTheTouch) {
  auto below = square(*root_, "below", 100, 100);
  auto top = root_->add<Rect>(100, 100);
  top->x = top->y = 100;
  top->addTouchListener([&](TouchEvent&) {
    // The square below was under the finger when the touch began, but it is gone by the time the
    // listener declines. Delivery must notice that before it goes on.
    below->removeSelf();
    return false;
  });
  touches_.began(1, {100, 100}, 0);
  EXPECT_TRUE(seen_.empty());
}

// A modal panel with no listener of its own (and one whose listener declines) still keeps
// every touch on it from what lies behind; its own buttons in front of it still act, and
// beside it the touch goes through.
TEST_F(TouchesTest, ASwallowingPanelTakesEveryTouchOnItButLetsItsButtonsAct) {
  square(*root_, "behind", 100, 100);
  // The panel covers 50..150 on both axes, exactly over the square behind it. The declining
  // swallower takes 110..150 of that and the button 60..80, so each tap below meets one of the
  // three in front.
  auto panel = root_->add<Rect>(100, 100);
  panel->x = panel->y = 100;
  panel->swallowsTouches = true;
  auto declining = root_->add<Rect>(40, 40);
  declining->x = declining->y = 130;
  declining->swallowsTouches = true;
  declining->addTouchListener([](TouchEvent&) { return false; });
  auto button = root_->add<Rect>(20, 20);
  button->x = button->y = 70;
  button->addTouchListener([this](TouchEvent& e) {
    seen_.push_back({"button", e.phase, e.x, e.y});
    return true;
  });
  tap(95, 95);    // the panel between its buttons
  tap(130, 130);  // the declining swallower
  tap(70, 70);    // the button
  // Both entries belong to the tap on the button. The taps on the panel and on the declining
  // swallower left no record and did not reach the square behind.
  EXPECT_EQ(whoSaw(), (std::vector<std::string>{"button", "button"}));
  // With the flag off, an object without a listener no longer stops the touch, and it reaches the
  // square behind.
  panel->swallowsTouches = false;
  tap(95, 95);
  EXPECT_EQ(whoSaw().back(), "behind");
}

using EngineTouchesTest = engine_logic_test::EngineTest;

TEST_F(EngineTouchesTest, AnOpenAlertTakesTouchesBeforeTheStage) {
  int stageTouches = 0;
  // The square fills the 320 x 480 canvas, so a touch that gets past the alert is sure to be
  // counted.
  auto square = engine().stage().add<Rect>(320, 480);
  square->x = 160;
  square->y = 240;
  square->addTouchListener([&](TouchEvent&) { ++stageTouches; return true; });
  engine().native().alerts().show("Title", "Message", {"OK"}, nullptr);
  engine().queueTouch(TouchPhase::Began, {10, 10});
  engine().queueTouch(TouchPhase::Ended, {10, 10});
  // Queued touches are delivered by frame(), so the count is read after it.
  engine().frame();
  EXPECT_EQ(stageTouches, 0);
  // Answering closes the alert and uncovers the stage. A single beginning is queued next, which
  // makes the count exactly 1.
  engine().native().alerts().answer(0);
  engine().queueTouch(TouchPhase::Began, {10, 10});
  engine().frame();
  EXPECT_EQ(stageTouches, 1);
}

}  // namespace
}  // namespace engine
