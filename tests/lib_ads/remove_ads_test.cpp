// Stopping every ad: timers cancelled, banner and panel kept hidden, providers dropped and
// `showAds` off; with `force_show_rewarded` the manager starts again serving only videos.
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace {

using ads_test::AdsFixture;
using ads_test::documentWith;
using ads_test::entry;
using engine::Json;
using lib_ads::ProviderOp;

// Starts a manager with an interstitial and a rewarded video both loaded, so each test can show
// what the stop takes away and what may return.
class RemoveAds : public testing::Test {
 protected:
  void start(const std::vector<std::string>& settings) {
    ads_test::AdsSetup setup;
    setup.settings = settings;
    // Keeps the banner entry in the road map; without it the stop would have no banner to destroy
    // and the DestroyBanner count would prove nothing.
    setup.settings.push_back("banners_disabled=false");
    ads = std::make_unique<AdsFixture>(setup);
    ads->onProviderMade = [](lib_ads::ScriptedProvider& library) {
      library.fill = true;
      library.rewardedVideoReady = true;
    };
    ads->cacheSettings(documentWith("play", Json::array({entry("admob", "banner", 1), entry("admob", "interstitial", 1),
                                                         entry("applovin", "rewarded_video", 1)})));
    // A last update of "now" puts the cached document inside its refresh interval, so the start
    // applies it at once.
    ads->context.persistence.saveTable({{"last_update", ads->context.now()}}, "lib_ads_data.json");
    ads->loadAndStart();
    ads->wait(20100);
    // A failed ASSERT leaves only start(), not the test that called it, so the lines after the
    // call still run.
    ASSERT_TRUE(ads->ads->is_interstitial_available());
    ASSERT_TRUE(ads->ads->is_video_ready());
  }
  // Reads the scripted library kept by the fixture, so it still works after the manager has
  // dropped its own pointer to it.
  int calls(const std::string& key, ProviderOp op) {
    const auto& made = ads->provider(key).calls;
    return static_cast<int>(std::count_if(made.begin(), made.end(), [op](const auto& call) { return call.op == op; }));
  }
  int loads() { return ads->provider("admob").loadCount() + ads->provider("applovin").loadCount(); }

  std::unique_ptr<AdsFixture> ads;
};

TEST_F(RemoveAds, StopsEveryAd) {
  start({});
  ads->ads->remove_ads();
  EXPECT_TRUE(ads->logged("REMOVE ADS - STOP LIBRARY (begin)"));
  EXPECT_TRUE(ads->logged("REMOVE ADS - STOP LIBRARY (end)"));
  EXPECT_FALSE(ads->logged("RESTARTING LIBRARY DUE ENABLED REWARDED VIDEOS"));
  EXPECT_EQ(calls("admob", ProviderOp::DestroyBanner), 1);
  EXPECT_TRUE(ads->ads->keep_banner_hidden());
  EXPECT_TRUE(ads->ads->keep_panel_hidden());
  EXPECT_FALSE(ads->ads->initialized());
  EXPECT_EQ(ads->context.zobrik_settings["showAds"], false);
  // The records themselves survive the stop; they only lose their library and their initialized
  // mark.
  for (const auto& [key, record] : ads->ads->providers_data()) {
    EXPECT_FALSE(record.initialized) << key;
    EXPECT_EQ(record.lib, nullptr) << key;
  }
  EXPECT_TRUE(ads->ads->no_preload_timers());
  // The road map stays, but nothing can be served any more.
  EXPECT_TRUE(ads->ads->road_map().contains(lib_ads::kInterstitial));
  // Taken after the stop, so the two minutes waited below would expose a preload timer that is
  // still running.
  const int loadsBefore = loads();
  EXPECT_FALSE(ads->ads->show_interstitial("step_4", true));
  EXPECT_FALSE(ads->ads->is_video_ready());
  EXPECT_FALSE(ads->ads->show_banner());
  ads->wait(120000);
  EXPECT_EQ(loads(), loadsBefore);
  EXPECT_EQ(calls("admob", ProviderOp::ShowInterstitial), 0);
}

TEST_F(RemoveAds, WithForcedVideosOnlyVideosComeBack) {
  start({"force_show_rewarded=true"});
  // Removing only the banner goes through the same stop, and the forced videos then make the
  // manager start again.
  ads->ads->remove_banner();
  EXPECT_TRUE(ads->logged("RESTARTING LIBRARY DUE ENABLED REWARDED VIDEOS"));
  EXPECT_TRUE(ads->ads->initialized());
  EXPECT_TRUE(ads->ads->interstitials_disabled());
  ASSERT_EQ(ads->ads->road_map().size(), 1u);
  EXPECT_TRUE(ads->ads->road_map().contains(lib_ads::kVideo));
  EXPECT_TRUE(ads->ads->is_provider_ready("applovin"));
  // Both admob entries served formats that are now off, so the restart makes no record for it.
  EXPECT_FALSE(ads->ads->providers_data().contains("admob"));

  // After the video's warm-up a new video is loaded and can be shown; interstitials cannot.
  ads->wait(20100);
  EXPECT_TRUE(ads->ads->is_video_ready());
  ads->ads->show_video();
  EXPECT_EQ(calls("applovin", ProviderOp::ShowRewardedVideo), 1);
  EXPECT_FALSE(ads->ads->show_interstitial("step_4"));
  EXPECT_TRUE(ads->logged("show_interstitial - interstitials disabled"));
  EXPECT_EQ(calls("admob", ProviderOp::ShowInterstitial), 0);
  EXPECT_TRUE(ads->ads->keep_banner_hidden());
}

}  // namespace
