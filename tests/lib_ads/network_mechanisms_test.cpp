// The mechanisms only one network has: AdColony's zone lists, ironSource's rewarded answer,
// Chartboost's made-up "noads", the Vungle loaded-check timers, Appodeal's answers from the
// plugin's cache; and calls that lack their ids, the Windows shim, SuperAwesome's gate.
#include <gtest/gtest.h>

#include "engine/text.h"
#include "lib_ads/lib_zobrik_win.h"
#include "lib_ads/network_fixture.h"
#include "lib_ads/providers/lib_ads_adcolony.h"
#include "lib_ads/providers/lib_ads_vungle.h"

namespace lib_ads_test {
namespace {

bool has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Text is split at commas, trimmed, and its blank pieces dropped: " vz1 , ,vz2," has four pieces,
// of which two survive. A list loses its empty items too, and a value of another type, here 7,
// gives an empty list instead of an error.
TEST(AdcolonyZones, ComeFromACommaTextOrAList) {
  EXPECT_EQ(lib_ads::LibAdsAdcolony::zoneList("vz1,vz2"), Json::array({"vz1", "vz2"}));
  EXPECT_EQ(lib_ads::LibAdsAdcolony::zoneList(" vz1 , ,vz2,"), Json::array({"vz1", "vz2"}));
  EXPECT_EQ(lib_ads::LibAdsAdcolony::zoneList(Json::array({"vz1", "", "vz2"})), Json::array({"vz1", "vz2"}));
  EXPECT_EQ(lib_ads::LibAdsAdcolony::zoneList(""), Json::array());
  EXPECT_EQ(lib_ads::LibAdsAdcolony::zoneList(7), Json::array());
}

TEST(AdcolonyZones, ReachTheBridgeAsAListAndTheStartReportSetsTestModeAgain) {
  NetworkFixture f({.key = "adcolony", .plugins = Plugins::Agreeing});
  f.adapter->init({{"pid", "app-1"}, {"sid", "vz1,vz2"}});
  EXPECT_EQ(f.bridge().valuesOf("init"), Json::array({"app-1", Json::array({"vz1", "vz2"}), false, false}));
  // On the play edition test mode is set once during init and again on the network's success
  // report, so the count goes from 1 to 2. The report itself stays inside the adapter: no manager
  // event comes of it.
  EXPECT_EQ(f.bridge().count("set_test_mode"), 1);
  f.bridgeSays("init", "success");
  EXPECT_EQ(f.bridge().count("set_test_mode"), 2);
  EXPECT_TRUE(f.managerEvents.empty());

  // A second fixture has its own engine and bridge, so its counts start at zero and the itunes
  // order can be checked apart from the play one.
  NetworkFixture itunes({.key = "adcolony", .edition = "itunes", .plugins = Plugins::Agreeing});
  itunes.adapter->init({{"pid", "app-1"}, {"sid", Json::array({"vz1"})}});
  EXPECT_EQ(itunes.bridge().count("set_test_mode"), 0) << "not right after init on itunes";
  itunes.bridgeSays("init", "success");
  EXPECT_EQ(itunes.bridge().count("set_test_mode"), 1) << "but when the network reports it started";
}

TEST(IronsourceRewarded, IsAnsweredAtOnceAndTheBridgesOwnLoadedIsNotPassedOn) {
  NetworkFixture f({.key = "ironsource"});
  // The 3000 ms delay keeps the network empty while the first load is made, so the "false" below
  // reflects an empty cache. The checks after that load run without any wait, which proves the
  // answer was given inside the call.
  f.sandbox.sandboxBridge("ironsource")->behaviour().rewardedVideo.delayMs = 3000;
  f.adapter->init(kNetworkInit);
  f.adapter->load_rewarded_video(kNetworkHook);
  // Inside the call: the network has cached nothing yet.
  ASSERT_EQ(f.managerEvents.size(), 1u);
  EXPECT_EQ(f.managerEvents[0]["action"], "preload");
  EXPECT_EQ(f.managerEvents[0]["success"], false);
  // An answer the adapter makes itself carries no "_event"; one made from a bridge event does, as
  // the Chartboost test below shows.
  EXPECT_FALSE(f.managerEvents[0].contains("_event"));
  EXPECT_EQ(f.analytics, (std::vector<std::string>{"init", "rewarded_load", "rewarded_noads"}));
  f.wait(3100);  // the network's own video arrives with its "loaded"
  // At 3100 ms the bridge's "loaded" has been seen and logged, yet the event count stays at 1. The
  // manager learns of the video from its next load, which now finds it cached and answers true.
  EXPECT_TRUE(f.logHas("[status] => loaded"));
  EXPECT_EQ(f.managerEvents.size(), 1u);
  f.adapter->load_rewarded_video(kNetworkHook);
  EXPECT_EQ(f.actions().back(), "video_event preload true");
}

// With no bridge the adapter stays uninitialized, and neither "init" nor "rewarded_noads" is
// counted. The manager gets no answer to this load, unlike the immediate "false" given when a
// bridge is present.
TEST(IronsourceRewarded, WithoutABridgeOnlyCounts) {
  NetworkFixture f({.key = "ironsource", .plugins = Plugins::None});
  f.adapter->init(kNetworkInit);
  EXPECT_FALSE(f.adapter->initialized()) << "it waits for a bridge";
  f.adapter->load_rewarded_video(kNetworkHook);
  EXPECT_TRUE(f.managerEvents.empty());
  EXPECT_EQ(f.analytics, std::vector<std::string>{"rewarded_load"});
}

struct ChartboostCase {
  const char* name;
  Plugins plugins;
};

// Runs the same checks for two ways of lacking videos: no bridge at all, and a bridge that does
// not offer the video operations.
class ChartboostNoads : public testing::TestWithParam<ChartboostCase> {};

TEST_P(ChartboostNoads, ReachesNobodyBeforeInitAndItsOwnListenerAfter) {
  NetworkFixture f({.key = "chartboost", .plugins = GetParam().plugins});
  // In the WithoutABridge case the fixture still owns this bridge but does not hand it to the
  // adapter, so the line has an effect in the other case alone.
  f.bridge().missing = {"load_video", "is_video_loaded", "show_video"};
  std::vector<Json> heard;
  // The test listens beside the adapter. That separates the event being dispatched, which happens
  // even before init, from the adapter hearing it, which needs the listener that init adds.
  f.engine->events().addListener("ChartboostEvent", [&heard](const Json& e) { heard.push_back(e); });
  f.adapter->load_rewarded_video(kNetworkHook);
  EXPECT_EQ(heard.size(), 1u) << "the made-up bridge event is said";
  EXPECT_TRUE(f.managerEvents.empty()) << "but no adapter listens before init";

  f.adapter->init(kNetworkInit);
  f.adapter->load_rewarded_video(kNetworkHook);
  // After init the same made-up event comes back through the adapter's own listener and becomes a
  // failed preload. "_event" holds the bridge event it was made from.
  ASSERT_EQ(f.actions(), std::vector<std::string>{"video_event preload false"});
  EXPECT_EQ(f.managerEvents[0]["_event"],
            (Json{{"name", "ChartboostEvent"}, {"provider", "chartboost"}, {"type", "rewardedVideo"}, {"status", "noads"}}));
  EXPECT_EQ(f.adapter->rewarded_video_preloaded(), false);
  EXPECT_FALSE(f.adapter->is_rewarded_video_ready(kNetworkHook));
  // The missing operation is not even attempted on the bridge; the "noads" stands in for the call.
  EXPECT_EQ(f.bridge().count("load_video"), 0);
}

INSTANTIATE_TEST_SUITE_P(Chartboost, ChartboostNoads,
                         testing::Values(ChartboostCase{"WithoutABridge", Plugins::None},
                                         ChartboostCase{"OnABridgeWithoutVideos", Plugins::Agreeing}),
                         [](const testing::TestParamInfo<ChartboostCase>& info) { return info.param.name; });

// A rewarded video may end with its close and its reward in either order: a reward after the
// close still reaches the manager, once; a second one, or one for a video never shown, does not.
TEST(KidozRewarded, AnEndAfterTheCloseIsPassedOnOnce) {
  NetworkFixture f({.key = "kidoz", .plugins = Plugins::Agreeing});
  f.adapter->init(kNetworkInit);
  f.bridgeSays("rewardedVideo", "reward");
  EXPECT_TRUE(f.managerEvents.empty()) << "no video was shown";
  f.adapter->load_rewarded_video(kNetworkHook);
  f.bridgeSays("rewardedVideo", "loaded");
  f.adapter->show_rewarded_video(kNetworkHook);
  // Five reports give three manager events: "displayed", "closed" and one "playback_ended true".
  // The second reward and the second close add nothing, so the app cannot be paid twice for one
  // video.
  for (const char* status : {"displayed", "closed", "reward", "reward", "closed"}) f.bridgeSays("rewardedVideo", status);
  EXPECT_EQ(f.actions(), (std::vector<std::string>{"video_event preload true", "video_event displayed", "video_event closed",
                                                   "video_event playback_ended true"}));
}

// Kidoz's panel answers reach the manager, which applies them to the panel it serves: no
// panel load is ever asked through the adapter.
TEST(KidozPanel, AnswersReachTheManagerWithoutALoad) {
  NetworkFixture f({.key = "kidoz", .plugins = Plugins::Agreeing});
  f.adapter->init(kNetworkInit);
  // The bridge's "failed" becomes "preload false" for the manager and "panel_noads" in the
  // analytics; the other three words keep their sense in both lists.
  for (const char* status : {"loaded", "failed", "displayed", "closed"}) f.bridgeSays("panelView", status);
  EXPECT_EQ(f.actions(), (std::vector<std::string>{"panel_event preload true", "panel_event preload false",
                                                   "panel_event displayed", "panel_event closed"}));
  EXPECT_EQ(f.analytics, (std::vector<std::string>{"init", "panel_loaded", "panel_noads", "panel_displayed", "panel_closed"}));
}

// InMobi and myTarget on a bridge without banners: logged as not implemented, not counted.
TEST(BannersNotImplemented, AreLoggedAndNotCounted) {
  for (const char* key : {"inmobi", "mytarget"}) {
    SCOPED_TRACE(key);
    NetworkFixture f({.key = key, .plugins = Plugins::Agreeing});
    // Naming the operations as missing makes this bridge stop offering them. The clear() after
    // init then drops the init records, so the empty analytics below speak of the banner calls
    // alone.
    f.bridge().missing = {"load_banner", "show_banner", "hide_banner"};
    f.adapter->init(kNetworkInit);
    f.clear();
    f.adapter->load_banner(kNetworkHook);
    f.adapter->hide_banner(kNetworkHook);
    EXPECT_TRUE(f.logHas("load_banner not implemented"));
    EXPECT_TRUE(f.logHas("hide_banner not implemented"));
    EXPECT_TRUE(f.analytics.empty());
    EXPECT_EQ(f.bridge().count("load_banner"), 0);
    // The wait leaves time for a late answer, and none comes: a load that is not implemented is
    // not reported as a failure, unlike a load that lacks its ids further down.
    f.wait(1100);
    EXPECT_TRUE(f.managerEvents.empty());
  }
}

// A bridge that never answers a load and says whether something is loaded when asked.
struct SilentVungle {
  explicit SilentVungle(const std::string& edition) : f({.key = "vungle", .edition = edition, .plugins = Plugins::Agreeing}) {
    f.adapter->init({{"pid", "app-1"}, {"sid", Json::array({"P1", "P2"})}});
    // The pointer reaches the timer methods that the base class does not show. It is borrowed from
    // f.adapter, so it is valid only while that adapter lives, and it is null if the factory made
    // another type.
    vungle = dynamic_cast<lib_ads::LibAdsVungle*>(f.adapter.get());
    // This empties the events, analytics and log but not the bridge's record of calls, so a test
    // can still read the values passed to "init".
    f.clear();
  }
  NetworkFixture f;
  lib_ads::LibAdsVungle* vungle = nullptr;
};

TEST(VungleCheckTimer, AnswersForASilentBridge15SecondsAfterTheLoad) {
  SilentVungle v("itunes");
  ASSERT_TRUE(v.vungle);
  EXPECT_EQ(v.f.bridge().valuesOf("init"), Json::array({"app-1", Json::array({"P1", "P2"}), false, false}));
  // The bridge will answer the timers' questions with false, which is what turns both answers
  // below into "preload false".
  v.f.bridge().loaded = false;
  v.f.adapter->load_interstitial({{"sid", "P1"}});
  v.f.adapter->load_rewarded_video({{"sid", "P2"}});
  EXPECT_TRUE(v.f.logHas("start timer interstitial P1"));
  // The waits bracket the 15 second timer: silence at 14900 ms, both answers by 15100 ms. The two
  // loads start at the same engine time, so their timers end together and answer in the order of
  // the loads.
  v.f.wait(14900);
  EXPECT_TRUE(v.f.managerEvents.empty());
  v.f.wait(200);
  EXPECT_EQ(v.f.actions(), (std::vector<std::string>{"interstitial_event preload false", "video_event preload false"}));
  EXPECT_FALSE(v.f.managerEvents[0].contains("_event"));
  // Each timer asks about the placement its own load named, P1 for the interstitial and P2 for the
  // video, so the two loads do not mix.
  EXPECT_EQ(v.f.bridge().valuesOf("is_interstitial_loaded"), Json::array({"P1"}));
  EXPECT_EQ(v.f.bridge().valuesOf("is_video_loaded"), Json::array({"P2"}));
  EXPECT_TRUE(v.f.logHas("execute timer rewardedVideo P2"));
}

// "loaded" stops the timer, while "noads" leaves it running. The bridge's loaded flag is still
// true here, so the video gets two answers for one load: false from the "noads" at once, then true
// when the timer asks at 15 seconds.
TEST(VungleCheckTimer, ALoadedFirstSettlesTheLoadAndANoadsDoesNot) {
  SilentVungle v("itunes");
  v.f.adapter->load_interstitial({{"sid", "P1"}});
  v.f.bridgeSays("interstitial", "loaded");
  EXPECT_FALSE(v.vungle->timerRunning("interstitial"));
  v.f.adapter->load_rewarded_video({{"sid", "P2"}});
  v.f.bridgeSays("rewardedVideo", "noads");
  EXPECT_TRUE(v.vungle->timerRunning("rewardedVideo"));
  v.f.wait(15100);
  // The timer's later answer is posted; a manager no longer waiting ignores it.
  EXPECT_EQ(v.f.actions(), (std::vector<std::string>{"interstitial_event preload true", "video_event preload false",
                                                     "video_event preload true"}));
}

// Both 16000 ms waits outlast the 15 second timer, so silence means that no timer ran: on play
// none is started, and on itunes the exit event cancels the one that was. A timer left alive at
// exit would still post to the manager.
TEST(VungleCheckTimer, RunsOnlyOnItunesAndStopsAtExit) {
  SilentVungle play("play");
  play.f.adapter->load_interstitial({{"sid", "P1"}});
  EXPECT_FALSE(play.vungle->timerRunning("interstitial"));
  play.f.wait(16000);
  EXPECT_TRUE(play.f.managerEvents.empty());

  SilentVungle itunes("itunes");
  itunes.f.adapter->load_interstitial({{"sid", "P1"}});
  itunes.f.adapter->onSystemEvent({{"type", "applicationExit"}});
  EXPECT_TRUE(itunes.f.logHas("cancel all check timers"));
  itunes.f.wait(16000);
  EXPECT_TRUE(itunes.f.managerEvents.empty());
  itunes.vungle->set_loaded_check_timer(std::nullopt, "", nullptr);
  EXPECT_TRUE(itunes.f.logHas("timer name not specified"));
}

TEST(AppodealAnswers, ComeInsideTheCallFromThePluginsCache) {
  NetworkFixture f({.key = "appodeal"});
  f.adapter->init(kNetworkInit);
  const auto& calls = f.sandbox.appodeal().calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].operation, "SetDebugMode") << "called without asking, at module load";
  // The supported types follow the three format flags in kNetworkInit, and the app key is its
  // "pid". Index 1 is the init call, since SetDebugMode came first.
  const Json options = calls[1].values.at(0);
  EXPECT_EQ(options, (Json{{"appKey", "p-1"}, {"testMode", true}, {"autoCacheAds", true},
                           {"supportedAdTypes", {"banner", "interstitial", "rewardedVideo"}}}));
  f.clear();
  f.adapter->load_interstitial(kNetworkHook);
  EXPECT_EQ(f.actions(), std::vector<std::string>{"interstitial_event preload false"}) << "nothing cached yet";
  // By now the plugin has filled its cache, so the same interstitial load that answered false
  // answers true. The clear() before it keeps that first answer out of the exact list below.
  f.wait(1100);
  f.clear();
  f.adapter->load_interstitial(kNetworkHook);
  f.adapter->load_rewarded_video(kNetworkHook);
  f.adapter->load_banner(kNetworkHook);
  EXPECT_EQ(f.actions(), (std::vector<std::string>{"interstitial_event preload true", "video_event preload true",
                                                   "banner_event show true"}));
  for (const Json& event : f.managerEvents) EXPECT_FALSE(event.contains("_event"));
  EXPECT_TRUE(f.views().bannerShown());
  EXPECT_EQ(f.views().banner()->y > 200, true) << "at the hook's bottom edge";
}

TEST(AppodealAnswers, AFailedPluginCacheSaysNoAndShowsNothing) {
  NetworkFixture f({.key = "appodeal"});
  // A fill rate of 0 makes the interstitial fail to cache. The init below sets the interstitial
  // flag alone, so no banner is cached either, and load_banner answers "show false" at once.
  f.sandbox.appodeal().behaviour().interstitial.fillRate = 0;
  f.adapter->init({{"pid", "p-1"}, {"interstitial", true}});
  f.wait(1100);
  f.adapter->show_interstitial(kNetworkHook);
  EXPECT_TRUE(f.logHas("interstitial not available"));
  EXPECT_FALSE(f.views().interstitialOpen());
  f.adapter->load_banner(kNetworkHook);
  EXPECT_TRUE(f.logHas("banner not available - load"));
  EXPECT_EQ(f.actions().back(), "banner_event show false");
}

// A call without the ids it needs makes no bridge call; a load is answered as a failure on
// the next turn (so the manager's walk goes on), a show posts nothing.
struct MissingIds {
  const char* name;
  const char* key;
  std::function<void(lib_ads::Adapter&, const Json&)> call;
  Json hook;
  // The operation that would have run had the ids been there; its count must stay at zero.
  const char* bridgeOperation;
  // The exact analytics actions left by the call, then the manager events posted after the next
  // turn. An empty list is a demand for silence, not a skipped check.
  std::vector<std::string> analytics;
  std::vector<std::string> answers;
};

class CallsWithoutTheirIds : public testing::TestWithParam<MissingIds> {};

TEST_P(CallsWithoutTheirIds, DoNothing) {
  const MissingIds& c = GetParam();
  NetworkFixture f({.key = c.key, .plugins = Plugins::Agreeing});
  f.adapter->init(kNetworkInit);
  f.clear();
  c.call(*f.adapter, c.hook);
  EXPECT_EQ(f.bridge().count(c.bridgeOperation), 0);
  EXPECT_EQ(f.analytics, c.analytics);
  // Checked before the wait on purpose: the failure must not be posted from inside the call, where
  // it would reach the manager before its own load call had returned.
  EXPECT_TRUE(f.managerEvents.empty());
  f.wait(100);
  EXPECT_EQ(f.actions(), c.answers);
}

const auto showRewarded = [](lib_ads::Adapter& a, const Json& hook) { a.show_rewarded_video(hook); };
const auto loadInterstitial = [](lib_ads::Adapter& a, const Json& hook) { a.load_interstitial(hook); };
const auto loadVideo = [](lib_ads::Adapter& a, const Json& hook) { a.load_video(hook); };
const auto showVideo = [](lib_ads::Adapter& a, const Json& hook) { a.show_video(hook); };

// Each hook leaves out an id that the network needs. Both Unity Ads rows use load_video and
// show_video, which are counted and answered as interstitials, hence "interstitial_load" and
// "interstitial_event" for a skippable video.
INSTANTIATE_TEST_SUITE_P(
    Networks, CallsWithoutTheirIds,
    testing::Values(
        MissingIds{"MobvistaRewardedShowWithoutRewardId", "mobvista", showRewarded, {{"sid", "u"}}, "show_video", {}, {}},
        MissingIds{"SuperawesomeInterstitialWithoutPid", "superawesome", loadInterstitial, {{"sid", "s"}}, "load_interstitial", {},
                   {"interstitial_event preload false"}},
        MissingIds{"AdcolonyInterstitialWithoutZone", "adcolony", loadInterstitial, {{"pid", "p"}}, "load_interstitial", {},
                   {"interstitial_event preload false"}},
        MissingIds{"SmaatoInterstitialWithoutSpace", "smaato", loadInterstitial, {{"pid", "p"}, {"sid", ""}}, "load_interstitial",
                   {}, {"interstitial_event preload false"}},
        // Unity Ads counts the load and the show even without a zone.
        MissingIds{"UnityVideoLoadWithoutZone", "unityads", loadVideo, {{"pid", "p"}}, "load_skippable_video", {"interstitial_load"},
                   {"interstitial_event preload false"}},
        MissingIds{"UnityVideoShowWithoutZone", "unityads", showVideo, {{"pid", "p"}}, "show_skippable_video", {"interstitial_show"},
                   {}}),
    [](const testing::TestParamInfo<MissingIds>& info) { return info.param.name; });

// A report the bridge makes from inside its init is heard: the listener is there first.
TEST(FyberInit, HearsAReportFromInsideTheInitCall) {
  NetworkFixture f({.key = "fyber", .plugins = Plugins::Agreeing});
  // onCall runs inside the bridge's call(), so this event is dispatched while the adapter's init
  // is still waiting for the bridge to return. Were the listener added after that call, the report
  // would find nobody and the log would lack "init_report". Other operations pass through
  // untouched.
  f.bridge().onCall = [&f](std::string_view operation) {
    if (operation != "init") return;
    f.context.engine.events().dispatch("FyberEvent", {{"name", "FyberEvent"}, {"provider", "fyber"},
                                                      {"type", "interstitial"}, {"status", "init_report"}});
  };
  f.adapter->init(kNetworkInit);
  EXPECT_EQ(f.bridge().count("init"), 1);
  EXPECT_TRUE(f.logHas("init_report")) << f.log.str();
}

TEST(SuperawesomeInit, AsksForTheParentalGateWhenTheSettingsWantIt) {
  NetworkFixture gate({.key = "superawesome", .plugins = Plugins::Agreeing, .settings = {{"parental_gate", true}}});
  gate.adapter->init(kNetworkInit);
  // The exact order matters: debug mode comes before init, test mode and the parental gate after
  // it. With the setting at false the gate call is left out altogether, not made with false.
  EXPECT_EQ(gate.bridge().operations(), (std::vector<std::string>{"SetDebugMode", "init", "set_test_mode", "set_parental_gate_mode"}));
  EXPECT_EQ(gate.bridge().valuesOf("set_parental_gate_mode"), Json::array({true}));
  NetworkFixture none({.key = "superawesome", .plugins = Plugins::Agreeing, .settings = {{"parental_gate", false}}});
  none.adapter->init(kNetworkInit);
  EXPECT_EQ(none.bridge().count("set_parental_gate_mode"), 0);
}

TEST(InmobiInit, PassesTheAccountIdAndTheRequestAsANumber) {
  NetworkFixture f({.key = "inmobi", .plugins = Plugins::Agreeing, .settings = {{"inmobi_account_id", "acc-1"}}});
  // The hook is empty, so the account id can come only from the settings, which the fixture writes
  // before it makes the adapter. The last value must be the number 0, not false or text, and the
  // log line prints it the same way.
  f.adapter->init({});
  EXPECT_EQ(f.bridge().valuesOf("init"), Json::array({"acc-1", false, 0}));
  EXPECT_TRUE(f.logHas("LIB_ADS_INMOBI (1766498400): gdpr: 0\n"));
}

TEST(WindowsShim, TurnsCallsIntoTheHostsEvents) {
  NetworkFixture f({.key = "admob", .edition = "windows"});
  // The library that the shim will replace; its package text is what Packages("get") must still
  // return afterwards.
  f.context.zobrikLib = std::make_unique<app::DesktopZobrikLib>("a.b;c.d");
  std::vector<std::string> posted;
  for (const char* name : {"removeAdMobBanner", "unhideAdMobBanner", "hideAdMobBanner", "showAdMobBanner",
                           "showAdMobInterstitial"}) {
    // One list serves all five events, so the order between different events is checked as well as
    // their content. The unit and mode are added just for events that carry them.
    f.engine->events().addListener(name, [&posted](const Json& e) {
      Json shown = Json::array({e.at("name")});
      if (e.contains("ad_unit_id")) shown.insert(shown.end(), {e["ad_unit_id"], e["ad_mode"]});
      posted.push_back(shown.dump());
    });
  }
  lib_ads::LibZobrikWin::install(f.context);
  lib_ads::LibZobrikWin::install(f.context);  // once only
  auto* shim = dynamic_cast<lib_ads::LibZobrikWin*>(f.context.zobrikLib.get());
  ASSERT_TRUE(shim);
  EXPECT_EQ(shim->Packages("get"), "a.b;c.d") << "what the replaced library offered stays";
  // The first argument is either a command word or an ad unit. "destroy", "show" and "hide" post
  // remove, unhide and hide; the pause and resume words post none of the watched events. Anything
  // else, such as "unit-7", is taken as the unit of a banner to show. With the interstitial and
  // the final remove_banner that makes six events, and loadChartboost adds none.
  for (const char* word : {"destroy", "show", "hide", "on_pause", "on_resume"}) shim->loadAdmob(word, nullptr);
  shim->loadAdmob("unit-7", "test");
  shim->loadAdmobInterstitial("unit-8", "production");
  shim->remove_banner();
  shim->loadChartboost();
  f.wait(50);
  EXPECT_EQ(posted, (std::vector<std::string>{R"(["removeAdMobBanner"])", R"(["unhideAdMobBanner"])",
                                              R"(["hideAdMobBanner"])", R"(["showAdMobBanner","unit-7","test"])",
                                              R"(["showAdMobInterstitial","unit-8","production"])",
                                              R"(["removeAdMobBanner"])"}));
}


// Chartboost and Fyber without a bridge, over the maker's native library.
TEST(CommandForms, FyberSpeaksToTheNativeLibraryOnItunes) {
  NetworkFixture f({.key = "fyber", .edition = "itunes", .plugins = Plugins::Sandbox, .commandLibrary = true});
  EXPECT_FALSE(f.adapter->bridge()) << "Fyber's bridge serves Android only";
  f.adapter->init(kNetworkInit);
  f.adapter->load_interstitial(kNetworkHook);
  f.adapter->show_interstitial(kNetworkHook);
  f.adapter->load_banner(kNetworkHook);
  f.adapter->load_rewarded_video(kNetworkHook);
  f.adapter->show_rewarded_video(kNetworkHook);
  f.adapter->onSystemEvent({{"type", "applicationExit"}});
  // Builds a command the way CommandRecorder stores it: the object's name first, then the values.
  const auto fyber = [](std::initializer_list<Json> values) {
    Json command = Json::array({"Fyber"});
    for (const Json& v : values) command.push_back(v);
    return command;
  };
  // The rewarded video is shown without asking whether one is loaded.
  EXPECT_EQ(f.library.commands, (std::vector<Json>{fyber({"init", "p-1", "s-1"}), fyber({"load_interstitial"}),
                                                   fyber({"show_interstitial"}), fyber({"create_banner", "bottom", "portrait"}),
                                                   fyber({"load_video"}), fyber({"show_video"}), fyber({"destroy_banner"})}));
  EXPECT_EQ(f.analytics, (std::vector<std::string>{"init", "interstitial_load", "interstitial_show", "banner_load",
                                                   "rewarded_load", "rewarded_show"}));
  EXPECT_TRUE(f.logHas("LIB_ADS_FYBER (1766498400): destroy_fyber_banner\n"));
  // Its answers come back as the bridge's events.
  f.bridgeSays("interstitial", "show_interstitial_error");
  EXPECT_EQ(f.actions(), std::vector<std::string>{"interstitial_event closed"});
  EXPECT_TRUE(has(f.analytics, "interstitial_error"));
}

TEST(CommandForms, ChartboostAsksBeforeItShowsAndPausesOffItunes) {
  NetworkFixture f({.key = "chartboost", .edition = "windows", .plugins = Plugins::Sandbox, .commandLibrary = true});
  // Making the adapter on the windows edition is enough to install the shim, before any init.
  EXPECT_TRUE(f.windowsShimInstalled);
  f.adapter->init(kNetworkInit);
  f.adapter->load_interstitial(kNetworkHook);
  // With the answer false, show_interstitial asks "isLoaded" and stops; with true it asks again
  // and then shows. That gives "isLoaded", "isLoaded", "show" in the list below, which starts at
  // "load" because init sends no command.
  f.library.answer = false;
  f.adapter->show_interstitial(kNetworkHook);
  f.library.answer = true;
  f.adapter->show_interstitial(kNetworkHook);
  for (const char* type : {"applicationSuspend", "applicationResume", "applicationExit"}) f.adapter->onSystemEvent({{"type", type}});
  std::vector<std::string> words;
  // Index 0 is the object's name, so the command word is at index 1.
  for (const Json& c : f.library.commands) words.push_back(c.at(1).get<std::string>());
  EXPECT_EQ(words, (std::vector<std::string>{"load", "isLoaded", "isLoaded", "show", "on_pause", "on_resume", "destroy"}));
  EXPECT_TRUE(f.logHas("show_interstitial false\n"));
  EXPECT_TRUE(f.logHas("show_interstitial true\n"));

  NetworkFixture itunes({.key = "chartboost", .edition = "itunes", .plugins = Plugins::None, .commandLibrary = true});
  for (const char* type : {"applicationSuspend", "applicationExit"}) itunes.adapter->onSystemEvent({{"type", type}});
  EXPECT_TRUE(itunes.library.commands.empty()) << "never on itunes";
}


// The label of a panel button, found by its place in the column.
std::string labelAt(const engine::GroupPtr& panel, size_t index) {
  auto button = std::dynamic_pointer_cast<engine::Group>(panel->child(index));
  for (size_t i = 0; button && i < button->numChildren(); ++i) {
    if (auto text = std::dynamic_pointer_cast<engine::Text>(button->child(i))) return text->text();
  }
  return "";
}

TEST(VunglePanel, ItsToggleButtonsTellWhatTheNextPressDoes) {
  NetworkFixture f({.key = "vungle", .plugins = Plugins::Agreeing});
  f.bridge().loaded = false;  // get_gdpr_status answers something other than 1
  engine::GroupPtr panel = f.adapter->test();
  f.engine->stage().insert(panel);
  // Taken once and used after the presses too, so it relies on a press changing a label in place
  // without adding or removing children. The two asserts confirm the places, counted from the end,
  // before anything is tapped.
  const size_t count = panel->numChildren();
  ASSERT_EQ(labelAt(panel, count - 3), "Logging toggle");
  ASSERT_EQ(labelAt(panel, count - 1), "GDPR Status Toggle");
  const auto tapButton = [&](size_t index) {
    // The child's own position is used as the tap point, which holds only while the panel stands
    // unshifted and unscaled on the stage.
    f.engine.tap({panel->child(index)->x, panel->child(index)->y});
    f.wait(50);
  };
  tapButton(count - 3);
  EXPECT_EQ(f.bridge().valuesOf("set_logging"), Json::array({true}));
  EXPECT_EQ(labelAt(panel, count - 3), "Turn SDK logging OFF");
  // The status read is not 1, so the first press sends 1 and the label then offers 0, the opposite
  // value.
  tapButton(count - 1);
  EXPECT_EQ(f.bridge().valuesOf("set_gdpr_status"), Json::array({1}));
  EXPECT_EQ(labelAt(panel, count - 1), "Set GDPR Consent to 0");
}


TEST(MobvistaPanel, VideoReadyStandsWithTheVideoButtonsAndLogsTheAnswer) {
  NetworkFixture f({.key = "mobvista", .edition = "itunes", .plugins = Plugins::Agreeing});
  engine::GroupPtr panel = f.adapter->test();
  f.engine->stage().insert(panel);
  // Starts at the child count, which means "not found", so the ASSERT_LT below fails if no button
  // has the label. The ASSERT_GE keeps ready - 2 from wrapping round, since size_t has no negative
  // values.
  size_t ready = panel->numChildren();
  for (size_t i = 0; i < panel->numChildren(); ++i) {
    if (labelAt(panel, i) == "Video Ready") ready = i;
  }
  ASSERT_LT(ready, panel->numChildren());
  ASSERT_GE(ready, 2u);
  EXPECT_EQ(labelAt(panel, ready - 1), "Show Video");
  EXPECT_EQ(labelAt(panel, ready - 2), "Load Video");
  // One step, not a group's gap, from "Show Video": the three form one group.
  EXPECT_FLOAT_EQ(panel->child(ready)->y - panel->child(ready - 1)->y,
                  panel->child(ready - 1)->y - panel->child(ready - 2)->y);
  f.engine.tap({panel->child(ready)->x, panel->child(ready)->y});
  f.wait(50);
  // The bridge answers true to operations that start with "is" while its loaded flag has its
  // default value.
  EXPECT_TRUE(f.logHas("is_video_ready: true\n")) << f.log.str();
}

TEST(AppodealAnswers, APluginReportAfterTheAdapterIsGoneReachesNobody) {
  NetworkFixture f({.key = "appodeal"});
  f.adapter->init(kNetworkInit);
  // The adapter goes while the plugin is still caching, so its listener must no longer be
  // reachable from the plugin, or a later report would call into a destroyed object. The loaded()
  // check proves that the caching did finish, so the silence is not merely for want of a report.
  f.adapter.reset();
  f.wait(1100);  // the plugin's caching reports arrive now
  EXPECT_TRUE(f.sandbox.appodeal().loaded("interstitial"));
  EXPECT_TRUE(f.managerEvents.empty());
}

}  // namespace
}  // namespace lib_ads_test
