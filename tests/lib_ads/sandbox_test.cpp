// The ads sandbox: its configuration file, its answers by fill rate and delay, and its test
// ads as the AdMob adapter drives them, on the virtual clock.
#include <gtest/gtest.h>

#include <fstream>

#include "lib_ads/adapter_fixture.h"
#include "support/param_names.h"
#include "support/temp_folder.h"

namespace lib_ads_test {
namespace {

using lib_ads::bridges::SandboxConfig;
using lib_ads::bridges::ViewerDoes;

// Falls back to the defaults when parsing fails, so the test reports the error and goes on instead
// of reading an empty optional.
SandboxConfig configOf(const Json& document) {
  std::string error;
  auto config = SandboxConfig::parse(document, error);
  EXPECT_TRUE(config) << error;
  return config.value_or(SandboxConfig{});
}

// Each value is looked up from the narrowest level outwards. The admob banner uses its own rate 0
// and delay 50; the interstitial takes the network's rate 0.25 and the default block's delay 500.
// Vungle has no block, so it gets the delay 500 and the built-in rate 1.
TEST(SandboxConfig, NetworksTakeTheDefaultThenTheirOwnThenTheirFormats) {
  const SandboxConfig config = configOf(Json::parse(R"({
    "default": {"delay_ms": 500},
    "admob": {"fill_rate": 0.25, "banner": {"fill_rate": 0, "delay_ms": 50}, "video_seconds": 3,
              "viewer": {"interstitial": {"does": "close", "after_ms": 700}, "rewardedVideo": {"does": "watch"}}}
  })"));
  const auto& admob = config.network("admob");
  EXPECT_EQ(admob.interstitial.fillRate, 0.25);
  EXPECT_EQ(admob.interstitial.delayMs, 500);
  EXPECT_EQ(admob.banner.fillRate, 0);
  EXPECT_EQ(admob.banner.delayMs, 50);
  EXPECT_EQ(admob.rewardedVideo.fillRate, 0.25);
  EXPECT_EQ(admob.videoSeconds, 3);
  EXPECT_EQ(admob.interstitialViewer.does, ViewerDoes::Close);
  EXPECT_EQ(admob.interstitialViewer.afterMs, 700);
  EXPECT_EQ(admob.videoViewer.does, ViewerDoes::Watch);
  const auto& other = config.network("vungle");
  EXPECT_EQ(other.interstitial.fillRate, 1);
  EXPECT_EQ(other.interstitial.delayMs, 500);
  EXPECT_EQ(SandboxConfig().network("admob").rewardedVideo.delayMs, 1000) << "by default every network fills after 1 s";
}

// Each message is matched by a part that names the path to the bad field, so that a user can find
// it in the file. "watch" is refused for an interstitial although a video viewer accepts it.
TEST(SandboxConfig, RefusesWhatItCannotUseAndSaysWhere) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([1, 2])", "must hold a JSON object"},
      {R"({"admob": {"fill_rate": 1.5}})", "admob.fill_rate must be a number from 0 to 1"},
      {R"({"admob": {"banner": {"delay_ms": -1}}})", "admob.banner.delay_ms must be"},
      {R"({"admob": {"fil_rate": 1}})", "admob has an unknown field \"fil_rate\""},
      {R"({"admob": {"viewer": {"interstitial": {"does": "watch"}}}})", "admob.viewer.interstitial.does must be"},
      {R"({"default": {"video_seconds": 0}})", "default.video_seconds must be"},
      {R"({"admob": "fast"})", "admob must be an object"},
  };
  for (const auto& [text, message] : cases) {
    std::string error;
    EXPECT_FALSE(SandboxConfig::parse(Json::parse(text), error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
  }
  test_support::TempFolder folder;
  std::string error;
  EXPECT_FALSE(SandboxConfig::load(folder / "missing.json", error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
  // The temporary stream closes at the end of this statement, so the half-written JSON is on disk
  // before it is loaded.
  std::ofstream(folder / "broken.json") << "{\"admob\": ";
  EXPECT_FALSE(SandboxConfig::load(folder / "broken.json", error));
  EXPECT_NE(error.find("not valid JSON"), std::string::npos);
}

// Drives the real AdMob adapter against the sandbox bridge: actions() lists what reached the
// manager, and views() tells what is on screen.
class SandboxRun : public testing::Test {
 protected:
  // The adapter is initialised here, before a test can load anything. The default device lets
  // GoogleTest build the fixture without arguments, while a derived fixture can pass another
  // screen.
  explicit SandboxRun(test_support::DeviceProfile device = {}) : f({.bridge = Bridge::Sandbox, .device = device}) {
    f.admob->init(kInitParams);
  }
  lib_ads::bridges::SandboxBridge& bridge() { return f.sandboxBridge(); }
  lib_ads::bridges::TestAdViews& views() { return bridge().views(); }
  void loadAndShowInterstitial() {
    f.admob->load_interstitial(kHook);
    // Beyond the default delay of 1000 ms, so the ad is loaded when it is shown. The 100 ms after
    // the show count towards the viewer's time in the tests below.
    f.wait(1100);
    f.admob->show_interstitial(kHook);
    f.wait(100);
  }
  void loadAndShowVideo() {
    f.admob->load_rewarded_video(kHook);
    f.wait(1100);
    f.admob->show_rewarded_video(kHook);
    f.wait(100);
  }
  AdmobFixture f;
};

// The two waits stand on either side of the 1000 ms delay: silence at 950, the answer by 1050.
TEST_F(SandboxRun, ALoadIsAnsweredAfterItsDelay) {
  f.admob->load_interstitial(kHook);
  f.wait(950);
  EXPECT_TRUE(f.managerEvents.empty());
  f.wait(100);
  EXPECT_EQ(f.actions(), std::vector<std::string>{"interstitial_event preload"});
  EXPECT_EQ(f.managerEvents[0]["success"], true);
  EXPECT_TRUE(bridge().interstitialLoaded());
}

TEST_F(SandboxRun, WithoutFillTheBridgeSaysNoAdsAndWhy) {
  // Rate 0 never fills, and the answer comes after 200 ms.
  bridge().behaviour().interstitial = {0, 200};
  f.admob->load_interstitial(kHook);
  f.wait(300);
  ASSERT_EQ(f.managerEvents.size(), 1u);
  EXPECT_EQ(f.managerEvents[0]["success"], false);
  EXPECT_EQ(f.managerEvents[0]["info"], "no fill (sandbox)");
  f.admob->show_interstitial(kHook);
  f.wait(100);
  EXPECT_FALSE(views().interstitialOpen()) << "nothing loaded, nothing shown";
}

// 200 loads at a rate of 0.3 should fill about 60 times. The limits of 40 and 80 lie some three
// standard deviations away, wide enough for chance but too narrow for a rate that is ignored.
TEST_F(SandboxRun, FillsAboutAsOftenAsItsRate) {
  bridge().behaviour().interstitial = {0.3, 0};
  int filled = 0;
  constexpr int kLoads = 200;
  for (int i = 0; i < kLoads; ++i) {
    f.admob->load_interstitial(kHook);
    f.wait(20);
    // With no delay each load is answered within its own 20 ms, so the last event belongs to this
    // load.
    filled += f.managerEvents.back()["success"].get<bool>() ? 1 : 0;
  }
  EXPECT_EQ(f.managerEvents.size(), static_cast<size_t>(kLoads)) << "one answer per load";
  EXPECT_GT(filled, kLoads * 0.2);
  EXPECT_LT(filled, kLoads * 0.4);
}

TEST_F(SandboxRun, ATapAnywhereClosesTheTestInterstitial) {
  loadAndShowInterstitial();
  ASSERT_TRUE(views().interstitialOpen());
  EXPECT_EQ(f.actions().back(), "interstitial_event displayed");
  f.engine.tap({100, 400});
  f.wait(50);
  EXPECT_FALSE(views().interstitialOpen());
  EXPECT_EQ(f.actions().back(), "interstitial_event closed");
  // The loaded mark goes with the show, so another interstitial needs another load.
  EXPECT_FALSE(bridge().interstitialLoaded()) << "a shown ad is used up";
}

// The viewer's 3000 ms run from the show. The helper has already used 100, so the ad is still open
// at 2900 and gone by 3200.
TEST_F(SandboxRun, TheViewerCanCloseTheInterstitialByItself) {
  bridge().behaviour().interstitialViewer = {ViewerDoes::Close, 3000};
  loadAndShowInterstitial();
  f.wait(2800);
  EXPECT_TRUE(views().interstitialOpen());
  f.wait(300);
  EXPECT_FALSE(views().interstitialOpen());
  EXPECT_EQ(f.actions().back(), "interstitial_event closed");
}

// After 3100 ms, 6.9 of 10 seconds remain and the count shows 7. Comparing the full list of
// actions proves that closing reports a single end, with no second event from the video running
// out later.
TEST_F(SandboxRun, AVideoClosedEarlyEndsOnceWithoutAReward) {
  loadAndShowVideo();
  ASSERT_TRUE(views().videoOpen());
  f.wait(3000);
  EXPECT_EQ(views().videoSecondsLeft(), 7);
  f.engine.tap(lib_ads::bridges::TestAdViews::kCloseButton);
  f.wait(100);
  EXPECT_FALSE(views().videoOpen());
  EXPECT_EQ(f.actions(), (std::vector<std::string>{"video_event preload", "video_event displayed", "video_event playback_ended"}));
  EXPECT_EQ(f.managerEvents.back()["success"], false);
  EXPECT_EQ(f.managerEvents.back()["_event"]["status"], "show_video_aborted");
}

// The reward is reported when the video reaches its end, not when its screen is closed. The ended
// video stays open until the button is tapped, and that tap must add no fourth event.
TEST_F(SandboxRun, AVideoWatchedToItsEndEarnsTheReward) {
  loadAndShowVideo();
  f.engine.tap({160, 300});  // a tap on the video itself does nothing
  f.wait(10000);
  EXPECT_TRUE(views().videoEnded());
  EXPECT_EQ(f.actions().back(), "video_event playback_ended");
  EXPECT_EQ(f.managerEvents.back()["success"], true);
  f.engine.tap(lib_ads::bridges::TestAdViews::kCloseButton);
  f.wait(100);
  EXPECT_FALSE(views().videoOpen());
  EXPECT_EQ(f.managerEvents.size(), 3u) << "AdMob's bridge says nothing when the screen closes";
}

// The video's close button takes a fingertip's 44 x 44 points centred on its 30-point disc,
// which stays at kCloseButton; a tap just outside that square leaves the video playing.
struct NearVideoClose {
  float dx;  // from kCloseButton
  float dy;
  bool closes;
};

// Gives a case a readable text: 21.5, 0 and true become "closes_21.5_0".
void PrintTo(const NearVideoClose& c, std::ostream* out) {
  *out << (c.closes ? "closes_" : "plays_on_") << c.dx << "_" << c.dy;
}

// SandboxRun is already a testing::Test, so only the parameter interface is added; deriving from
// TestWithParam would bring in that base twice.
class SandboxVideoClose : public SandboxRun, public testing::WithParamInterface<NearVideoClose> {};

TEST_P(SandboxVideoClose, TakesATapWithin22PointsOfItsMiddle) {
  const NearVideoClose& c = GetParam();
  loadAndShowVideo();
  ASSERT_TRUE(views().videoOpen());
  const engine::Point middle = lib_ads::bridges::TestAdViews::kCloseButton;
  f.engine.tap({middle.x + c.dx, middle.y + c.dy});
  f.wait(100);
  EXPECT_EQ(!views().videoOpen(), c.closes);
  // The disc is drawn where it was: white inside its rim, not white just outside it.
  if (views().videoOpen()) {
    // The disc's radius is 15 points, so 11 from the middle is inside it and 17 is outside,
    // although a tap at 17 would still close the video.
    for (const auto& [offset, white] : {std::pair{engine::Point{0, 11}, true}, {engine::Point{0, 17}, false},
                                        {engine::Point{-11, 0}, true}, {engine::Point{-17, 0}, false}}) {
      const auto seen = f.engine->pixelAt({middle.x + offset.x, middle.y + offset.y});
      // White means that the three channels average above 230, which leaves room for smoothing at
      // the edges.
      EXPECT_EQ(seen.r + seen.g + seen.b > 3 * 230, white) << offset.x << ", " << offset.y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Taps, SandboxVideoClose,
                         testing::Values(NearVideoClose{0, 0, true}, NearVideoClose{-21.5f, 0, true},
                                         NearVideoClose{21.5f, 0, true}, NearVideoClose{0, -21.5f, true},
                                         NearVideoClose{0, 21.5f, true}, NearVideoClose{-21.5f, 21.5f, true},
                                         NearVideoClose{21.5f, -21.5f, true}, NearVideoClose{-22.5f, 0, false},
                                         NearVideoClose{0, 22.5f, false}, NearVideoClose{-16, 16, true},
                                         NearVideoClose{-22.5f, 22.5f, false},
                                         NearVideoClose{-60, 0, false}),  // on the band's "TEST AD"
                         test_support::PrintedName());

// The error comes 500 ms after the show and takes the screen down by itself. It still ends in one
// playback_ended, so a manager waiting for the end of the video is not left hanging.
TEST_F(SandboxRun, AVideoThatFailsEndsWithoutAReward) {
  bridge().behaviour().videoViewer = {ViewerDoes::Error, 500};
  loadAndShowVideo();
  f.wait(600);
  EXPECT_FALSE(views().videoOpen());
  EXPECT_EQ(f.managerEvents.back()["_event"]["status"], "show_video_error");
  EXPECT_EQ(f.actions().back(), "video_event playback_ended");
  EXPECT_EQ(f.actions().size(), 3u);
}

// An open full-screen test ad takes the back key as a phone's ad does: the interstitial closes,
// the video plays on; the key reaches no listener below (the scenes' back key).
TEST_F(SandboxRun, AFullScreenAdTakesTheBackKey) {
  int keysBelow = 0;
  // Registered before an ad opens and counts both presses and releases, so one full press of the
  // key adds 2.
  f.engine->events().addKeyListener([&keysBelow](const engine::KeyEvent&) { return ++keysBelow, true; });
  auto pressBack = [this] {
    f.engine->queueKey("back", "down");
    f.engine->queueKey("back", "up");
    f.wait(50);
  };
  loadAndShowInterstitial();
  ASSERT_TRUE(views().interstitialOpen());
  pressBack();
  EXPECT_FALSE(views().interstitialOpen());
  EXPECT_EQ(f.actions().back(), "interstitial_event closed");
  EXPECT_EQ(keysBelow, 0) << "neither the press nor its release reaches below";

  loadAndShowVideo();
  ASSERT_TRUE(views().videoOpen());
  // Starts from zero again, so the check after the video speaks only of the video's own key press.
  keysBelow = 0;
  pressBack();
  f.wait(2000);
  EXPECT_TRUE(views().videoOpen()) << "a video is ended only by its close button";
  // 2150 ms after the show 7.85 seconds remain, shown as 8: the back key neither closed nor paused
  // the countdown.
  EXPECT_EQ(views().videoSecondsLeft(), 8);
  EXPECT_EQ(keysBelow, 0);
  f.engine.tap(lib_ads::bridges::TestAdViews::kCloseButton);
  f.wait(100);
  EXPECT_FALSE(views().videoOpen());
  pressBack();
  EXPECT_EQ(keysBelow, 2) << "with no ad open, the back key is the scenes' again";
}

TEST_F(SandboxRun, ABannerLoadsAtItsEdgeAndHides) {
  f.admob->load_banner(kHook);
  f.wait(1100);
  ASSERT_TRUE(views().bannerShown());
  EXPECT_EQ(f.actions(), std::vector<std::string>{"banner_event show"});
  EXPECT_EQ(views().banner()->y, 25) << "at the top of the visible area when the hook names no edge";
  // Hiding takes effect at once, so there is no wait before the check.
  f.admob->hide_banner(kHook);
  EXPECT_FALSE(views().bannerShown());
  f.admob->load_banner({{"pid", "unit-1"}, {"yAlign", "bottom"}});
  f.wait(1100);
  // The banner's middle is again 25 points from the edge, here the bottom edge at 480.
  EXPECT_EQ(views().banner()->y, 455);
  f.engine.tap({160, 455});
  f.wait(50);
  EXPECT_EQ(f.analytics.back(), "banner_clicked");
}

// At 1080 by 2340 the screen is about 2.17 times as high as it is wide, so the visible area
// reaches beyond the canvas.
class SandboxOnATallPhone : public SandboxRun {
 protected:
  SandboxOnATallPhone() : SandboxRun({.width = 1080, .height = 2340}) {}
};

TEST_F(SandboxOnATallPhone, TheBannerSitsOnTheVisibleEdgesBeyondTheCanvas) {
  const app::VisibleArea area = f.context.metrics.visible;
  // Without a top above the canvas the test would pass for a banner placed on the canvas edges as
  // well.
  ASSERT_LT(area.top, 0);
  f.admob->load_banner({{"pid", "unit-1"}, {"yAlign", "bottom"}});
  f.wait(1100);
  EXPECT_FLOAT_EQ(views().banner()->y, static_cast<float>(area.bottom() - 25));
  // Loaded while the bottom banner is still up, so the new edge must replace the old one without a
  // hide in between.
  f.admob->load_banner({{"pid", "unit-1"}, {"yAlign", "top"}});
  f.wait(1100);
  EXPECT_FLOAT_EQ(views().banner()->y, static_cast<float>(area.top + 25));
}

}  // namespace
}  // namespace lib_ads_test
