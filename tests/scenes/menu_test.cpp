// The menu: the start button's guard against double taps, the music switch across visits,
// the privacy button behind the parental gate, the edition differences and the snow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/record.h"
#include "app/sound_registry.h"
#include "crosspromo/lib_crosspromo_v2.h"
#include "engine/script.h"
#include "support/game_fixture.h"
#include "support/param_names.h"

namespace {

using test_support::DeviceProfile;
using test_support::RunningGame;

// Counts what the menu asks of the ads manager.
class RecordingAds : public app::AdsService {
 public:
  bool show_interstitial(const std::string& hook, bool, bool) override {
    interstitials.push_back(hook);
    return false;
  }
  void hide_banner(const app::HideBannerOptions&) override { ++bannerHides; }
  std::vector<std::string> interstitials;
  int bannerHides = 0;
};

class MenuTest : public testing::Test {
 protected:
  explicit MenuTest(const std::string& edition = "amazon", DeviceProfile device = {},
                    std::vector<std::string> settings = {})
      : game(device, {edition, false, std::move(settings)}) {
    auto recording = std::make_unique<RecordingAds>();
    ads = recording.get();
    game.context.lib_ads = std::move(recording);
  }
  scenes::Menu& menu() { return dynamic_cast<scenes::Menu&>(*game.engine->scenes().find("menu")); }

  RunningGame game;
  RecordingAds* ads = nullptr;
};

TEST_F(MenuTest, TwoQuickTapsChangeTheSceneOnce) {
  game.tap(260, 305);
  game.wait(30);
  game.tap(260, 305);
  game.wait(1000);
  EXPECT_EQ(game.engine->scenes().currentName(), "game");
  EXPECT_EQ(ads->interstitials, std::vector<std::string>{"play_button"});
}

class MenuInPlayEdition : public MenuTest {
 protected:
  MenuInPlayEdition() : MenuTest("play") {}
};

TEST_F(MenuInPlayEdition, AsksForNoInterstitialAndHidesTheBanner) {
  EXPECT_EQ(ads->bannerHides, 0);  // the first entry happened before the recorder was in place
  game.tap(260, 305);
  game.wait(1000);
  game.pressBack();  // the workshop's step back in step 1 removes the base and leaves
  game.wait(800);
  EXPECT_EQ(game.engine->scenes().currentName(), "menu");
  EXPECT_TRUE(ads->interstitials.empty());
  EXPECT_EQ(ads->bannerHides, 1);
}

TEST_F(MenuTest, TheMusicSwitchStaysOffAcrossAVisit) {
  EXPECT_TRUE(menu().musicToggle()->state);  // unset at first: on
  game.tap(35, 342);
  game.wait(400);
  engine::Audio& audio = game.engine->audio();
  EXPECT_TRUE(audio.isPaused(app::SoundRegistry::kMusicChannel));
  game.tap(260, 305);
  game.wait(1000);
  game.engine->scenes().gotoScene("menu");
  game.wait(100);
  EXPECT_FALSE(menu().musicToggle()->state);
  EXPECT_TRUE(audio.isPaused(app::SoundRegistry::kMusicChannel));
}

// Minimised, the app is silent; back again, the music is as the switch left it.
TEST_F(MenuTest, ASuspendedAppIsSilentAndComesBackAsTheSwitchSays) {
  engine::Audio& audio = game.engine->audio();
  constexpr int kMusic = app::SoundRegistry::kMusicChannel;
  for (const bool musicOn : {true, false}) {
    SCOPED_TRACE(musicOn ? "music on" : "music off");
    if (!musicOn) game.tap(35, 342);
    game.wait(400);
    ASSERT_EQ(audio.isPaused(kMusic), !musicOn);
    game.engine->queueSystem(engine::SystemEvent::ApplicationSuspend);
    game.engine->runFor(1000);
    EXPECT_TRUE(audio.suspended()) << "silent through the time away";
    game.engine->runFor(1000);
    EXPECT_TRUE(audio.suspended()) << "silent through the time away";
    std::ostringstream out;
    ASSERT_TRUE(engine::ScriptRunner(*game.engine, out).runText("suspend 2000\n").ok);
    EXPECT_FALSE(audio.suspended());
    EXPECT_TRUE(audio.isPlaying(kMusic));
    EXPECT_EQ(audio.isPaused(kMusic), !musicOn);
    EXPECT_EQ(menu().musicToggle()->state, musicOn);
  }
}

// The switch squashes and stretches in place, as the start button does: its middle stays on
// (35, 342) through every frame of the bounce, while its size does change.
TEST_F(MenuTest, TheMusicSwitchBouncesAboutItsCentre) {
  const auto& toggle = menu().musicToggle();
  auto centre = [&] {
    const engine::Bounds box = toggle->contentBounds();
    return engine::Point{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
  };
  ASSERT_NEAR(centre().x, 35, 0.01);
  ASSERT_NEAR(centre().y, 342, 0.01);
  game.tap(35, 342);
  float widest = 0;
  for (int frame = 0; frame < 24; ++frame) {  // 400 ms: the whole bounce and its end
    game.wait(1000.0 / 60);
    widest = std::max(widest, toggle->contentBounds().width());
    EXPECT_NEAR(centre().x, 35, 0.05) << "frame " << frame;
    EXPECT_NEAR(centre().y, 342, 0.05) << "frame " << frame;
  }
  EXPECT_GT(widest, 55 * 1.1f);  // it did bounce
  EXPECT_FLOAT_EQ(toggle->xScale, 1);
}

TEST_F(MenuTest, PrivacyAsksToConfirmWhenTheGateIsOff) {
  game.tap(160, game.context.utils.calcYBottom(480) - 120);
  ASSERT_TRUE(game.engine->native().alerts().isOpen());
  EXPECT_EQ(game.engine->native().alerts().title(), "Confirm");
  game.engine->native().alerts().answer(1);  // "No"
  EXPECT_EQ(game.engine.platformLines().find("openURL"), std::string::npos);
}

class MenuWithGate : public MenuTest {
 protected:
  explicit MenuWithGate(const std::string& edition = "amazon") : MenuTest(edition, {}, {"parental_gate=true"}) {}

  void tapPrivacy() { game.tap(160, game.context.utils.calcYBottom(480) - 120); }
  // The button (from 1) holding the sum of the question on screen, and the other number's.
  std::pair<int, int> answers() {
    const std::string lines = game.engine.platformLines();
    static const std::regex kQuestion(R"((\d+) \+ (\d+) = \?)");
    std::smatch found;
    for (std::sregex_iterator it(lines.begin(), lines.end(), kQuestion), end; it != end; ++it) found = *it;
    const int sum = std::stoi(found[1]) + std::stoi(found[2]);
    const auto& buttons = game.engine->native().alerts().buttons();
    return buttons[0] == std::to_string(sum) ? std::pair{1, 2} : std::pair{2, 1};
  }
};

TEST_F(MenuWithGate, OpensThePolicyOnlyAfterARightAnswer) {
  tapPrivacy();
  ASSERT_EQ(game.engine->native().alerts().title(), safety::ParentalGate::kTitle);
  game.engine->native().alerts().answer(answers().second);  // wrong: nothing follows
  EXPECT_FALSE(game.engine->native().alerts().isOpen());
  tapPrivacy();
  game.engine->native().alerts().answer(3);  // "Cancel"
  EXPECT_FALSE(game.engine->native().alerts().isOpen());
  EXPECT_EQ(game.engine.platformLines().find("Confirm"), std::string::npos);

  tapPrivacy();
  game.engine->native().alerts().answer(answers().first);
  ASSERT_TRUE(game.engine->native().alerts().isOpen());
  EXPECT_EQ(game.engine->native().alerts().title(), "Confirm");
  game.engine->native().alerts().answer(2);  // "Yes"
  EXPECT_NE(game.engine.platformLines().find("openURL https://www.frostella.app/privacy-policy.shtml"),
            std::string::npos);
}

// Where the gate is on (the ads-free "itunes" build), the rate prompt's store link goes through it.
class MenuInItunes : public MenuWithGate {
 protected:
  MenuInItunes() : MenuWithGate("itunes") {}
  // Back from the workshop with the prompt due (not rated, last asked two days ago).
  void returnWithTheRatePromptDue() {
    game.context.database.setRateDialog(app::kRateNotYet, game.context.now() - 2 * app::kSecondsPerDay);
    game.tap(260, 305);
    game.wait(1000);
    game.engine->scenes().gotoScene("menu");
    game.wait(100);
    ASSERT_EQ(game.engine->native().alerts().buttons().front(), app::kRateButtonLabel);
  }
};

TEST_F(MenuInItunes, RateOpensTheStoreOnlyAfterARightAnswer) {
  engine::Alerts& alerts = game.engine->native().alerts();
  returnWithTheRatePromptDue();
  alerts.answer(app::kRateButton);
  ASSERT_EQ(alerts.title(), safety::ParentalGate::kTitle);
  alerts.answer(answers().second);  // wrong: no store, and the prompt comes back another day
  EXPECT_EQ(game.engine.platformLines().find("openURL"), std::string::npos);
  EXPECT_EQ(game.context.database.getRateDialog().first, app::kRateNotYet);

  returnWithTheRatePromptDue();
  alerts.answer(app::kRateButton);
  ASSERT_EQ(alerts.title(), safety::ParentalGate::kTitle);
  alerts.answer(answers().first);
  EXPECT_NE(game.engine.platformLines().find("openURL https://apps.apple.com/"), std::string::npos);
  EXPECT_EQ(game.context.database.getRateDialog().first, app::kRateDone);
}

// On every screen of docs/gallery.md's menu table and in every edition, the version text, the buttons
// and the ice cream (the picture's main subject) each keep to their own rectangle, and the
// version stays off the strip of the maker's games.
struct MenuScreen {
  const char* edition;
  int width;
  int height;
};

void PrintTo(const MenuScreen& c, std::ostream* out) { *out << c.edition << " " << c.width << "x" << c.height; }

std::vector<MenuScreen> everyMenuScreen() {
  std::vector<MenuScreen> screens;
  for (const char* edition : {"play", "amazon", "itunes", "windows", "velmora"}) {
    for (const auto& [width, height] : {std::pair{640, 960}, {320, 480}, {1080, 1920}, {1080, 2340}, {768, 1024}}) {
      screens.push_back({edition, width, height});
    }
  }
  return screens;
}

class MenuLayout : public testing::TestWithParam<MenuScreen> {};

TEST_P(MenuLayout, VersionButtonsAndIceCreamKeepClearOfEachOther) {
  const MenuScreen& c = GetParam();
  RunningGame game({.width = c.width, .height = c.height}, {c.edition, false, {}});
  auto& menu = dynamic_cast<scenes::Menu&>(*game.engine->scenes().find("menu"));
  std::vector<std::pair<std::string, engine::Bounds>> boxes{
      {"version", menu.versionText()->contentBounds()},
      {"start button", menu.startButton()->defaultImage->contentBounds()},
      {"music switch", menu.musicToggle()->contentBounds()},
      {"ice cream", menu.iceCreamDrawnBounds()},
  };
  if (menu.privacyButton()) boxes.emplace_back("privacy button", menu.privacyButton()->contentBounds());
  const engine::Bounds visible{static_cast<float>(game.context.metrics.visible.left),
                               static_cast<float>(game.context.metrics.visible.top),
                               static_cast<float>(game.context.metrics.visible.right()),
                               static_cast<float>(game.context.metrics.visible.bottom())};
  auto overlap = [](const engine::Bounds& a, const engine::Bounds& b) {
    return std::min(a.xMax, b.xMax) > std::max(a.xMin, b.xMin) && std::min(a.yMax, b.yMax) > std::max(a.yMin, b.yMin);
  };
  for (size_t i = 0; i < boxes.size(); ++i) {
    const auto& [name, box] = boxes[i];
    ASSERT_FALSE(box.empty()) << name;
    EXPECT_TRUE(visible.contains({box.xMin, box.yMin}) && visible.contains({box.xMax, box.yMax})) << name;
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      EXPECT_FALSE(overlap(box, boxes[j].second)) << name << " and " << boxes[j].first;
    }
  }
  EXPECT_FALSE(overlap(boxes[0].second, menu.crossPromotionBackground()->contentBounds())) << "version and strip";
  if (app::isTrue(game.context.zobrik_settings, "showAds") && game.context.zobrik_settings.value("ads_offset", 0) > 0) {
    // The band is 50 points; the banner's frame hangs its scalloped rim 10 points lower.
    EXPECT_GE(boxes[0].second.yMin, visible.yMin + 60) << "the version below the banner's frame";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, MenuLayout, testing::ValuesIn(everyMenuScreen()),
                         [](const testing::TestParamInfo<MenuScreen>& info) {
                           return std::string(info.param.edition) + "_" + std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

// The menu's small controls take a fingertip's 44 x 44 points without their pictures moving:
// the privacy button and the strip's two arrows, hit-tested in the real scene at points just
// inside and just outside their areas, on screens of three shapes; no two areas overlap.
struct SmallTargets {
  int width;
  int height;
};

void PrintTo(const SmallTargets& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class MenuSmallTargets : public testing::TestWithParam<SmallTargets> {
 protected:
  // The object that takes a touch beginning at `p`: the first, front to back, that listens.
  const engine::DisplayObject* takerAt(RunningGame& game, engine::Point p) {
    std::vector<engine::DisplayObjectPtr> targets;
    game.engine->stage().collectTouchTargets(p, targets);
    return targets.empty() ? nullptr : targets.front().get();
  }
  // The area an object's touches are taken in: its undrawn touch area where it has one.
  static engine::Bounds touchBoundsOf(const engine::DisplayObject& object) {
    if (const auto* group = dynamic_cast<const engine::Group*>(&object)) {
      for (const auto& child : group->children()) {
        if (!child->isVisible && child->isHitTestable) return child->contentBounds();
      }
    }
    return object.contentBounds();
  }
};

TEST_P(MenuSmallTargets, TakeFortyFourPointsEachWithoutOverlapping) {
  RunningGame game({.width = GetParam().width, .height = GetParam().height}, {"play", false, {}});
  auto& menu = dynamic_cast<scenes::Menu&>(*game.engine->scenes().find("menu"));
  auto* strip = dynamic_cast<crosspromo::LibCrosspromoV2*>(menu.crossPromotion());
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(strip->strip(), nullptr);
  const auto item = [&](const char* name) { return strip->strip()->items.at(name).object.get(); };
  const engine::DisplayObject* privacy = menu.privacyTouchArea().get();
  const engine::DisplayObject* prev = item("prev_arrow");
  const engine::DisplayObject* next = item("next_arrow");
  const engine::DisplayObject* banner = item("banner");
  const engine::DisplayObject* start = menu.startButton().get();
  const engine::DisplayObject* music = menu.musicToggle().get();
  ASSERT_NE(privacy, nullptr);

  // The pictures are where they always were.
  const engine::Bounds privacyPicture = menu.privacyButton()->contentBounds();
  const float bottom = static_cast<float>(game.context.utils.calcYBottom(480) - 109);
  EXPECT_FLOAT_EQ(privacyPicture.yMax, bottom);
  EXPECT_FLOAT_EQ(privacyPicture.height(), 27);
  EXPECT_FLOAT_EQ(privacyPicture.width(), 93);
  const float stripY = static_cast<float>(game.context.metrics.visible.bottom() - 46);
  for (const auto& [arrow, x] : {std::pair{prev, 15.0f}, std::pair{next, 305.0f}}) {
    const engine::Bounds picture = arrow->contentBounds();
    EXPECT_FLOAT_EQ(picture.width(), 30);
    EXPECT_FLOAT_EQ(picture.height(), 30);
    EXPECT_FLOAT_EQ((picture.xMin + picture.xMax) / 2, x);
    EXPECT_FLOAT_EQ((picture.yMin + picture.yMax) / 2, stripY);
  }

  struct Probe {
    const char* where;
    engine::Point at;
    const engine::DisplayObject* taker;  // nullptr: nothing takes it
  };
  const float privacyY = bottom - 13.5f;
  const float left = static_cast<float>(game.context.metrics.visible.left);
  const float right = static_cast<float>(game.context.metrics.visible.right());
  const Probe probes[] = {
      {"privacy, 21.5 above its middle", {160, privacyY - 21.5f}, privacy},
      {"privacy, 21.5 below its middle", {160, privacyY + 21.5f}, privacy},
      {"privacy, top-left corner", {114, privacyY - 21.5f}, privacy},
      {"privacy, bottom-right corner", {206, privacyY + 21.5f}, privacy},
      {"above privacy", {160, privacyY - 22.5f}, nullptr},
      {"below privacy", {160, privacyY + 22.5f}, nullptr},
      {"left of privacy", {113, privacyY}, nullptr},
      {"right of privacy", {207.5f, privacyY}, nullptr},
      {"prev, its middle", {15, stripY}, prev},
      {"prev, its outer edge or the screen's", {std::max(left + 0.5f, -11.5f), stripY}, prev},
      {"prev, 21.5 above", {15, stripY - 21.5f}, prev},
      {"prev, 21.5 below", {15, stripY + 21.5f}, prev},
      {"prev, towards the banner", {31.5f, stripY}, prev},
      {"above prev", {15, stripY - 22.5f}, nullptr},
      {"below prev", {15, stripY + 22.5f}, nullptr},
      {"the banner's left edge", {33, stripY}, banner},
      {"next, its middle", {305, stripY}, next},
      {"next, its outer edge or the screen's", {std::min(right - 0.5f, 331.5f), stripY}, next},
      {"next, 21.5 above", {305, stripY - 21.5f}, next},
      {"next, 21.5 below", {305, stripY + 21.5f}, next},
      {"next, towards the banner", {288.5f, stripY}, next},
      {"above next", {305, stripY - 22.5f}, nullptr},
      {"the banner's right edge", {287, stripY}, banner},
  };
  for (const Probe& probe : probes) {
    EXPECT_EQ(takerAt(game, probe.at), probe.taker) << probe.where << " at " << probe.at.x << ", " << probe.at.y;
  }

  // Each area is at least 44 x 44 (an arrow's reaching past the screen's edge where the screen
  // is narrow, as a finger at the edge is taken at the edge), and no two areas overlap.
  const std::vector<std::pair<const char*, engine::Bounds>> areas{
      {"privacy", touchBoundsOf(*privacy)}, {"prev", touchBoundsOf(*prev)},   {"next", touchBoundsOf(*next)},
      {"banner", touchBoundsOf(*banner)},   {"start", touchBoundsOf(*start)}, {"music", touchBoundsOf(*music)},
  };
  for (const auto& [name, box] : {areas[0], areas[1], areas[2]}) {
    EXPECT_GE(box.width(), 44 - 1e-3f) << name;
    EXPECT_GE(box.height(), 44 - 1e-3f) << name;
  }
  for (size_t i = 0; i < areas.size(); ++i) {
    for (size_t j = i + 1; j < areas.size(); ++j) {
      const engine::Bounds& a = areas[i].second;
      const engine::Bounds& b = areas[j].second;
      const bool overlap = std::min(a.xMax, b.xMax) > std::max(a.xMin, b.xMin) &&
                           std::min(a.yMax, b.yMax) > std::max(a.yMin, b.yMin);
      EXPECT_FALSE(overlap) << areas[i].first << " and " << areas[j].first;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuSmallTargets,
                         testing::Values(SmallTargets{640, 960}, SmallTargets{1080, 2340}, SmallTargets{768, 1024}),
                         test_support::PrintedName());

class MenuInVelmora : public MenuTest {
 protected:
  MenuInVelmora() : MenuTest("velmora") {}
};

TEST_F(MenuInVelmora, HasNoPrivacyButton) { EXPECT_EQ(menu().privacyButton(), nullptr); }

TEST_F(MenuTest, AnOverlayFreezesTheStartButton) {
  // The button's largest departure from its own size over the next `ms`, sampled every frame.
  auto wobbleOver = [&](double ms) {
    float largest = 0;
    for (const double end = game.engine->clock().millis() + ms; game.engine->clock().millis() < end;) {
      game.engine->frame();
      const auto& button = *menu().startButton();
      largest = std::max({largest, std::fabs(button.xScale - 1), std::fabs(button.yScale - 1)});
    }
    return largest;
  };
  game.wait(2100);  // into the wobble
  menu().overlayBegan("notice");
  EXPECT_EQ(wobbleOver(3000), 0) << "frozen at its own size while the overlay is up";
  menu().overlayEnded("notice");
  // The idle loop starts again: a two-second rest, then the wobble.
  EXPECT_EQ(wobbleOver(1900), 0) << "resting";
  EXPECT_GT(wobbleOver(700), 0.05f) << "wobbling again";
}

struct SnowCase {
  int width, height;
  bool snows;
};

class MenuSnow : public testing::TestWithParam<SnowCase> {};

TEST_P(MenuSnow, FallsOnHighDensityScreensOnly) {
  RunningGame game({GetParam().width, GetParam().height});
  game.wait(3000);
  size_t emitters = 0;
  auto& view = game.engine->scenes().find("menu")->view();
  for (const auto& child : view.children()) {
    if (dynamic_cast<engine::Emitter*>(child.get())) ++emitters;
  }
  EXPECT_EQ(emitters > 0, GetParam().snows);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuSnow,
                         testing::Values(SnowCase{640, 960, true}, SnowCase{320, 480, false},
                                         SnowCase{560, 840, true}),
                         [](const testing::TestParamInfo<SnowCase>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
