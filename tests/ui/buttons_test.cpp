// Image buttons: what a touch shows and calls, when a button turns inert, which callback wins,
// where a touch goes when a callback declines it, and the text layers setText builds.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/shapes.h"
#include "support/headless_engine.h"
#include "ui/ui.h"

namespace {

using engine::TouchPhase;
using test_support::HeadlessEngine;

// The alert panel's answer button, 80 x 36, centred at (160, 240): 120..200 by 222..258.
constexpr float kCentreX = 160;
constexpr float kCentreY = 240;
constexpr float kHalfWidth = 40;
constexpr float kHalfHeight = 18;
// Well right of the button's right edge at x 200, and used at the button's own height so that x
// alone takes the touch outside.
constexpr float kOutsideX = 300;

// A button with a picture and nothing else: no text, id, callbacks or multiClick, so each test
// adds just what it is about. The options take full sizes, hence the doubled halves: 2 * 40 = 80
// wide and 2 * 18 = 36 high.
ui::ButtonOptions answerButton() {
  ui::ButtonOptions options;
  options.defaultSrc = "images/alert/button_11.png";
  options.defaultX = 2 * kHalfWidth;
  options.defaultY = 2 * kHalfHeight;
  options.x = kCentreX;
  options.y = kCentreY;
  return options;
}

// The pressed picture has the size of the resting one, so swapping them leaves the 120..200 by
// 222..258 area as it was.
ui::ButtonOptions answerButtonWithPressedImage() {
  ui::ButtonOptions options = answerButton();
  options.overSrc = "images/alert/button_12.png";
  options.overX = 2 * kHalfWidth;
  options.overY = 2 * kHalfHeight;
  return options;
}

class ButtonTest : public ::testing::Test {
 protected:
  // Puts the button on the stage, where touches can find it. The stage holds it too, so tests that
  // ignore the returned pointer can still tap the button.
  ui::ButtonPtr place(ui::ButtonOptions options) {
    auto button = ui::newButton(*engine, std::move(options));
    engine->stage().insert(button);
    return button;
  }

  // A full-canvas rectangle under everything that counts the touches reaching it.
  void placeBackground() {
    // Each phase that gets past the button adds one entry to phasesBelow, so a tap that falls
    // through counts two. It may be called after place() and still lie under the button.
    engine.recordTouchesBelow(phasesBelow);
  }

  // Without a position the touch lands on the button's centre; tests pass one just when the place
  // matters.
  void touch(TouchPhase phase, float x = kCentreX, float y = kCentreY) { engine.touch(phase, {x, y}); }
  void tap(float x = kCentreX, float y = kCentreY) { engine.tap({x, y}); }

  HeadlessEngine engine;
  std::vector<std::string> phasesBelow;
};

// One flag per child in drawing order, so comparing two results catches an added or missing layer
// as well as a shown or hidden one.
std::vector<bool> visibilities(const engine::Group& group) {
  std::vector<bool> shown;
  for (const auto& child : group.children()) shown.push_back(child->isVisible);
  return shown;
}

TEST_F(ButtonTest, PressedImageFollowsTheFingerUntilRelease) {
  auto button = place(answerButtonWithPressedImage());
  // An assertion that ends the test, because the lines below dereference overImage.
  ASSERT_TRUE(button->overImage);
  EXPECT_TRUE(button->defaultImage->isVisible);
  EXPECT_FALSE(button->overImage->isVisible);

  touch(TouchPhase::Began);
  EXPECT_FALSE(button->defaultImage->isVisible);
  EXPECT_TRUE(button->overImage->isVisible);
  EXPECT_TRUE(button->isFocus);

  // The finger leaves at x 300 without lifting. The button must go on receiving its moves out
  // here, or it could not put the resting picture back.
  touch(TouchPhase::Moved, kOutsideX, kCentreY);
  EXPECT_TRUE(button->defaultImage->isVisible);
  EXPECT_FALSE(button->overImage->isVisible);

  // x 170 is inside 120..200 again: sliding back presses the button once more without a new Began.
  touch(TouchPhase::Moved, kCentreX + 10, kCentreY);
  EXPECT_FALSE(button->defaultImage->isVisible);
  EXPECT_TRUE(button->overImage->isVisible);

  touch(TouchPhase::Ended, kCentreX + 10, kCentreY);
  EXPECT_TRUE(button->defaultImage->isVisible);
  EXPECT_FALSE(button->overImage->isVisible);
  EXPECT_FALSE(button->isFocus);
}

// With no overSrc there is no picture to swap to, so hiding the resting one would leave a hole.
// The text layers are children as well, and the snapshot covers them.
TEST_F(ButtonTest, WithoutPressedImageNothingChangesWhilePressedEvenWithText) {
  ui::ButtonOptions options = answerButton();
  options.text = "Yes";
  auto button = place(std::move(options));
  EXPECT_FALSE(button->overImage);
  // Taken before the first touch; the three phases below are compared with it.
  const auto atRest = visibilities(*button);

  touch(TouchPhase::Began);
  EXPECT_EQ(visibilities(*button), atRest);
  touch(TouchPhase::Moved, kOutsideX, kCentreY);
  EXPECT_EQ(visibilities(*button), atRest);
  touch(TouchPhase::Moved);
  EXPECT_EQ(visibilities(*button), atRest);
}

// A touch that does not end inside calls nothing and leaves the button ready for the next one.
struct MissedRelease {
  const char* name;
  TouchPhase ending;
  float x;
  float y;
};

// gtest finds this overload by argument-dependent lookup, so it must stay in the same namespace as
// the struct.
void PrintTo(const MissedRelease& c, std::ostream* out) { *out << c.name; }

class ButtonMissedReleaseTest : public ButtonTest, public ::testing::WithParamInterface<MissedRelease> {};

TEST_P(ButtonMissedReleaseTest, CallsNothingAndStaysActive) {
  const MissedRelease& release = GetParam();
  int releases = 0;
  ui::ButtonOptions options = answerButtonWithPressedImage();
  // The comma expression counts the call and then returns true, which tells the button that the
  // callback took the touch.
  options.onRelease = [&](engine::TouchEvent&) { return ++releases, true; };
  auto button = place(std::move(options));

  touch(TouchPhase::Began);
  touch(release.ending, release.x, release.y);
  EXPECT_EQ(releases, 0);
  EXPECT_FALSE(button->isFocus);
  EXPECT_TRUE(button->defaultImage->isVisible);
  EXPECT_FALSE(button->overImage->isVisible);

  // multiClick is not set, so this tap also shows that the missed release did not use up the
  // button's single click.
  tap();
  EXPECT_EQ(releases, 1);
}

// EndedJustBelow is at y 240 + 18 + 1 = 259, one past the bottom edge at 258. CancelledInside ends
// at the centre, so there the phase alone must keep onRelease from running.
INSTANTIATE_TEST_SUITE_P(
    Endings, ButtonMissedReleaseTest,
    ::testing::Values(MissedRelease{"EndedOutside", TouchPhase::Ended, kOutsideX, kCentreY},
                      MissedRelease{"EndedJustBelow", TouchPhase::Ended, kCentreX, kCentreY + kHalfHeight + 1},
                      MissedRelease{"CancelledInside", TouchPhase::Cancelled, kCentreX, kCentreY}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, ReleaseOnTheEdgeCountsAsInside) {
  int releases = 0;
  ui::ButtonOptions options = answerButton();
  // Two releases are counted on one button, and without multiClick it would be inert after the
  // first.
  options.multiClick = true;
  options.onRelease = [&](engine::TouchEvent&) { return ++releases, true; };
  place(std::move(options));

  touch(TouchPhase::Began);
  // The bottom right corner, (200, 258); the second release is at the top left one, (120, 222).
  // Together they cover all four edges, and both must count as inside.
  touch(TouchPhase::Ended, kCentreX + kHalfWidth, kCentreY + kHalfHeight);
  touch(TouchPhase::Began);
  touch(TouchPhase::Ended, kCentreX - kHalfWidth, kCentreY - kHalfHeight);
  EXPECT_EQ(releases, 2);
}

struct RepeatCase {
  bool multiClick;
  int expectedPresses;
  int expectedReleases;
  size_t expectedTouchesBelow;  // began and ended of the taps after the button went inert
};

void PrintTo(const RepeatCase& c, std::ostream* out) { *out << (c.multiClick ? "multiClick" : "single click"); }

class ButtonRepeatTest : public ButtonTest, public ::testing::WithParamInterface<RepeatCase> {};

// Three taps send six touches. A single-click button takes the first two and lets the other four
// through; a multiClick button takes all six and leaves none for the background.
TEST_P(ButtonRepeatTest, OnlyMultiClickButtonsAnswerEveryTap) {
  const RepeatCase& c = GetParam();
  int presses = 0;
  int releases = 0;
  ui::ButtonOptions options = answerButton();
  options.multiClick = c.multiClick;
  options.onPress = [&](engine::TouchEvent&) { return ++presses, true; };
  options.onRelease = [&](engine::TouchEvent&) { return ++releases, true; };
  place(std::move(options));
  placeBackground();

  for (int i = 0; i < 3; ++i) tap();
  EXPECT_EQ(presses, c.expectedPresses);
  EXPECT_EQ(releases, c.expectedReleases);
  // An inert button no longer listens, so later taps reach what lies below it.
  EXPECT_EQ(phasesBelow.size(), c.expectedTouchesBelow);
}

INSTANTIATE_TEST_SUITE_P(Taps, ButtonRepeatTest,
                         ::testing::Values(RepeatCase{false, 1, 1, 4}, RepeatCase{true, 3, 3, 0}),
                         [](const auto& info) { return info.param.multiClick ? "MultiClick" : "SingleClick"; });

// multiClick is not set here either, yet the second tap is answered like the first. The expected
// list also shows that onPress and onRelease are not called once onEvent is given.
TEST_F(ButtonTest, OnEventTakesPrecedenceAndNeverTurnsInert) {
  std::vector<std::string> calls;
  ui::ButtonOptions options = answerButton();
  options.id = "start";
  options.onPress = [&](engine::TouchEvent&) { return calls.push_back("onPress"), true; };
  options.onRelease = [&](engine::TouchEvent&) { return calls.push_back("onRelease"), true; };
  options.onEvent = [&](const ui::ButtonEvent& event) {
    calls.push_back(event.phase + " " + (event.id ? event.id->get<std::string>() : "no id"));
    return true;
  };
  place(std::move(options));

  tap();
  tap();
  EXPECT_EQ(calls, (std::vector<std::string>{"press start", "release start", "press start", "release start"}));
}

TEST_F(ButtonTest, OnEventRecordHasNoIdWhenTheButtonHasNone) {
  std::vector<bool> hadId;
  ui::ButtonOptions options = answerButton();
  // One tap sends two records, press and release, hence two entries in hadId.
  options.onEvent = [&](const ui::ButtonEvent& event) { return hadId.push_back(event.id.has_value()), true; };
  place(std::move(options));

  tap();
  EXPECT_EQ(hadId, (std::vector<bool>{false, false}));
}

// Whether the beginning of a touch reaches the object below the button.
struct DeclineCase {
  const char* name;
  bool useOnEvent;
  bool callbackResult;
  size_t expectedTouchesBelow;
};

void PrintTo(const DeclineCase& c, std::ostream* out) { *out << c.name; }

class ButtonDeclineTest : public ButtonTest, public ::testing::WithParamInterface<DeclineCase> {};

// Only the Began is sent, so the count below is 0 or 1. Focus is expected in either case: a
// callback that returns false passes the touch on, but the button still takes the focus.
TEST_P(ButtonDeclineTest, ABeganDeclinedByItsCallbackGoesOnBelow) {
  const DeclineCase& c = GetParam();
  ui::ButtonOptions options = answerButton();
  if (c.useOnEvent) {
    options.onEvent = [&](const ui::ButtonEvent&) { return c.callbackResult; };
  } else {
    options.onPress = [&](engine::TouchEvent&) { return c.callbackResult; };
  }
  auto button = place(std::move(options));
  placeBackground();

  touch(TouchPhase::Began);
  EXPECT_EQ(phasesBelow.size(), c.expectedTouchesBelow);
  EXPECT_TRUE(button->isFocus);
}

INSTANTIATE_TEST_SUITE_P(Results, ButtonDeclineTest,
                         ::testing::Values(DeclineCase{"OnPressTrue", false, true, 0},
                                           DeclineCase{"OnPressFalse", false, false, 1},
                                           DeclineCase{"OnEventTrue", true, true, 0},
                                           DeclineCase{"OnEventFalse", true, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no callback to ask, the button counts the touch as taken, so neither half of the tap
// reaches the background.
TEST_F(ButtonTest, AButtonWithoutCallbacksKeepsTheTouch) {
  place(answerButton());
  placeBackground();
  tap();
  EXPECT_TRUE(phasesBelow.empty());
}

TEST_F(ButtonTest, ReleaseCallbackMayRemoveTheButton) {
  ui::ButtonPtr button;
  ui::ButtonOptions options = answerButton();
  // Captures button by reference because it is assigned after this lambda is made. The callback
  // gives up both the stage's hold and the test's while the button is still handling the touch,
  // which the button has to survive.
  options.onRelease = [&](engine::TouchEvent&) {
    button->removeSelf();
    button.reset();
    return true;
  };
  button = place(std::move(options));

  tap();
  EXPECT_FALSE(button);
  EXPECT_EQ(engine->stage().numChildren(), 1u);  // the scene layer alone
  // With the button gone, a tap at its old place must find nothing stale to call.
  tap();
}

// newButton answers with a null pointer when defaultSrc is cleared, so callers have to check it. A
// path that leads to no picture is another matter: it still gives a button, as the drawing test at
// the end relies on.
TEST_F(ButtonTest, NoButtonWithoutItsPicture) {
  ui::ButtonOptions options = answerButton();
  options.defaultSrc.clear();
  EXPECT_EQ(ui::newButton(*engine, std::move(options)), nullptr);
}

// The text layers, bottom to top, with their shifts for an offset of 5.
TEST_F(ButtonTest, TextLayersAreShadowThenEightOutlinesThenTheText) {
  constexpr float kOffset = 5;
  constexpr float kSize = 16;
  ui::ButtonOptions options = answerButtonWithPressedImage();
  options.text = "Play";
  options.offset = kOffset;
  options.size = kSize;
  options.textColor = {255, 0, 0, 255};
  auto button = place(std::move(options));
  // Two pictures, then ten text layers: one shadow, eight outlines and the text itself.
  ASSERT_EQ(button->numChildren(), 2u + 10u);

  struct Layer {
    engine::Point at;
    engine::Color color;
  };
  // Layer colours run from 0 to 1 while the textColor option runs from 0 to 255, so {255, 0, 0,
  // 255} is expected back as {1, 0, 0, 1}.
  const engine::Color black{0, 0, 0, 1};
  // The offset moves every layer down by 5, so the shadow sits at (3, 7) and the text at (0, 5).
  // The outlines go round the text one unit away, starting at the lower right and passing the
  // right side next.
  const std::vector<Layer> expected{
      {{3, 2 + kOffset}, black},  {{1, 1 + kOffset}, black},   {{1, kOffset}, black},
      {{1, -1 + kOffset}, black}, {{0, -1 + kOffset}, black},  {{-1, -1 + kOffset}, black},
      {{-1, kOffset}, black},     {{-1, 1 + kOffset}, black},  {{0, 1 + kOffset}, black},
      {{0, kOffset}, {1, 0, 0, 1}},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("layer " + std::to_string(i));
    // Children 0 and 1 are the two pictures, so layer i is child 2 + i.
    auto* layer = dynamic_cast<engine::Text*>(button->child(2 + i).get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->text(), "Play");
    EXPECT_FLOAT_EQ(layer->x, expected[i].at.x);
    EXPECT_FLOAT_EQ(layer->y, expected[i].at.y);
    // Text is made at twice its size and shown at half: font size 32 at scale 0.5 looks like 16.
    // The two values must change together.
    EXPECT_FLOAT_EQ(layer->xScale, 0.5f);
    EXPECT_FLOAT_EQ(layer->yScale, 0.5f);
    EXPECT_FLOAT_EQ(layer->options().fontSize, 2 * kSize);
    EXPECT_EQ(layer->options().font, "native.systemFontBold");
    EXPECT_FLOAT_EQ(layer->options().color.r, expected[i].color.r);
    EXPECT_FLOAT_EQ(layer->options().color.g, expected[i].color.g);
  }
  // The button's named members must be the very objects in the child list: shadow at 2, outlines
  // at 3 to 10, text at 11.
  EXPECT_EQ(button->shadow.get(), button->child(2).get());
  EXPECT_EQ(button->outline[0].get(), button->child(3).get());
  EXPECT_EQ(button->outline[7].get(), button->child(10).get());
  EXPECT_EQ(button->text.get(), button->child(11).get());
}

TEST_F(ButtonTest, SetTextTwiceLeavesOneSetOfLayers) {
  ui::ButtonOptions options = answerButton();
  options.text = "One";
  auto button = place(std::move(options));
  // Holds the old layer past the second setText, so that its removal can still be asked for.
  auto firstText = button->text;

  button->setText("Two");
  ASSERT_EQ(button->numChildren(), 1u + 10u);
  EXPECT_TRUE(firstText->isRemoved());
  // Starts at 1 to skip the picture. The cast to a reference throws if a child is not a text.
  for (size_t i = 1; i < button->numChildren(); ++i) {
    EXPECT_EQ(dynamic_cast<engine::Text&>(*button->child(i)).text(), "Two");
  }
  EXPECT_EQ(button->text->text(), "Two");
}

struct OutlineCase {
  const char* name;
  std::optional<bool> outline;
  size_t expectedTextLayers;
};

void PrintTo(const OutlineCase& c, std::ostream* out) { *out << c.name; }

class ButtonOutlineTest : public ButtonTest, public ::testing::WithParamInterface<OutlineCase> {};

// The option has three states. Absent gives ten layers; false and true both give two, the shadow
// and the text.
TEST_P(ButtonOutlineTest, OnlyAnAbsentOptionDrawsOutlines) {
  const OutlineCase& c = GetParam();
  ui::ButtonOptions options = answerButton();
  options.text = "Go";
  options.outline = c.outline;
  auto button = place(std::move(options));

  EXPECT_EQ(button->numChildren(), 1u + c.expectedTextLayers);
  const bool outlined = c.expectedTextLayers == 10;
  // Without outlines the slots of the array still exist but hold null, so code that walks them
  // must check.
  for (const auto& layer : button->outline) EXPECT_EQ(layer != nullptr, outlined);
  ASSERT_TRUE(button->shadow);
  ASSERT_TRUE(button->text);

  button->setText("Again");  // the choice holds for later texts too
  EXPECT_EQ(button->numChildren(), 1u + c.expectedTextLayers);
}

INSTANTIATE_TEST_SUITE_P(Options, ButtonOutlineTest,
                         ::testing::Values(OutlineCase{"Absent", std::nullopt, 10},
                                           OutlineCase{"False", false, 2},
                                           OutlineCase{"True", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, TextDrawsOverThePictureInItsColour) {
  if (!engine->canDraw()) GTEST_SKIP() << "no renderer";
  ui::ButtonOptions options = answerButton();
  options.defaultSrc = "no/such/picture.png";  // draws nothing: only the text shows
  options.text = "MMMM";
  options.size = 30;
  options.textColor = {0, 0, 255, 255};
  options.outline = false;
  place(std::move(options));

  // Somewhere along the centre line the glyphs are the text's blue.
  bool foundBlue = false;
  // Looks at up to 61 points from x 130 to 190, because a single point could fall in a gap between
  // letters. The limits leave room for glyph edges blended with what lies behind them.
  for (float x = kCentreX - 30; x <= kCentreX + 30 && !foundBlue; x += 1) {
    const auto pixel = engine->pixelAt({x, kCentreY});
    foundBlue = pixel.b > 200 && pixel.r < 60 && pixel.g < 60;
  }
  EXPECT_TRUE(foundBlue);
}

}  // namespace
