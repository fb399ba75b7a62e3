// Showing interstitials on the virtual clock with test-double providers that fill every load:
// refused hook names with the banner shown instead, what counts as force, spacing that keeps
// the ad ready, the scene-change counter, and stray provider answers that change nothing.
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace {

using ads_test::AdsFixture;
using ads_test::documentWith;
using ads_test::entry;
using engine::Json;
using lib_ads::ProviderOp;

// One frame is enough for an event that was posted to reach its listeners.
constexpr double kFrameMs = 20;
// The first interstitial is preloaded by a timer of 17 s. The extra 100 ms let the provider's
// answer arrive, so the ad is ready when the fixture is done.
constexpr double kInterstitialWarmUpMs = 17100;

// "play" with banners allowed: an AdMob banner, AdMob's interstitial (shown at the first
// request, "s" 1) and AppLovin's after it; the built-in hook names "step_4" and
// "minigame_puzzle"; 60 s between ads.
class Showing : public testing::Test {
 protected:
  Showing() : ads(setup()) {
    // Has to be set before loadAndStart(), which makes the providers: a library made earlier would
    // not fill its loads.
    ads.onProviderMade = [](lib_ads::ScriptedProvider& library) { library.fill = true; };
    ads.engine->events().addListener("interstitialClose", [this](const Json&) { ++closes; });
    ads.cacheSettings(documentWith("play", Json::array({entry("admob", "banner", 1), entry("admob", "interstitial", 1, {{"s", 1}}),
                                                        entry("applovin", "interstitial", 2)})));
    // A last update of "now" keeps the manager from downloading, so the cached document above is
    // applied at once.
    ads.context.persistence.saveTable({{"last_update", ads.context.now()}}, "lib_ads_data.json");
    ads.loadAndStart();
    ads.wait(kInterstitialWarmUpMs);
  }
  static ads_test::AdsSetup setup() {
    ads_test::AdsSetup s;
    s.settings = {"banners_disabled=false"};
    return s;
  }
  // Counts one kind of call in the provider's record since the start. The warm-up has already left
  // calls there, so tests compare with a count taken beforehand where that matters.
  int calls(const std::string& key, ProviderOp op) {
    const auto& made = ads.provider(key).calls;
    return static_cast<int>(std::count_if(made.begin(), made.end(), [op](const auto& call) { return call.op == op; }));
  }
  // Adds up both interstitial providers, so a show that should not happen is noticed whichever of
  // them would have made it.
  int interstitialShows() {
    return calls("admob", ProviderOp::ShowInterstitial) + calls("applovin", ProviderOp::ShowInterstitial);
  }
  // The first ad of the run, its close, and the next one loaded 5 s later (AppLovin's).
  void showFirstAndReload() {
    ASSERT_TRUE(ads.ads->show_interstitial("step_4"));
    // The test double closes the ad by itself within a frame, and the next load starts 5 s after
    // that. Counter 2 then means that the second position, AppLovin's, is the one ready.
    ads.wait(5100);
    ASSERT_TRUE(ads.ads->is_interstitial_available());
    ASSERT_EQ(ads.interstitials().counter, 2);
  }

  AdsFixture ads;
  int closes = 0;
};

TEST_F(Showing, TheHomeButtonIsABadHookNameAndTheBannerComesInstead) {
  ads.ads->hide_banner();  // the last step hid it
  const int bannersBefore = calls("admob", ProviderOp::LoadBanner);
  // What the workshop's home button does.
  ads.ads->set_keep_banner_hidden(false);
  const bool shown = ads.ads->show_interstitial("home_button");
  if (!shown) ads.ads->show_banner();

  EXPECT_FALSE(shown);
  EXPECT_TRUE(ads.logged("show_interstitial() - bad hook name: home_button"));
  EXPECT_EQ(calls("admob", ProviderOp::LoadBanner), bannersBefore + 1);
  EXPECT_EQ(interstitialShows(), 0);
  EXPECT_TRUE(ads.ads->is_interstitial_available());
}

TEST_F(Showing, OnlyTheBooleanTrueForces) {
  showFirstAndReload();
  // Only about 5 of the required 60 seconds have passed, so each of these values is turned down by
  // the spacing rule. The real true then shows the same ad at the same moment, which leaves force
  // as the only difference.
  for (const Json& notForce : {Json("true"), Json(1), Json("1"), Json(false)}) {
    ads.clearLog();
    EXPECT_FALSE(ads.ads->show_interstitial("step_4", notForce)) << notForce;
    EXPECT_TRUE(ads.logged("Should show (interstitial): false")) << notForce;
  }
  EXPECT_EQ(interstitialShows(), 1);
  EXPECT_TRUE(ads.ads->show_interstitial("step_4", Json(true)));
  EXPECT_EQ(calls("applovin", ProviderOp::ShowInterstitial), 1);
}

TEST_F(Showing, SpacingKeepsTheAdReadyAndTheBannerUp) {
  showFirstAndReload();
  const int hidesBefore = calls("admob", ProviderOp::HideBanner);
  // With the 5.1 s spent in the helper this makes 55.1 s, logged as the whole number 55. The later
  // wait of 5.1 s brings it to 60.2, just over the limit.
  ads.wait(50000);  // 55 s after the close
  ads.clearLog();
  EXPECT_FALSE(ads.ads->show_interstitial("minigame_puzzle"));
  EXPECT_TRUE(ads.logged("Not displaying: too small GLOBAL time difference: 55 / 60"));
  EXPECT_EQ(calls("admob", ProviderOp::HideBanner), hidesBefore);
  EXPECT_TRUE(ads.ads->is_interstitial_available());
  EXPECT_EQ(ads.interstitials().counter, 2);
  // The same ad shows once a minute has passed since the close.
  ads.wait(5100);
  EXPECT_TRUE(ads.ads->show_interstitial("minigame_puzzle"));
  EXPECT_EQ(calls("applovin", ProviderOp::ShowInterstitial), 1);
  // Still the one load made in the helper: the refusal kept the ad and did not fetch another.
  EXPECT_EQ(calls("applovin", ProviderOp::LoadInterstitial), 1);
}

TEST_F(Showing, AClosedAdBringsTheBannerBackAfterASecondAndLoadsTheNextAfterFive) {
  ASSERT_TRUE(ads.ads->show_interstitial("step_4"));
  // Taken right after the show. The waits below then add up to 20, 920, 1120, 4920 and 5120 ms, so
  // each pair of checks encloses one deadline: the banner's return at about 1 s and the next load
  // at about 5 s.
  const int bannersBefore = calls("admob", ProviderOp::LoadBanner);
  // Showing the ad hides the banner at once, before any frame has run.
  EXPECT_GT(calls("admob", ProviderOp::HideBanner), 0);
  ads.wait(kFrameMs);
  EXPECT_EQ(closes, 1);
  ads.wait(900);
  EXPECT_EQ(calls("admob", ProviderOp::LoadBanner), bannersBefore);
  ads.wait(200);
  EXPECT_EQ(calls("admob", ProviderOp::LoadBanner), bannersBefore + 1);
  ads.wait(3800);
  EXPECT_EQ(calls("applovin", ProviderOp::LoadInterstitial), 0);
  ads.wait(200);
  EXPECT_EQ(calls("applovin", ProviderOp::LoadInterstitial), 1);
}

// A network that takes the show and then has nothing to put up says nothing: ten seconds
// later the show counts as closed, so the banner and the next interstitial are not lost.
TEST_F(Showing, AShowNobodyAnswersCountsAsClosedAfterTenSeconds) {
  ads.provider("admob").answerShows = false;
  ASSERT_TRUE(ads.ads->show_interstitial("step_4"));
  const int bannersBefore = calls("admob", ProviderOp::LoadBanner);
  ads.wait(9900);
  EXPECT_EQ(closes, 0);
  ads.wait(200);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(ads.logged("interstitial show not answered by admob, taken as closed"));
  ads.wait(1000);
  EXPECT_EQ(calls("admob", ProviderOp::LoadBanner), bannersBefore + 1);
  ads.wait(4000);
  EXPECT_EQ(calls("applovin", ProviderOp::LoadInterstitial), 1);
  // A close that comes after all is a stray one.
  ads.provider("admob").closeShown();
  ads.wait(kFrameMs);
  EXPECT_EQ(closes, 1);
}

// An ad on screen stays until the player closes it, however long that takes.
TEST_F(Showing, ADisplayedAdIsWaitedForPastTheTenSeconds) {
  ads.provider("admob").closeAfterShow = false;
  ASSERT_TRUE(ads.ads->show_interstitial("step_4"));
  const int bannersBefore = calls("admob", ProviderOp::LoadBanner);
  ads.wait(60000);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(calls("admob", ProviderOp::LoadBanner), bannersBefore);
  ads.provider("admob").closeShown();
  ads.wait(kFrameMs);
  EXPECT_EQ(closes, 1);
}

TEST_F(Showing, ChangeSceneAsksAtTheSeventhCall) {
  for (int call = 1; call <= 6; ++call) EXPECT_FALSE(ads.ads->change_scene("step_4")) << call;
  EXPECT_TRUE(ads.logged("Change scene 6 / 7"));
  EXPECT_EQ(interstitialShows(), 0);
  EXPECT_TRUE(ads.ads->change_scene("step_4"));
  EXPECT_EQ(calls("admob", ProviderOp::ShowInterstitial), 1);
  EXPECT_EQ(ads.ads->change_scene_counter(), 0);
}

TEST_F(Showing, ChangeSceneRefusedAtTheSeventhTriesAgainAtTheEighth) {
  showFirstAndReload();
  for (int call = 1; call <= 7; ++call) EXPECT_FALSE(ads.ads->change_scene("step_4")) << call;
  EXPECT_TRUE(ads.logged("Not displaying: too small GLOBAL time difference: 5 / 60"));
  EXPECT_EQ(ads.ads->change_scene_counter(), 7);
  ads.wait(60000);
  EXPECT_TRUE(ads.ads->change_scene("step_4"));
  EXPECT_TRUE(ads.logged("Change scene 8 / 7"));
  EXPECT_EQ(calls("applovin", ProviderOp::ShowInterstitial), 1);
  EXPECT_EQ(ads.ads->change_scene_counter(), 0);
}

TEST_F(Showing, ChangeSceneWithABadHookNameKeepsCountingAndShowsNothing) {
  for (int call = 1; call <= 7; ++call) EXPECT_FALSE(ads.ads->change_scene("home_button"));
  EXPECT_TRUE(ads.logged("change scene() - bad hook name: home_button"));
  EXPECT_EQ(ads.ads->change_scene_counter(), 7);
  EXPECT_EQ(interstitialShows(), 0);
  EXPECT_TRUE(ads.ads->change_scene("step_4"));
}

TEST(ChangeScene, BeforeTheWarmUpTheCounterStands) {
  AdsFixture ads;
  ads.startWithoutNetwork();
  EXPECT_FALSE(ads.ads->change_scene("step_4"));
  EXPECT_TRUE(ads.logged("change scene() - interstitals not ready"));
  EXPECT_EQ(ads.ads->change_scene_counter(), 0);
}

// The scene change that shows the ad is the one the settings name, 7 without the key.
TEST(ChangeScene, TheThresholdComesFromTheSettings) {
  struct ThresholdCase {
    std::vector<std::string> settings;
    int showingChange;
  };
  const ThresholdCase cases[] = {{{"change_scene_max_counter=2"}, 2}, {{"change_scene_max_counter=4"}, 4}, {{}, 7}};
  for (const ThresholdCase& c : cases) {
    SCOPED_TRACE(c.showingChange);
    AdsFixture ads(ads_test::AdsSetup{.settings = c.settings});
    ads.onProviderMade = [](lib_ads::ScriptedProvider& library) { library.fill = true; };
    ads.cacheSettings(documentWith("play", Json::array({entry("admob", "interstitial", 1, {{"s", 1}})})));
    ads.context.persistence.saveTable({{"last_update", ads.context.now()}}, "lib_ads_data.json");
    ads.loadAndStart();
    ads.wait(kInterstitialWarmUpMs);
    for (int change = 1; change < c.showingChange; ++change) EXPECT_FALSE(ads.ads->change_scene("step_4")) << change;
    EXPECT_TRUE(ads.ads->change_scene("step_4"));
    EXPECT_EQ(ads.provider("admob").calls.back().op, ProviderOp::ShowInterstitial);
  }
}

// Answers nobody asked for, each posted while AdMob's interstitial is ready at position 1.
struct StrayAnswer {
  const char* what;
  Json event;
  const char* logLine;
};

// Showing brings the test fixture with a ready ad, and the interface adds GetParam(). Deriving
// from TestWithParam instead would bring in testing::Test a second time.
class StrayAnswers : public Showing, public testing::WithParamInterface<StrayAnswer> {};

TEST_P(StrayAnswers, AreLoggedAndChangeNothing) {
  ASSERT_TRUE(ads.ads->is_interstitial_available());
  const auto lastShown = ads.ads->global_last_ad_shown();
  const Json hooksBefore = ads.interstitials().toJson();
  ads.clearLog();
  ads.engine->events().post("interstitial_event", GetParam().event);
  ads.wait(6000);
  EXPECT_TRUE(ads.logged(GetParam().logLine)) << GetParam().what << "\n" << ads.logText();
  EXPECT_EQ(ads.interstitials().toJson(), hooksBefore) << GetParam().what;
  EXPECT_EQ(ads.ads->global_last_ad_shown(), lastShown);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(calls("applovin", ProviderOp::LoadInterstitial), 0);
  EXPECT_TRUE(ads.ads->show_interstitial("step_4"));
}

INSTANTIATE_TEST_SUITE_P(
    Ready, StrayAnswers,
    testing::Values(
        StrayAnswer{"an unknown action", {{"provider", "admob"}, {"action", "exploded"}}, "interstitial event not handled: exploded"},
        StrayAnswer{"the bridge answering its load twice",
                    {{"provider", "admob"}, {"action", "preload"}, {"success", false}},
                    "interstitial providers dont match, ignoring preload event"},
        StrayAnswer{"a provider nobody waits for",
                    {{"provider", "applovin"}, {"action", "preload"}, {"success", true}},
                    "interstitial providers dont match, ignoring preload event"},
        StrayAnswer{"a close without an open", {{"provider", "admob"}, {"action", "closed"}},
                    "interstitial closed without one open, ignoring event"},
        StrayAnswer{"a display without a show", {{"provider", "admob"}, {"action", "displayed"}},
                    "interstitial displayed without one shown, ignoring event"}));

}  // namespace
