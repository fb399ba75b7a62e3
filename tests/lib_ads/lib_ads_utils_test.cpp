// The ads utilities: test devices per store, the advertising id file, ad events to analytics.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "app/analytics.h"

namespace {

using ads_test::AdsFixture;
using ads_test::AdsSetup;
using engine::Json;

// Accepts ids of exactly 32 characters drawn from the given digits. The match is case-sensitive,
// which is how the tests tell the upper-case list from the lower-case one. An empty list passes,
// so callers check the size first.
bool allOf(const std::vector<std::string>& ids, const char* digits) {
  for (const std::string& id : ids) {
    if (id.size() != 32 || id.find_first_not_of(digits) != std::string::npos) return false;
  }
  return true;
}

TEST(LibAdsUtils, TestDevicesPerStore) {
  AdsFixture ads;
  const lib_ads::LibAdsUtils& utils = ads.ads->lib_ads_utils();
  const auto play = utils.get_test_devices("play");
  ASSERT_TRUE(play.has_value());
  EXPECT_EQ(play->size(), 28u);
  EXPECT_TRUE(allOf(*play, "0123456789ABCDEF"));
  // Compares the whole optional, so "amazon" must give the same ids in the same order as "play".
  EXPECT_EQ(utils.get_test_devices("amazon"), play);
  EXPECT_EQ(utils.get_test_devices(), play) << "the current store";
  const auto itunes = utils.get_test_devices("itunes");
  ASSERT_TRUE(itunes.has_value());
  EXPECT_EQ(itunes->size(), 7u);
  EXPECT_TRUE(allOf(*itunes, "0123456789abcdef"));
  // A store without test devices gives no value, which is distinct from an empty list.
  EXPECT_FALSE(utils.get_test_devices("windows").has_value());
}

TEST(LibAdsUtils, StoreFlags) {
  // Each temporary fixture lives until the end of its statement, long enough for the flag to be
  // read from its manager.
  EXPECT_TRUE(AdsFixture(AdsSetup{.edition = "amazon"}).ads->lib_ads_utils().use_android_plugins);
  EXPECT_FALSE(AdsFixture(AdsSetup{.edition = "itunes"}).ads->lib_ads_utils().use_android_plugins);
  // The privacy request flag comes from the settings only in debug.
  EXPECT_FALSE(AdsFixture(AdsSetup{.settings = {"gdpr_request=true"}}).ads->lib_ads_utils().gdpr_request);
  EXPECT_TRUE(AdsFixture(AdsSetup{.debug = true, .settings = {"gdpr_request=true"}}).ads->lib_ads_utils().gdpr_request);
}

TEST(LibAdsUtils, TheAdvertisingIdFile) {
  // Turns off the id the fixture would otherwise have on file, so the first load meets a missing
  // file.
  AdsFixture ads(AdsSetup{.savedAdid = false});
  lib_ads::LibAdsUtils utils(ads.context);  // the file as any holder of the utilities reads and writes it
  EXPECT_FALSE(utils.load_adid().has_value());
  EXPECT_TRUE(ads.logged("ADID not saved"));

  // An empty id is dropped: it neither creates the file nor sets the ADID field.
  utils.save_adid("");
  EXPECT_FALSE(ads.context.persistence.fileExists("adid.json"));
  EXPECT_FALSE(utils.ADID.has_value());

  ads.context.persistence.saveTable({{"uuid", true}}, "adid.json");
  EXPECT_FALSE(utils.load_adid().has_value()) << "a file without an id";

  // Replaces the table saved above as a whole, so uuid goes from true to false along with the new
  // id.
  utils.save_adid("abc-123");
  EXPECT_EQ(*ads.context.persistence.loadTable("adid.json"), (Json{{"adid", "abc-123"}, {"uuid", false}}));
  EXPECT_TRUE(ads.logged("saved new ADID: abc-123"));
  // Clearing the field first proves that load_adid() takes the id from the file and fills the
  // field again.
  utils.ADID.reset();
  EXPECT_EQ(utils.load_adid(), "abc-123");
  EXPECT_EQ(utils.ADID, "abc-123");
}

TEST(LibAdsUtils, AdEventsGoToAnalyticsAndTheLog) {
  AdsFixture ads;
  ads.context.utils.init_firebase_analytics();
  ads.ads->lib_ads_utils().log({{"category", "ads_admob"}, {"action", "init"}});
  // Lacks a category, so it must not reach the analytics file, while the complete event before it
  // must.
  ads.ads->lib_ads_utils().log({{"action", "no_category"}});
  const std::string text = ads.logText();
  EXPECT_NE(text.find("-- LIB_ADS_UTILS.log -------------------------------\n"), std::string::npos);
  EXPECT_NE(text.find("----------------------------------------------------\n"), std::string::npos);
  const std::string sent = ads.context.engine.files().read(app::kAnalyticsFile).value_or("");
  EXPECT_NE(sent.find("ads_admob"), std::string::npos);
  EXPECT_EQ(sent.find("no_category"), std::string::npos) << "an event needs category and action";
}

TEST(LibAdsUtils, DisabledLoggingSendsAndPrintsNothing) {
  AdsFixture ads(AdsSetup{.settings = {"lib_ads_logging_disabled=true"}});
  ads.context.utils.init_firebase_analytics();
  // Taken after the analytics start, so anything written by that start is part of the baseline and
  // only the ad event could change the file.
  const std::string before = ads.context.engine.files().read(app::kAnalyticsFile).value_or("");
  // Drops the lines logged during setup; the log must then still be empty after the call.
  ads.clearLog();
  ads.ads->lib_ads_utils().log({{"category", "ads_admob"}, {"action", "init"}});
  EXPECT_EQ(ads.logText(), "");
  EXPECT_EQ(ads.context.engine.files().read(app::kAnalyticsFile).value_or(""), before);
}

}  // namespace
