// Toggles: the rule for the first state, flipping on the beginning of a touch that still reaches
// what lies below, setState with and without notice, picture sizes and the text hit area.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/shapes.h"
#include "engine/text.h"
#include "support/headless_engine.h"
#include "ui/toggle.h"

namespace {

using engine::TouchPhase;
using test_support::DeviceProfile;
using test_support::HeadlessEngine;

// The menu's music switch: 55 x 55, placed with its top-left corner at (100, 100).
constexpr float kLeft = 100;
constexpr float kTop = 100;
constexpr float kSide = 55;

ui::ToggleOptions musicSwitch() {
  ui::ToggleOptions options;
  options.on = "menu/button_sound_11.png";
  options.off = "menu/button_sound_12.png";
  options.onWidth = kSide;
  options.onHeight = kSide;
  options.offWidth = kSide;
  options.offHeight = kSide;
  return options;
}

class ToggleTest : public ::testing::Test {
 protected:
  // The options are moved into the toggle, so a test must set up everything, the callback
  // included, before calling this. The stage and the caller then both hold the toggle.
  ui::TogglePtr place(ui::ToggleOptions options) {
    auto toggle = ui::newToggle(engine->graphics(), std::move(options));
    toggle->x = kLeft;
    toggle->y = kTop;
    engine->stage().insert(toggle);
    return toggle;
  }

  // A full-canvas rectangle under the toggle that records the phases reaching it.
  void placeBackground() {
    engine.recordTouchesBelow(phasesBelow);
  }

  void touch(TouchPhase phase, engine::Point at) { engine.touch(phase, at); }

  HeadlessEngine engine;
  std::vector<std::string> phasesBelow;
};

// Checks the flag together with both visuals, since a flip has to change all three: exactly one
// visual shows, and it is the one that matches the state.
void expectShowing(const ui::Toggle& toggle, bool on) {
  EXPECT_EQ(toggle.state, on);
  EXPECT_EQ(toggle.onVisual->isVisible, on);
  EXPECT_EQ(toggle.offVisual->isVisible, !on);
}

// An empty optional means that the option was not given, which is a different case from a JSON
// null.
struct StateCase {
  const char* name;
  std::optional<engine::Json> state;
  bool expectedOn;
};

void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }

// Off comes from the boolean false and the text "false" alone. Everything else listed is on,
// including 0 and null, so this is not the truth test of C++, and the text "off" also means on.
const std::vector<StateCase> kStateCases{
    {"Absent", std::nullopt, true},  {"True", true, true},       {"False", false, false},
    {"TextFalse", "false", false},   {"TextTrue", "true", true}, {"OtherText", "off", true},
    {"Zero", 0, true},               {"Null", nullptr, true},
};

class ToggleStateTest : public ToggleTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ToggleStateTest, OptionStartsOffOnlyForFalse) {
  ui::ToggleOptions options = musicSwitch();
  options.state = GetParam().state;
  auto toggle = place(std::move(options));
  expectShowing(*toggle, GetParam().expectedOn);
}

TEST_P(ToggleStateTest, SetStateFollowsTheSameRule) {
  auto toggle = place(musicSwitch());
  // A new toggle without a state starts on, so it is switched off first. Otherwise the cases that
  // expect on would pass even if setState did nothing.
  toggle->setState(false);
  // setState has no form for a missing value, so the absent case passes null, which follows the
  // same rule to on.
  toggle->setState(GetParam().state.value_or(nullptr));
  expectShowing(*toggle, GetParam().expectedOn);
}

INSTANTIATE_TEST_SUITE_P(States, ToggleStateTest, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToggleTest, MissingOptionsStopWithTheMessage) {
  // EXPECT_THROW would check just the type, and the wording matters here too. FAIL returns from
  // the test instead of throwing, so the handler below can't swallow it.
  try {
    ui::newToggle(engine->graphics(), std::nullopt);
    FAIL() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "You must supply parameters to make a new Toggle");
  }
}

TEST_F(ToggleTest, FlipsWhenTheTouchBeginsAndLetsItThrough) {
  std::vector<bool> reported;
  ui::ToggleOptions options = musicSwitch();
  // Records the state as the callback sees it, which shows that the flip comes before the call:
  // the first entry is false, not the starting true.
  options.callback = [&](ui::Toggle& toggle) { reported.push_back(toggle.state); };
  auto toggle = place(std::move(options));
  placeBackground();
  const engine::Point inside{kLeft + 20, kTop + 20};

  touch(TouchPhase::Began, inside);
  expectShowing(*toggle, false);
  EXPECT_EQ(reported, std::vector<bool>{false});
  EXPECT_EQ(phasesBelow, std::vector<std::string>{"began"});

  // The rest of the same touch must not flip again, yet it still has to reach the background, as
  // the full list of phases at the end shows.
  touch(TouchPhase::Moved, inside);
  touch(TouchPhase::Ended, inside);
  expectShowing(*toggle, false);
  EXPECT_EQ(reported.size(), 1u);

  // A second touch flips back to on, so the toggle is ready again once the first touch has ended.
  touch(TouchPhase::Began, inside);
  touch(TouchPhase::Ended, inside);
  expectShowing(*toggle, true);
  EXPECT_EQ(reported, (std::vector<bool>{false, true}));
  EXPECT_EQ(phasesBelow, (std::vector<std::string>{"began", "moved", "ended", "began", "ended"}));
}

TEST_F(ToggleTest, TouchOutsideThePictureLeavesItAlone) {
  auto toggle = place(musicSwitch());
  // x is 100 + 55 + 2 = 157, two points past the right edge at 155, while y is well inside. The
  // miss is therefore due to the width alone.
  touch(TouchPhase::Began, {kLeft + kSide + 2, kTop + 20});
  touch(TouchPhase::Ended, {kLeft + kSide + 2, kTop + 20});
  expectShowing(*toggle, true);
}

TEST_F(ToggleTest, SetStateCallsBackOnlyWhenAskedTo) {
  int calls = 0;
  ui::ToggleOptions options = musicSwitch();
  options.callback = [&](ui::Toggle&) { ++calls; };
  auto toggle = place(std::move(options));

  // The state changes in both calls, first to off and then to on, so the difference in calls comes
  // from the second argument and not from a call that changed nothing.
  toggle->setState(false, false);
  expectShowing(*toggle, false);
  EXPECT_EQ(calls, 0);

  toggle->setState(true, true);
  expectShowing(*toggle, true);
  EXPECT_EQ(calls, 1);
}

TEST_F(ToggleTest, CallbackMayRemoveTheToggle) {
  // Declared ahead of the callback, which captures it by reference and finds it filled in by the
  // time a touch arrives.
  ui::TogglePtr toggle;
  ui::ToggleOptions options = musicSwitch();
  options.callback = [&](ui::Toggle&) {
    // Taking the toggle off the stage and resetting the test's pointer drops both references known
    // here, while the toggle's own touch handling is still running. That handling has to survive
    // the loss.
    toggle->removeSelf();
    toggle.reset();
  };
  toggle = place(std::move(options));
  touch(TouchPhase::Began, {kLeft + 20, kTop + 20});
  // The touch ends after its toggle has gone, so delivering this phase must not depend on the
  // toggle either.
  touch(TouchPhase::Ended, {kLeft + 20, kTop + 20});
  EXPECT_FALSE(toggle);
}

// A picture without a size shows at its own size in points, on any screen density.
class ToggleOwnSizeTest : public ::testing::TestWithParam<DeviceProfile> {};

TEST_P(ToggleOwnSizeTest, PictureWithoutSizeKeepsItsOwn) {
  // The engine is built here and not in a fixture because it needs the device profile of the case.
  HeadlessEngine engine(GetParam());
  ui::ToggleOptions options = musicSwitch();
  // One picture loses its width and the other its height, so a single missing side is covered in
  // both directions. Both pictures must still come out 55 by 55 points, whatever the pixel size of
  // the screen.
  options.onWidth.reset();
  options.offHeight.reset();
  auto toggle = ui::newToggle(engine->graphics(), std::move(options));
  EXPECT_FLOAT_EQ(toggle->onVisual->width(), kSide);
  EXPECT_FLOAT_EQ(toggle->onVisual->height(), kSide);
  EXPECT_FLOAT_EQ(toggle->offVisual->width(), kSide);
  EXPECT_FLOAT_EQ(toggle->offVisual->height(), kSide);
}

INSTANTIATE_TEST_SUITE_P(Screens, ToggleOwnSizeTest,
                         ::testing::Values(DeviceProfile{320, 480}, DeviceProfile{640, 960},
                                           DeviceProfile{1080, 1920}),
                         [](const auto& info) {
                           // The x joins the two numbers because GoogleTest names allow no
                           // punctuation: 320 by 480 becomes 320x480.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The off colour is left out on purpose; the test on text visuals relies on it falling back to the
// on colour.
ui::ToggleOptions textSwitch() {
  ui::ToggleOptions options;
  options.onText = "Sound on";
  options.offText = "Off";
  options.textSize = 24;
  options.textColorOn = ui::Rgb{255, 0, 0};
  return options;
}

TEST_F(ToggleTest, TextVisualsSitAtTheOriginAndShareTheOnColourByDefault) {
  auto toggle = place(textSwitch());
  for (const auto& visual : {toggle->onVisual, toggle->offVisual}) {
    auto* text = dynamic_cast<engine::Text*>(visual.get());
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->options().fontSize, 24);
    // Options give colours from 0 to 255 and the text holds them from 0 to 1, so red 255 becomes
    // 255 / 255 = 1. The off text must show the same red although no colour was set for it.
    EXPECT_FLOAT_EQ(text->options().color.r, 1);
    EXPECT_FLOAT_EQ(text->options().color.g, 0);
    const engine::Bounds box = text->localBounds();
    // localBounds is relative to the text's own position, so adding x gives its left edge inside
    // the toggle. A result of 0 puts that edge on the toggle's origin, wherever the text is
    // anchored.
    EXPECT_FLOAT_EQ(text->x + box.xMin, 0);
    EXPECT_FLOAT_EQ(text->y + box.yMin, 0);
  }
}

TEST_F(ToggleTest, TextToggleListensOnAnInvisibleAreaAroundItsTexts) {
  auto toggle = place(textSwitch());
  ASSERT_TRUE(toggle->hitArea);
  EXPECT_FALSE(toggle->hitArea->isVisible);
  // Text toggles listen on the hit area instead, so a touch on the glyphs outside that area does
  // nothing.
  EXPECT_FALSE(toggle->hasTouchListeners());
  ASSERT_EQ(toggle->hitArea->numChildren(), 2u);

  const float onWidth = toggle->onVisual->width(), onHeight = toggle->onVisual->height();
  const float offWidth = toggle->offVisual->width(), offHeight = toggle->offVisual->height();
  // The right edge below is worked out from the on text alone, which holds just as long as that is
  // the wider one.
  ASSERT_GT(onWidth, offWidth);
  const auto& onRect = *toggle->hitArea->child(0);
  const auto& offRect = *toggle->hitArea->child(1);
  EXPECT_FLOAT_EQ(onRect.width(), 1.25f * onWidth);
  EXPECT_FLOAT_EQ(onRect.height(), 0.6f * onHeight);
  EXPECT_FLOAT_EQ(offRect.width(), 1.25f * offWidth);
  EXPECT_FLOAT_EQ(offRect.height(), 0.6f * offHeight);
  // The taller text decides the height. With texts 30 points high the area is 0.6 * 30 = 18 high
  // and starts at 0.2 * 18 = 3.6, so it ends at 21.6, which is 1.2 times 18.
  const float areaHeight = 0.6f * std::max(onHeight, offHeight);
  EXPECT_FLOAT_EQ(toggle->hitArea->y, 0.2f * areaHeight);

  // In canvas points the area runs from the texts' left edge to 1.25 times the wider text, and
  // from 0.2 to 1.2 times its own height below the top.
  const float top = kTop + 0.2f * areaHeight, bottom = kTop + 1.2f * areaHeight;
  const float right = kLeft + 1.25f * onWidth;
  struct Probe {
    const char* where;
    engine::Point at;
    bool flips;
  };
  // The points lie one point to either side of an edge, so a small shift of the area shows up. The
  // first is beyond the text but inside the area, and the second is on the text but above the
  // area.
  const std::vector<Probe> probes{
      {"inside, past the end of the text", {right - 1, (top + bottom) / 2}, true},
      {"above the area, on the text", {kLeft + 5, top - 1}, false},
      {"below the area", {kLeft + 5, bottom + 1}, false},
      {"right of the area", {right + 1, (top + bottom) / 2}, false},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.where);
    // The state carries over from probe to probe, so each one is compared with the state just
    // before it and not with a fixed value.
    const bool before = toggle->state;
    touch(TouchPhase::Began, probe.at);
    touch(TouchPhase::Ended, probe.at);
    EXPECT_EQ(toggle->state != before, probe.flips);
  }
}

}  // namespace
