// The banner rotation on the "itunes" edition: warm-up, advancing on failure, the 45 s pause
// when a cycle comes full circle, the retry wait, and the callers' wish to keep it hidden.
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace {

using ads_test::AdsFixture;
using ads_test::AdsSetup;
using ads_test::documentWith;
using ads_test::entry;
using engine::Json;

class BannerRotation : public testing::Test {
 protected:
  // The edition has to match the store key that startWith() fills, or the manager would not pick
  // up the test's list.
  BannerRotation() : ads(AdsSetup{.edition = "itunes"}) {}

  // Both files must exist before the start, which reads them. The update time is set to now, and
  // the tests go on without answering a download.
  void startWith(Json list) {
    ads.cacheSettings(documentWith("itunes", std::move(list)));
    ads.context.persistence.saveTable({{"last_update", ads.context.now()}}, "lib_ads_data.json");
    ads.loadAndStart();
  }
  // Counts from the start of the test, not since the last check, so expected numbers accumulate.
  int bannerLoads(const std::string& key) {
    int count = 0;
    for (const auto& call : ads.provider(key).calls) count += call.op == lib_ads::ProviderOp::LoadBanner;
    return count;
  }
  // The assertion leaves only this helper, not the calling test. The short wait lets the manager
  // react, so the next provider's load can be checked right after.
  void answer(const std::string& key, bool success) {
    ASSERT_TRUE(ads.provider(key).loadPending()) << key;
    ads.provider(key).answerLoad(success);
    ads.wait(20);
  }

  AdsFixture ads;
};

TEST_F(BannerRotation, BeforeTheFirstSettingsUpdateOnlyTheWishIsKept) {
  ads.ads->hide_banner();
  EXPECT_TRUE(ads.ads->keep_banner_hidden());
  EXPECT_FALSE(ads.ads->show_banner());
  EXPECT_TRUE(ads.logged("show_banner() - banners disabled"));
}

// AdMob's failure moves on to AppLovin within the helper's wait; AppLovin's failure leads back to
// where the cycle began, which stops the loop and sets the timer.
TEST_F(BannerRotation, AFailedBannerAdvancesAndAFullCirclePauses45Seconds) {
  startWith(Json::array({entry("admob", "banner", 1), entry("applovin", "banner", 2)}));
  ads.wait(1100);
  EXPECT_EQ(bannerLoads("admob"), 1);
  answer("admob", false);
  EXPECT_EQ(bannerLoads("applovin"), 1);
  answer("applovin", false);
  EXPECT_TRUE(ads.logged("stop show banner loop at counter: 1"));
  EXPECT_TRUE(ads.logged("setting preload timer for: banner in 45 sec"));
}

TEST_F(BannerRotation, ShowBannerSaysFalseWhenTheCycleComesFullCircle) {
  startWith(Json::array({entry("admob", "banner", 1), entry("applovin", "banner", 2)}));
  ads.wait(1100);
  answer("admob", false);
  answer("applovin", false);
  // Both hooks are inside their retry wait: a caller's next banner finds nothing to load.
  ads.clearLog();
  EXPECT_FALSE(ads.ads->show_banner({.advance = true}));
  EXPECT_TRUE(ads.logged("stop show banner loop at counter: 1"));
  EXPECT_EQ(bannerLoads("admob") + bannerLoads("applovin"), 2) << "nothing more was loaded";
  // Once the retry wait is over the walk loads again, and that is no refusal.
  ads.engine->clock().advance(61 * 1000);
  EXPECT_TRUE(ads.ads->show_banner({.advance = true}));
  EXPECT_EQ(bannerLoads("admob"), 2);
}

TEST_F(BannerRotation, ASingleFailingBannerIsTriedAgainEveryNinetySeconds) {
  startWith(Json::array({entry("admob", "banner", 1)}));
  ads.wait(1100);
  answer("admob", false);
  // At 46 s the 45 s pause is over but the 90 s retry wait is not, so the count stays at 1; the
  // second wait reaches 91 s and the banner is loaded again.
  ads.wait(46000);
  EXPECT_EQ(bannerLoads("admob"), 1) << "still inside its retry wait";
  ads.wait(45000);
  EXPECT_EQ(bannerLoads("admob"), 2);
}

TEST_F(BannerRotation, ASuccessfulBannerSwitchesTheHouseBannerOffAndShortensLaterWarmUps) {
  startWith(Json::array({entry("admob", "banner", 1)}));
  ads.wait(1100);
  answer("admob", true);
  EXPECT_TRUE(ads.ads->zobrik_banner_disabled());
  EXPECT_EQ(ads.ads->PRELOAD_TIMES().at(lib_ads::kBanner), 5);
  EXPECT_FALSE(ads.ads->road_map().at(lib_ads::kBanner).starting_id.has_value());
}

TEST_F(BannerRotation, KeepStateRespectsACallersHide) {
  startWith(Json::array({entry("admob", "banner", 1)}));
  ads.ads->hide_banner();
  ads.wait(1100);
  EXPECT_EQ(bannerLoads("admob"), 0) << "the warm-up shows with keep-state";
  EXPECT_FALSE(ads.ads->show_banner({.keepState = true}));
  EXPECT_TRUE(ads.ads->show_banner());
  EXPECT_FALSE(ads.ads->keep_banner_hidden());
  EXPECT_EQ(bannerLoads("admob"), 1);
  // Hiding reaches every banner hook's library; destroying replaces the hide.
  ads.ads->hide_banner({.destroy = true});
  EXPECT_EQ(ads.provider("admob").calls.back().op, lib_ads::ProviderOp::DestroyBanner);
}

}  // namespace
