// The built-in "play" plan walked through on the virtual clock with test-double providers:
// the eight hooks, the refused first show, spacing, the skip queue, caps and their reset, the
// 5 s and 45 s timers, shared counts and a cap of two.
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace {

using ads_test::AdsFixture;
using ads_test::entry;
using engine::Json;

constexpr double kFrameMs = 20;  // enough for a posted answer to be delivered

class WorkedExample : public testing::Test {
 protected:
  void answer(const std::string& key, bool success) {
    ASSERT_TRUE(ads.provider(key).loadPending()) << key << " has no load waiting";
    ads.provider(key).answerLoad(success);
    ads.wait(kFrameMs);
  }
  int loads(const std::string& key) { return ads.provider(key).loadCount(); }
  int shows(const std::string& key) {
    int count = 0;
    for (const auto& call : ads.provider(key).calls) {
      count += call.op == lib_ads::ProviderOp::ShowInterstitial || call.op == lib_ads::ProviderOp::ShowVideo;
    }
    return count;
  }
  std::vector<std::string> hookProviders() {
    std::vector<std::string> keys;
    for (const Json& hook : ads.interstitials().hooks) keys.push_back(hook["p"]);
    return keys;
  }

  AdsFixture ads;
};

TEST_F(WorkedExample, TheBuiltInPlanWalksAsDescribed) {
  ads.startWithoutNetwork();

  // Only the interstitial format, with its eight hooks by priority.
  ASSERT_EQ(ads.ads->road_map().size(), 1u);
  EXPECT_EQ(hookProviders(), (std::vector<std::string>{"zobrik", "applovin", "zobrik", "unityads", "superawesome",
                                                        "superawesome", "admob", "ironsource"}));
  const Json& house = ads.interstitials().hooks[0];
  EXPECT_EQ(house["p_orig"], "chartboost");
  EXPECT_EQ(house["pid"], house["tid"]);
  EXPECT_EQ(house["sid"], house["tid"]);
  EXPECT_EQ(ads.interstitials().hooks[3]["ty"], "interstitial_video");
  EXPECT_EQ(ads.interstitials().hooks[4]["p_orig"], "superawesome2");

  // Nothing is loaded before the 17 s warm-up; then position 1.
  ads.wait(16500);
  EXPECT_EQ(loads("zobrik"), 0);
  ads.wait(600);
  EXPECT_EQ(loads("zobrik"), 1);
  EXPECT_EQ(ads.interstitials().counter, 1);
  answer("zobrik", true);
  EXPECT_TRUE(ads.ads->is_interstitial_available());

  // The first request of the run is refused ("s" is 0) and the ad stays ready.
  EXPECT_FALSE(ads.ads->show_interstitial("play_button"));
  EXPECT_TRUE(ads.logged("show_interstitial() - bad hook name: play_button"));
  EXPECT_FALSE(ads.ads->show_interstitial("step_4"));
  EXPECT_TRUE(ads.logged("initial show is false, dont allow ad"));
  EXPECT_TRUE(ads.ads->is_interstitial_available());
  // Less than 60 s after the start: refused by the spacing.
  ads.wait(10000);
  EXPECT_FALSE(ads.ads->show_interstitial("step_4"));
  EXPECT_EQ(shows("zobrik"), 0);
  // 60 s after the start it shows; the position goes back to none.
  ads.wait(35000);
  EXPECT_TRUE(ads.ads->show_interstitial("step_4"));
  EXPECT_EQ(shows("zobrik"), 1);
  EXPECT_EQ(ads.interstitials().counter, 0);
  EXPECT_EQ(ads.interstitials().hooks[0]["displayed"], 1);
  EXPECT_EQ(ads.context.persistence.loadTable("lib_ads_data.json")->at("last_suspend"), ads.context.now());

  // 5 s after it closes: position 1 is at its cap, position 2 is loaded.
  ads.wait(4900);
  EXPECT_EQ(loads("applovin"), 0);
  ads.wait(200);
  EXPECT_TRUE(ads.logged("skipping interstitial due to reached CAP for provider: zobrik"));
  EXPECT_EQ(loads("applovin"), 1);
  // It fails: position 3 (house ads again, "fpe" 1) is queued, position 4 loaded at once.
  answer("applovin", false);
  EXPECT_TRUE(ads.logged("skipping interstitial due to same last shown provider: zobrik"));
  EXPECT_EQ(ads.interstitials().skipped, std::deque<int>{3});
  EXPECT_EQ(ads.interstitials().counter, 4);
  ASSERT_FALSE(ads.provider("unityads").calls.empty());
  EXPECT_EQ(ads.provider("unityads").calls.back().op, lib_ads::ProviderOp::LoadVideo);

  // Everything else fails: the queued house ad is tried at the end of the cycle.
  answer("unityads", false);
  answer("superawesome", false);
  answer("superawesome", false);
  answer("admob", false);
  answer("ironsource", false);
  EXPECT_TRUE(ads.logged("Trying skipped hook: 3"));
  EXPECT_EQ(ads.interstitials().mode, "skipped");
  EXPECT_EQ(ads.interstitials().counter, 3);
  EXPECT_EQ(loads("zobrik"), 2);
  answer("zobrik", true);

  // Shown in "skipped" mode: the mode stays, so the next walk goes on with the (empty) queue.
  ads.wait(60000);
  EXPECT_TRUE(ads.ads->show_interstitial("minigame_puzzle"));
  EXPECT_EQ(ads.interstitials().mode, "skipped");
  EXPECT_EQ(ads.interstitials().hooks[2]["displayed"], 1);

  // 5 s after it closes the cycle ends with hooks at their cap: every count is reset and the
  // next walk follows 5 s later, from position 1.
  ads.wait(5100);
  EXPECT_TRUE(ads.logged("setting preload timer for: interstitial in 5 sec"));
  for (const Json& hook : ads.interstitials().hooks) EXPECT_EQ(hook["displayed"], 0);
  EXPECT_FALSE(ads.interstitials().mode.has_value());
  EXPECT_EQ(loads("zobrik"), 2);
  ads.wait(5100);
  EXPECT_EQ(loads("zobrik"), 3);
  EXPECT_EQ(ads.interstitials().counter, 1);
}

TEST_F(WorkedExample, WhenEveryHookFailsTheWalkWaits45SecondsAndPassesOverFreshFailures) {
  ads.startWithoutNetwork();
  ads.wait(17100);
  for (const char* key : {"zobrik", "applovin", "zobrik", "unityads", "superawesome", "superawesome", "admob", "ironsource"}) {
    answer(key, false);
  }
  EXPECT_TRUE(ads.logged("setting preload timer for: interstitial in 45 sec"));
  EXPECT_EQ(ads.interstitials().counter, 0);

  // 45 s later every failure is younger than the 60 s retry wait: nothing is loaded.
  ads.wait(45100);
  EXPECT_EQ(loads("zobrik"), 2);
  EXPECT_EQ(loads("applovin"), 1);
  // The cycle after that loads again from position 1.
  ads.wait(45100);
  EXPECT_EQ(loads("zobrik"), 3);
  EXPECT_EQ(ads.interstitials().counter, 1);
}

// Plans of our own, cached as a downloaded document would be; "s" 1 lets the first request
// show and "tba" 1 keeps the spacing out of the way.
class OwnPlan : public WorkedExample {
 protected:
  void startWith(Json list) {
    Json document = ads_test::documentWith("play", std::move(list));
    document["tba"] = "1";
    ads.cacheSettings(document);
    ads.context.persistence.saveTable({{"last_update", ads.context.now()}}, "lib_ads_data.json");
    ads.loadAndStart();
    ads.wait(17100);
  }
  void showAndClose() {
    ASSERT_TRUE(ads.ads->show_interstitial("step_4"));
    ads.wait(5100);
  }
};

TEST_F(WorkedExample, OwnPlanStartsWithoutDownloadWithinTheRefreshInterval) {
  ads.context.persistence.saveTable({{"last_update", ads.context.now() - 3600}}, "lib_ads_data.json");
  ads.loadAndStart();
  EXPECT_TRUE(ads.downloader->urls.empty());
  EXPECT_TRUE(ads.logged("Should update settings: false"));
  EXPECT_TRUE(ads.ads->road_map().contains(lib_ads::kInterstitial));
}

TEST_F(OwnPlan, HooksSharingAMidReachTheirCapTogether) {
  startWith(Json::array({entry("admob", "interstitial", 1, {{"mid", 2}, {"s", 1}}),
                         entry("applovin", "interstitial", 2, {{"mid", 2}}), entry("ironsource", "interstitial", 3)}));
  answer("admob", true);
  showAndClose();
  EXPECT_TRUE(ads.logged("is multi 2"));
  EXPECT_TRUE(ads.logged("found multi 2"));
  EXPECT_EQ(ads.interstitials().hooks[1]["displayed"], 1);
  // The next walk passes over both and loads position 3.
  EXPECT_EQ(loads("applovin"), 0);
  EXPECT_EQ(loads("ironsource"), 1);
}

TEST_F(OwnPlan, ACapOfTwoShowsTwiceInACycle) {
  startWith(Json::array({entry("admob", "interstitial", 1, {{"cap", "2"}, {"s", 1}}), entry("ironsource", "interstitial", 2)}));
  answer("admob", true);
  showAndClose();
  EXPECT_EQ(loads("admob"), 2);  // its second load, at once after the show
  answer("admob", true);
  ads.wait(1100);
  showAndClose();
  EXPECT_EQ(ads.interstitials().hooks[0]["displayed"], 2);
  EXPECT_EQ(loads("admob"), 2);
  EXPECT_EQ(loads("ironsource"), 1);
}

TEST_F(OwnPlan, ACapOfTwoWithTheSameProviderRuleWaitsForTheEndOfTheCycle) {
  startWith(Json::array({entry("admob", "interstitial", 1, {{"cap", "2"}, {"s", 1}, {"fpe", 1}}),
                         entry("ironsource", "interstitial", 2)}));
  answer("admob", true);
  showAndClose();
  // Queued rather than loaded: ironsource goes first.
  EXPECT_EQ(ads.interstitials().skipped, std::deque<int>{1});
  EXPECT_EQ(loads("ironsource"), 1);
  answer("ironsource", false);
  EXPECT_EQ(ads.interstitials().mode, "skipped");
  EXPECT_EQ(loads("admob"), 2);
}

TEST_F(OwnPlan, ACapOfZeroIsNeverLoaded) {
  startWith(Json::array({entry("admob", "interstitial", 1, {{"cap", "0"}}), entry("ironsource", "interstitial", 2)}));
  EXPECT_EQ(loads("admob"), 0);
  EXPECT_EQ(loads("ironsource"), 1);
}

TEST_F(OwnPlan, TheSameProviderRuleCountsOnlyTheNumberOne) {
  startWith(Json::array({entry("admob", "interstitial", 1, {{"cap", "2"}, {"s", 1}, {"fpe", "1"}}),
                         entry("ironsource", "interstitial", 2)}));
  answer("admob", true);
  showAndClose();
  EXPECT_TRUE(ads.interstitials().skipped.empty());
  EXPECT_EQ(loads("admob"), 2);
}

}  // namespace
