// The adapter contract as the AdMob adapter keeps it: init, loads, shows, the readiness cache,
// bad bridge input, the bridge choice, the command form and the system events.
#include <gtest/gtest.h>

#include "engine/shapes.h"
#include "lib_ads/adapter_fixture.h"
#include "lib_ads/debug_panel.h"

namespace lib_ads_test {
namespace {

// Drives the adapter against a scripted bridge or a command library and compares what the network
// was asked, what the manager received and what was logged. A load leaves a call waiting, and a
// later bridge event is passed to the manager when it answers such a call; a "loaded" video also
// fills the readiness cache, even when nobody waits. Questions put to the bridge or library stay
// open until the test calls release(), so checks before and after it pin the asynchronous order.
// The fixture builds its own adapter, so that adapter's SetDebugMode call is already recorded when
// a test body starts.
bool logHas(const AdmobFixture& f, const std::string& text) { return f.log.str().find(text) != std::string::npos; }

TEST(AdapterInit, ASecondInitOnlyLogs) {
  AdmobFixture f;
  f.admob->init(kInitParams);
  f.admob->init(kInitParams);
  EXPECT_EQ(f.bridge().count("init"), 1);
  EXPECT_EQ(f.bridge().valuesOf("init"), Json::array({"app-1", false, false}));
  EXPECT_EQ(f.bridge().valuesOf("set_test_devices"), Json::array({Json::array({"TESTDEVICE1", "TESTDEVICE2"})}));
  // Analytics counts the init that took effect; the repeated call leaves its trace in the log
  // alone.
  EXPECT_EQ(f.analytics, std::vector<std::string>{"init"});
  // One listener: one bridge event, one manager event.
  f.admob->load_interstitial(kHook);
  // The load before this is needed, because a "loaded" that answers no call is not passed on. A
  // listener registered twice would make two manager events out of this one.
  f.bridgeSays("interstitial", "loaded");
  EXPECT_EQ(f.managerEvents.size(), 1u);
  EXPECT_TRUE(logHas(f, "LIB_ADS_ADMOB (1766498400): init\nLIB_ADS_ADMOB (1766498400): init\n"));
}

// The hook carries an ad unit but no app id. The adapter still counts as initialized and listens,
// so a later load reaches the bridge; a guard that refused loads after such an init would break
// this.
TEST(AdapterInit, WithoutAnAppIdStartsNoNetworkButListens) {
  AdmobFixture f;
  f.admob->init({{"pid", "unit-1"}});
  EXPECT_TRUE(f.admob->initialized());
  EXPECT_EQ(f.bridge().count("init"), 0);
  EXPECT_TRUE(f.admob->listening());
  f.admob->load_interstitial(kHook);
  EXPECT_EQ(f.bridge().count("load_interstitial"), 1);
}

TEST(AdapterInit, SkipsWhatTheBridgeDoesNotOffer) {
  AdmobFixture f;
  // Set after the fixture has built its own adapter, so that one could still call SetDebugMode.
  // The second adapter, built below on the same scripted bridge, finds the three operations
  // missing, which is why the final count is 1 and not 2.
  f.bridge().missing = {"SetDebugMode", "init", "set_test_devices"};
  auto env = lib_ads::basicEnvironment(f.context, &f.scripted);
  lib_ads::LibAdsAdmob admob(env);
  admob.init(kInitParams);
  EXPECT_TRUE(admob.initialized());
  EXPECT_TRUE(admob.listening());
  const std::vector<std::string> calls = f.bridge().operations();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "init"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "set_test_devices"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetDebugMode"), 1) << "only the fixture's own adapter set it";
}

TEST(AdapterInit, TheDebugModeFollowsTheDebugSetting) {
  for (bool debug : {true, false}) {
    AdmobFixture f({.debug = debug});
    // Checked before init, since the mode is sent while the adapter is being built.
    EXPECT_EQ(f.bridge().valuesOf("SetDebugMode"), Json::array({debug}));
    f.admob->init(kInitParams);
    // With debug off even the init line is left out, so the log stays empty; with debug on it
    // holds at least that line.
    EXPECT_EQ(f.log.str().empty(), !debug);
  }
}

TEST(AdapterLoads, PassTheirValuesInTheBridgesOrder) {
  AdmobFixture f;
  f.admob->init(kInitParams);
  f.admob->load_interstitial(kHook);
  f.admob->load_rewarded_video(kHook);
  f.admob->load_banner(kHook);
  f.admob->load_banner({{"pid", "unit-2"}, {"yAlign", "bottom"}});
  // The settings: test mode follows debug (on), child-directed on, dff off.
  EXPECT_EQ(f.bridge().valuesOf("load_interstitial"), Json::array({"unit-1", true, true, false}));
  EXPECT_EQ(f.bridge().valuesOf("load_video"), Json::array({"unit-1", true, true, false}));
  // Calls are indexed from the start of the run: 0 is SetDebugMode, 1 and 2 come from init (init
  // and set_test_devices), 3 is the interstitial, 4 the video, and 5 and 6 are the two banners.
  // One more bridge call during init would shift these indices.
  EXPECT_EQ(f.bridge().calls[5].second, Json::array({"unit-1", true, true, false, "top", "portrait"}));
  EXPECT_EQ(f.bridge().calls[6].second, Json::array({"unit-2", true, true, false, "bottom", "portrait"}));
  EXPECT_EQ(f.analytics, (std::vector<std::string>{"init", "interstitial_load", "rewarded_load", "banner_load", "banner_load"}));
}

TEST(AdapterLoads, WithoutAnAdUnitDoNothing) {
  AdmobFixture f;
  f.admob->init(kInitParams);
  // Drops what init recorded, so the empty analytics list below speaks for the three loads alone.
  f.clear();
  const Json noUnit = {{"sid", "app-1"}, {"pid", ""}};
  f.admob->load_interstitial(noUnit);
  f.admob->load_rewarded_video(noUnit);
  f.admob->load_banner(noUnit);
  // Counts cannot be negative, so a sum of 0 means that none of the three loads got through.
  EXPECT_EQ(f.bridge().count("load_interstitial") + f.bridge().count("load_video") + f.bridge().count("load_banner"), 0);
  EXPECT_TRUE(f.analytics.empty());
  EXPECT_TRUE(logHas(f, "load_interstitial\n"));
}

// The show first asks the bridge whether an interstitial is loaded and acts when the answer comes.
// The flag is set on the bridge directly, without a load through the adapter, so it is the
// bridge's answer that decides.
TEST(AdapterShows, AnInterstitialIsShownOnlyWhenTheBridgeHasOneLoaded) {
  for (bool loaded : {false, true}) {
    AdmobFixture f;
    f.admob->init(kInitParams);
    f.bridge().interstitialLoaded = loaded;
    f.admob->show_interstitial(kHook);
    EXPECT_EQ(f.bridge().count("show_interstitial"), 0) << "not before the bridge has answered";
    f.bridge().release();
    EXPECT_EQ(f.bridge().count("show_interstitial"), loaded ? 1 : 0);
    // Neither a "no" nor the show call itself is an event: the manager hears something when the
    // bridge reports it.
    EXPECT_TRUE(f.managerEvents.empty());
  }
}

// Unlike an interstitial, a video is decided at once from the cached flag, with no release() in
// between. The first show finds the flag unset and sends nothing; the second sends show_video and
// resets it, so one loaded video cannot be shown twice.
TEST(AdapterShows, ARewardedVideoIsShownFromTheCacheWhichTheShowClears) {
  AdmobFixture f;
  f.admob->init(kInitParams);
  f.admob->show_rewarded_video(kHook);
  EXPECT_EQ(f.bridge().count("show_video"), 0);
  f.admob->load_rewarded_video(kHook);
  f.bridgeSays("rewardedVideo", "loaded");
  EXPECT_TRUE(f.admob->is_rewarded_video_ready(kHook));
  f.admob->show_rewarded_video(kHook);
  EXPECT_EQ(f.bridge().count("show_video"), 1);
  EXPECT_FALSE(f.admob->is_rewarded_video_ready(kHook));
  EXPECT_TRUE(logHas(f, "is_rewarded_video_ready: false\n"));
}

TEST(AdapterReadiness, ANoFillAfterALoadedMakesTheVideoNotReady) {
  AdmobFixture f;
  f.admob->init(kInitParams);
  f.admob->load_rewarded_video(kHook);
  f.bridgeSays("rewardedVideo", "loaded");
  f.admob->load_rewarded_video(kHook);
  // The cache follows the latest result, so this "noads" overrides the earlier "loaded".
  f.bridgeSays("rewardedVideo", "noads");
  EXPECT_FALSE(f.admob->is_rewarded_video_ready(kHook));
}

// Resuming sends a question and leaves the cache alone until the answer arrives. A caller asking
// in between gets the old value, here true although the bridge has already lost the video.
TEST(AdapterReadiness, AResumeRefreshesTheCacheWhenTheBridgeAnswers) {
  AdmobFixture f;
  f.admob->init(kInitParams);
  f.admob->load_rewarded_video(kHook);
  f.bridgeSays("rewardedVideo", "loaded");
  f.bridge().videoLoaded = false;  // the network dropped the video while the app was away
  f.admob->onSystemEvent({{"type", "applicationResume"}});
  EXPECT_TRUE(f.admob->is_rewarded_video_ready(kHook)) << "the old answer until the bridge's arrives";
  f.bridge().release();
  EXPECT_FALSE(f.admob->is_rewarded_video_ready(kHook));
  EXPECT_TRUE(logHas(f, "is_rewarded_video_ready_check_native: false\n"));
}

// What a faulty or talkative bridge may say: logged, and nothing reaches the manager.
TEST(AdapterBadInput, IsLoggedAndGoesNoFurther) {
  AdmobFixture f;
  f.admob->init(kInitParams);
  f.admob->load_interstitial(kHook);
  f.bridgeSays("interstitial", "loaded");
  f.bridgeSays("interstitial", "loaded");                    // answering twice
  f.bridgeSays("rewardedVideo", "loaded");                   // a result nobody waits for
  f.bridgeSays("interstitial", "closed");                    // a close without an open
  f.bridgeSays("interstitial", "sparkled");                  // an unknown status
  f.bridgeSays("interstitial", "loaded", {{"provider", "vungle"}});  // another network's
  engine::Json renamed = {{"name", "VungleEvent"}, {"provider", "admob"}, {"type", "interstitial"}, {"status", "loaded"}};
  // Handed over directly so that the event name can differ while the provider is right; an event
  // must match on both to be taken.
  f.admob->on_adsRequest(renamed);
  // Of all the events above, the first "loaded" alone answers the one load, so a single preload
  // comes out.
  EXPECT_EQ(f.actions(), std::vector<std::string>{"interstitial_event preload"});
  EXPECT_TRUE(logHas(f, "interstitial loaded answers no call, not passed on"));
  EXPECT_TRUE(logHas(f, "interstitial closed answers no call, not passed on"));
  EXPECT_TRUE(logHas(f, "on_adsRequest - unknown event: interstitial sparkled"));
  EXPECT_TRUE(logHas(f, "on_adsRequest - not for this adapter: AdmobEvent vungle"));
  // The cache still follows what the bridge says it holds.
  EXPECT_TRUE(f.admob->is_rewarded_video_ready(kHook));
}

// The first ending wins. "Aborted" ends the playback with success false, and the "finished" after
// it neither adds a second playback_ended nor turns the result into a success.
TEST(AdapterBadInput, AVideoEndsOnceEvenWhenTheBridgeSaysSoTwice) {
  AdmobFixture f;
  f.admob->init(kInitParams);
  f.admob->load_rewarded_video(kHook);
  f.bridgeSays("rewardedVideo", "loaded");
  f.admob->show_rewarded_video(kHook);
  f.bridgeSays("rewardedVideo", "show_video_started");
  f.bridgeSays("rewardedVideo", "show_video_aborted");
  f.bridgeSays("rewardedVideo", "show_video_finished");
  EXPECT_EQ(f.actions(), (std::vector<std::string>{"video_event preload", "video_event displayed", "video_event playback_ended"}));
  EXPECT_EQ(f.managerEvents.back()["success"], false);
}

// An edition and the plugins present, with the expected outcome: whether the adapter holds a
// bridge and whether the Windows shim gets installed. Both may be false, but no case expects both.
struct BridgeChoiceCase {
  const char* edition;
  Bridge plugins;
  bool bridge;
  bool shim;
};

TEST(AdapterBridgeChoice, FollowsTheEditionAndThePlugins) {
  const BridgeChoiceCase cases[] = {
      {"itunes", Bridge::Scripted, true, false}, {"play", Bridge::Scripted, true, false},
      {"amazon", Bridge::Scripted, true, false}, {"windows", Bridge::Scripted, false, true},
      {"velmora", Bridge::Scripted, false, false}, {"play", Bridge::None, false, false},
      {"itunes", Bridge::None, false, false},
  };
  // The choice is made while the adapter is built, so each case needs a fresh fixture and no init.
  // A scripted plugin is not enough by itself: "windows" takes the shim instead, and "velmora"
  // gets neither.
  for (const BridgeChoiceCase& c : cases) {
    AdmobFixture f({.edition = c.edition, .bridge = c.plugins});
    EXPECT_EQ(f.admob->bridge() != nullptr, c.bridge) << c.edition;
    EXPECT_EQ(f.windowsShimInstalled, c.shim) << c.edition;
  }
}

TEST(AdapterWithoutBridge, OnlyLogs) {
  AdmobFixture f({.bridge = Bridge::None});
  f.admob->init(kInitParams);
  f.admob->load_interstitial(kHook);
  f.admob->show_interstitial(kHook);
  f.admob->load_rewarded_video(kHook);
  f.admob->show_rewarded_video(kHook);
  f.admob->load_banner(kHook);
  // Gives a delayed event time to turn up before the manager's list is checked for being empty.
  f.wait(2000);
  EXPECT_TRUE(f.managerEvents.empty());
  EXPECT_EQ(f.analytics, std::vector<std::string>{"init"}) << "no load or show that never happened is counted";
  EXPECT_FALSE(f.admob->is_rewarded_video_ready(kHook));
  EXPECT_TRUE(f.admob->listening()) << "the listener is registered even without a bridge";
  EXPECT_TRUE(logHas(f, "LIB_ADS_ADMOB (1766498400): load_banner\n"));
}

// Without a bridge, the calls become arrays led by a command word. The order of the entries is the
// contract: settings that are on travel as the words "test" and "child_directed", and a place
// without a value holds null so that later ones, such as "bottom", keep their position. Init sends
// no command, so commands[0] is already the first load.
TEST(AdapterCommandForm, SpeaksToTheNativeLibraryWithoutABridge) {
  AdmobFixture f({.edition = "play", .bridge = Bridge::None, .commandLibrary = true});
  f.admob->init(kInitParams);
  f.admob->load_interstitial(kHook);
  f.admob->load_banner({{"pid", "unit-2"}, {"yAlign", "bottom"}});
  f.admob->load_rewarded_video(kHook);
  EXPECT_EQ(f.library.commands[0], Json::array({"load_interstitial", "unit-1", "test", "child_directed", nullptr}));
  EXPECT_EQ(f.library.commands[1], Json::array({"load_banner", "unit-2", "test", "child_directed", nullptr, nullptr, "bottom"}));
  EXPECT_EQ(f.library.commands[2], Json::array({"load_video", "unit-1", "test", "child_directed", nullptr}));

  f.admob->show_interstitial(kHook);
  EXPECT_EQ(f.library.commands.back(), Json::array({"isLoaded", nullptr, nullptr, nullptr, nullptr}));
  // Delivers the answer to isLoaded; the show command follows from it, not from the call above.
  f.library.release();
  EXPECT_EQ(f.library.words().back(), "show_interstitial");
  EXPECT_TRUE(logHas(f, "is loaded: true\n"));

  f.admob->onSystemEvent({{"type", "applicationSuspend"}});
  f.admob->onSystemEvent({{"type", "applicationResume"}});
  f.admob->onSystemEvent({{"type", "applicationExit"}});
  const std::vector<std::string> words = f.library.words();
  // Three system events give four words, because the resume sends on_resume and then asks
  // isVideoLoaded to refresh the cache.
  EXPECT_EQ(std::vector<std::string>(words.end() - 4, words.end()),
            (std::vector<std::string>{"on_pause", "on_resume", "isVideoLoaded", "on_destroy"}));
}

// The banner has seven entries as on "play", but the last three carry a size and two zeros instead
// of nulls and an alignment. A suspend is logged here and sends no command.
TEST(AdapterCommandForm, OnItunesTheBannerTakesItsSizeAndNoPauseIsSent) {
  AdmobFixture f({.edition = "itunes", .bridge = Bridge::None, .commandLibrary = true});
  f.admob->init(kInitParams);
  f.admob->load_banner(kHook);
  EXPECT_EQ(f.library.commands[0], Json::array({"load_banner", "unit-1", "test", "child_directed", "smart_p", 0, 0}));
  f.admob->onSystemEvent({{"type", "applicationSuspend"}});
  EXPECT_EQ(f.library.words(), std::vector<std::string>{"load_banner"});
  EXPECT_TRUE(logHas(f, "pause_admob true\n"));
}

TEST(AdapterCommandForm, ALoadForgetsTheCachedVideo) {
  AdmobFixture f({.bridge = Bridge::None, .commandLibrary = true});
  f.admob->init(kInitParams);
  f.admob->load_rewarded_video(kHook);
  f.bridgeSays("rewardedVideo", "loaded");
  EXPECT_TRUE(f.admob->is_rewarded_video_ready(kHook));
  // The flag drops with the load call itself, before any answer, whereas a resume keeps the old
  // value until the answer comes.
  f.admob->load_rewarded_video(kHook);
  EXPECT_FALSE(f.admob->is_rewarded_video_ready(kHook));
}

TEST(AdapterPanel, HoldsAdmobsButtonsInTheirGroups) {
  AdmobFixture f;
  engine::GroupPtr panel = f.admob->test(10, 20);
  EXPECT_EQ(panel->x, 10);
  EXPECT_EQ(panel->y, 20);
  // Must stop the test on a mismatch, since the loop below uses the child index to read the eleven
  // expected values.
  ASSERT_EQ(panel->numChildren(), 11u);
  // 25 points apart, 25 more between groups: Init | banner | interstitial | rewarded | devices.
  const float expected[] = {15, 65, 90, 140, 165, 215, 240, 265, 315, 340, 365};
  // Positions are the buttons' own, without the panel's 10 and 20. A step inside a group is 25 and
  // one into the next group is 50: 15 + 50 = 65, 65 + 25 = 90, 90 + 50 = 140.
  for (size_t i = 0; i < panel->numChildren(); ++i) {
    EXPECT_EQ(panel->child(i)->y, expected[i]) << i;
    EXPECT_EQ(panel->child(i)->x, 85);
  }
}

// The adapters' panels and the manager's follow one rule: buttons of the manager's size,
// each clear of the next.
TEST(AdapterPanel, ButtonsHaveTheManagersSizeAndNeverOverlap) {
  AdmobFixture f;
  engine::GroupPtr panel = f.admob->test(10, 20);
  // With fewer than two buttons the spacing check below would never run and the test would pass
  // without proving anything.
  ASSERT_GT(panel->numChildren(), 1u);
  for (size_t i = 0; i < panel->numChildren(); ++i) {
    SCOPED_TRACE(i);
    auto button = std::dynamic_pointer_cast<engine::Group>(panel->child(i));
    ASSERT_TRUE(button);
    // The face has to be the button's first child; a label or shadow inserted before it would fail
    // the cast.
    auto face = std::dynamic_pointer_cast<engine::Rect>(button->child(0));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->width(), lib_ads::DebugButtonLook::kWidth);
    EXPECT_EQ(face->height(), lib_ads::DebugButtonLook::kHeight);
    if (i > 0) {
      // Comparing y values is enough because the faces share one height: two of them stay clear of
      // each other when their positions differ by at least that height.
      EXPECT_GE(button->y - panel->child(i - 1)->y, face->height());
    }
  }
}

}  // namespace
}  // namespace lib_ads_test
