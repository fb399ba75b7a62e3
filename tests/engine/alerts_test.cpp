// The alert panel: drawn in the canvas above everything, answered by a tap on a button or by
// answer(), modal (its shade takes every other touch), and deaf to touches in its first half
// second and to a finger already down when it opens.
#include <gtest/gtest.h>

#include <sstream>

#include "draw_fixture.h"
#include "engine/native.h"
#include "engine/shapes.h"
#include "engine/text.h"

namespace engine_test {
namespace {

class DrawAlerts : public DrawTest {
 protected:
  engine::Alerts& alerts() { return engine().native().alerts(); }

  // Opens an alert that records its answers.
  void open(std::vector<std::string> buttons) {
    alerts().show("Rate us", "Do you like the ice cream?", std::move(buttons),
                  [this](int button) { answers_.push_back(button); });
  }

  // Lets the half second pass in which the alert ignores touches.
  void pastTheGuard() { engine().runFor(engine::Alerts::kTouchGuardMs); }

  // The centres of the panel's buttons in canvas points, in button order.
  std::vector<engine::Point> buttonCentres() {
    std::vector<engine::Point> centres;
    const auto& layer = alerts().layer();
    for (const auto& top : layer->children()) {
      auto* panel = dynamic_cast<engine::Group*>(top.get());
      if (!panel) continue;
      for (const auto& child : panel->children()) {
        if (!dynamic_cast<engine::Group*>(child.get()) || !child->hasTouchListeners()) continue;
        const engine::Bounds box = child->contentBounds();
        centres.push_back({(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2});
      }
    }
    return centres;
  }

  // A white full-canvas rectangle below the alert that counts the touches reaching it.
  void addTouchCounter() {
    auto below = addRect(stage(), 160, 240, 320, 480, engine::Color{1, 1, 1, 1});
    below->addTouchListener([this](engine::TouchEvent& e) {
      touchesBelow_ += e.phase == engine::TouchPhase::Began;
      return true;
    });
  }

  // Each button's face and label, in button order.
  struct ButtonParts {
    engine::Bounds face;
    engine::Bounds label;
  };
  std::vector<ButtonParts> buttonParts() {
    std::vector<ButtonParts> parts;
    for (const auto& top : alerts().layer()->children()) {
      auto* panel = dynamic_cast<engine::Group*>(top.get());
      if (!panel) continue;
      for (const auto& child : panel->children()) {
        auto* button = dynamic_cast<engine::Group*>(child.get());
        if (!button || !button->hasTouchListeners()) continue;
        ButtonParts found;
        for (const auto& piece : button->children()) {
          if (dynamic_cast<engine::Rect*>(piece.get())) found.face = piece->contentBounds();
          if (dynamic_cast<engine::Text*>(piece.get())) found.label = piece->contentBounds();
        }
        parts.push_back(found);
      }
    }
    return parts;
  }

  std::vector<int> answers_;
  int touchesBelow_ = 0;
};

// Every label stays inside its button, with room to spare, for the alerts the game shows and
// for labels longer than any of them, on a small and on a large screen.
TEST_F(DrawAlerts, EveryButtonLabelFitsInsideItsButton) {
  const std::vector<std::vector<std::string>> cases = {
      {"OK"},
      {"No", "Yes"},
      {"Rate", "Remind me later"},
      {"Remind me later", "Rate"},
      {"Never", "Remind me later", "Rate"},
      {"Open the settings of this device", "Not now"},
      {"A label far too long for any button of this panel to hold at its size"},
  };
  constexpr float kRoom = 4;  // points between a label and its button's edge
  for (const auto& [width, height] : {std::pair{320, 480}, std::pair{1080, 1920}}) {
    start(width, height);
    for (const auto& buttons : cases) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " + buttons.front());
      open(buttons);
      const auto parts = buttonParts();
      ASSERT_EQ(parts.size(), buttons.size());
      for (size_t i = 0; i < parts.size(); ++i) {
        const ButtonParts& part = parts[i];
        ASSERT_FALSE(part.label.empty()) << buttons[i];
        EXPECT_GE(part.label.xMin, part.face.xMin + kRoom) << buttons[i];
        EXPECT_LE(part.label.xMax, part.face.xMax - kRoom) << buttons[i];
        EXPECT_GE(part.label.yMin, part.face.yMin) << buttons[i];
        EXPECT_LE(part.label.yMax, part.face.yMax) << buttons[i];
      }
      alerts().answer(0);
    }
  }
}

// Nothing of the scene shows through the panel: over a black scene its face is pure white.
TEST_F(DrawAlerts, ThePanelIsOpaque) {
  start(640, 960);
  addRect(stage(), 160, 240, 320, 480, engine::Color{0, 0, 0, 1});
  open({"OK"});
  EXPECT_THAT(pixel(32, 240), isColour(kWhite, 1));
}

TEST_F(DrawAlerts, TapOnAButtonAnswersWithItsNumber) {
  struct Case {
    std::vector<std::string> buttons;
    int tapped;  // from 1
  };
  const Case cases[] = {
      {{"OK"}, 1},
      {{"Later", "Rate"}, 2},
      {{"Later", "Rate"}, 1},
      {{"Never", "Later", "Rate"}, 3},  // three buttons stack
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons.size());
    answers_.clear();
    open(c.buttons);
    pastTheGuard();
    const auto centres = buttonCentres();
    ASSERT_EQ(centres.size(), c.buttons.size());
    const engine::Point at = centres[static_cast<size_t>(c.tapped - 1)];
    tap(at.x, at.y);
    EXPECT_EQ(answers_, std::vector<int>{c.tapped});
    EXPECT_FALSE(alerts().isOpen());
    EXPECT_EQ(alerts().layer()->numChildren(), 0u);
  }
}

TEST_F(DrawAlerts, ShadeSwallowsTouchesWhileOpen) {
  start(1080, 1920);  // with bands above and below the canvas
  addTouchCounter();
  tap(160, 240);
  EXPECT_EQ(touchesBelow_, 1);
  open({"OK"});
  pastTheGuard();
  for (const engine::Point p : {engine::Point{10, 10}, engine::Point{160, 470},
                                engine::Point{160, -30}, engine::Point{160, 240}}) {
    tap(p.x, p.y);
  }
  EXPECT_EQ(touchesBelow_, 1);
  EXPECT_TRUE(answers_.empty());
  EXPECT_TRUE(alerts().isOpen());
  ASSERT_TRUE(alerts().answer(1));
  tap(160, 240);
  EXPECT_EQ(touchesBelow_, 2);
}

// A touch that begins within the first half second of the alert presses nothing, however
// long it is held; one that begins later does.
TEST_F(DrawAlerts, IgnoresTouchesBeginningInItsFirstHalfSecond) {
  struct Case {
    double beganAfterMs;  // from the frame the alert opened in
    double heldMs;
    bool answers;
  };
  const Case cases[] = {
      {0, 0, false},   {120, 0, false},   {120, 900, false}, {480, 0, false},
      {500, 0, true},  {520, 0, true},    {2000, 0, true},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.beganAfterMs) + " ms, held " + std::to_string(c.heldMs));
    answers_.clear();
    open({"Later", "Rate"});
    const engine::Point at = buttonCentres().at(1);
    if (c.beganAfterMs > 0) engine().runFor(c.beganAfterMs - engine::Engine::kFrameMs);
    engine().queueTouch(engine::TouchPhase::Began, at);
    engine().frame();
    engine().runFor(c.heldMs);
    engine().queueTouch(engine::TouchPhase::Ended, at);
    engine().frame();
    EXPECT_EQ(answers_, c.answers ? std::vector<int>{2} : std::vector<int>{});
    EXPECT_EQ(alerts().isOpen(), !c.answers);
    if (alerts().isOpen()) alerts().answer(0);
  }
}

// The finger that opened the alert (a button answering on the touch's beginning) is still
// down when the alert appears; lifting it over a button presses nothing, and the alert still
// answers a deliberate tap afterwards.
TEST_F(DrawAlerts, AFingerDownWhenItOpensPressesNothing) {
  start();
  auto opener = addRect(stage(), 160, 240, 320, 480, engine::Color{1, 1, 1, 1});
  opener->addTouchListener([this](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Began) open({"Later", "Rate"});
    return true;
  });
  engine().queueTouch(engine::TouchPhase::Began, {160, 400});
  engine().frame();
  ASSERT_TRUE(alerts().isOpen());
  pastTheGuard();
  const engine::Point at = buttonCentres().at(1);
  engine().queueTouch(engine::TouchPhase::Moved, at);
  engine().queueTouch(engine::TouchPhase::Ended, at);
  engine().frame();
  EXPECT_TRUE(answers_.empty());
  EXPECT_TRUE(alerts().isOpen());
  tap(at.x, at.y);
  EXPECT_EQ(answers_, std::vector<int>{2});
}

// Two alerts one behind the other, their buttons on one spot: a double tap 120 ms apart
// answers the first and leaves the second open.
TEST_F(DrawAlerts, ADoubleTapAnswersOnlyTheFirstOfTwoAlerts) {
  start();
  alerts().show("First", "M", {"No", "Yes"}, [this](int button) {
    answers_.push_back(button);
    alerts().show("Second", "M", {"No", "Yes"}, [this](int b) { answers_.push_back(10 + b); });
  });
  pastTheGuard();
  const engine::Point at = buttonCentres().at(1);
  tap(at.x, at.y);
  engine().runFor(120 - engine::Engine::kFrameMs);
  tap(at.x, at.y);
  EXPECT_EQ(answers_, std::vector<int>{2});
  ASSERT_TRUE(alerts().isOpen());
  EXPECT_EQ(alerts().title(), "Second");
  pastTheGuard();
  tap(at.x, at.y);
  EXPECT_EQ(answers_, (std::vector<int>{2, 12}));
}

TEST_F(DrawAlerts, TouchThatLeavesTheButtonDoesNotAnswer) {
  start();
  open({"Later", "Rate"});
  pastTheGuard();
  const engine::Point at = buttonCentres().at(1);
  engine().queueTouch(engine::TouchPhase::Began, at);
  engine().queueTouch(engine::TouchPhase::Moved, {at.x, at.y + 100});
  engine().queueTouch(engine::TouchPhase::Ended, {at.x, at.y + 100});
  engine().frame();
  EXPECT_TRUE(answers_.empty());
  EXPECT_TRUE(alerts().isOpen());
}

TEST_F(DrawAlerts, AnswerReplaceAndCancel) {
  start();
  EXPECT_FALSE(alerts().answer(1));  // nothing open
  open({"A", "B"});
  EXPECT_FALSE(alerts().answer(3));
  EXPECT_TRUE(alerts().isOpen());
  open({"C"});  // replaces the first, which is answered with 0
  EXPECT_EQ(answers_, std::vector<int>{0});
  EXPECT_EQ(alerts().buttons(), std::vector<std::string>{"C"});
  EXPECT_TRUE(alerts().answer(0));
  EXPECT_EQ(answers_, (std::vector<int>{0, 0}));
  const int id = alerts().show("T", "M", {}, [this](int b) { answers_.push_back(b); });
  EXPECT_EQ(alerts().buttons(), std::vector<std::string>{"OK"});
  alerts().cancel(id);
  alerts().cancel(id);  // twice is harmless
  EXPECT_EQ(answers_, (std::vector<int>{0, 0, 0}));
  EXPECT_NE(platformOut_.str().find("PLATFORM: alert \"Rate us\" \"Do you like the ice cream?\" "
                                    "buttons: \"A\", \"B\""),
            std::string::npos)
      << platformOut_.str();
}

TEST_F(DrawAlerts, CallbackMayOpenTheNextAlert) {
  start();
  open({"Next"});
  alerts().answer(1);
  alerts().show("Second", "M", {"OK"}, [this](int b) { answers_.push_back(10 + b); });
  alerts().answer(0);
  // From inside a tap's callback, too.
  alerts().show("Third", "M", {"Go"}, [this](int) {
    alerts().show("Fourth", "M", {"OK"}, [this](int b) { answers_.push_back(20 + b); });
  });
  const auto centres = buttonCentres();
  ASSERT_EQ(centres.size(), 1u);
  pastTheGuard();
  tap(centres[0].x, centres[0].y);
  ASSERT_TRUE(alerts().isOpen());
  EXPECT_EQ(alerts().title(), "Fourth");
  pastTheGuard();
  tap(buttonCentres().at(0).x, buttonCentres().at(0).y);
  EXPECT_EQ(answers_, (std::vector<int>{1, 10, 21}));
}

TEST_F(DrawAlerts, PanelIsDrawnAboveAShadedScene) {
  start(640, 960);
  addTouchCounter();
  EXPECT_THAT(pixel(20, 20), isColour(kWhite));
  open({"OK"});
  const Rgba shaded = pixel(20, 20);
  EXPECT_LT(shaded.r, 180);
  EXPECT_GT(shaded.r, 100);
  EXPECT_GT(pixel(160, 240).r, 200);  // the panel is light
  alerts().answer(1);
  EXPECT_THAT(pixel(20, 20), isColour(kWhite));
}

// A store link of the "windows" edition has no handler on the desktop: in a window, where no
// other "PLATFORM: " line is printed, its line is printed all the same and the log names the
// scheme, so a tap on it never passes unsaid. An address that is opened prints nothing there.
TEST_F(DrawAlerts, AStoreLinkWithoutAHandlerIsStillReportedInAWindow) {
  start(640, 960);
  std::ostringstream refused;
  engine::Native window(engine().graphics(), engine().clock(), {}, nullptr, false, &refused);
  for (const char* link : {"zune:navigate?appid=9", "ms-windows-store://pdp/?ProductId=9"}) {
    SCOPED_TRACE(link);
    refused.str("");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(window.openURL(link));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused.str(), std::string("PLATFORM: openURL ") + link + "\n");
    const std::string scheme = std::string(link).substr(0, std::string(link).find(':') + 1);
    EXPECT_NE(said.find("this machine has no handler for \"" + scheme + "\" links"), std::string::npos) << said;
  }
  refused.str("");
  EXPECT_TRUE(window.openURL("https://example.test/"));
  EXPECT_EQ(refused.str(), "");
}

}  // namespace
}  // namespace engine_test
