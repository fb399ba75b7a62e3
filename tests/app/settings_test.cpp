/*
 * Checks how settings records are built, first edition by edition and then for the debug flag, the
 * platform and the two outside sources of values. One table row per edition drives expectKey for
 * the keys that differ, and expectCommonKeys covers those that must not. Both work on records from
 * settingsFor, which passes a made-up store identity, so an expected text can be traced to its
 * member. The override test edits a finished record, while the identity file tests write a file
 * into a fresh resources folder and load it. The last test reads the built resource folder
 * instead.
 */
#include "app/settings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/json.h"
#include "support/build_paths.h"
#include "temp_folders.h"

using engine::Json;

namespace {

// Values unlike the built-in ones, so that a test sees where each key's value came from.
const app::StoreIdentity kIdentity{
    {"test.ads.sku", "amazon.test/ads", "play.test/ads", "apple.test/ads"},
    {"test.free.sku", "amazon.test/free", "play.test/free", "apple.test/free"},
    "windows.test/review",
    "UA-TEST-9",
};

// nullopt: the key must be absent from the record.
template <class T>
void expectKey(const Json& settings, const char* key, const std::optional<T>& expected) {
  if (!expected) {
    // The message is evaluated only when the expectation fails, that is when the key exists. This
    // matters because operator[] on a const Json must not be given a missing key.
    EXPECT_FALSE(settings.contains(key)) << key << " should be absent, is " << settings[key];
    return;
  }
  // ASSERT leaves only this function, so at() below is not reached without the key and the caller
  // goes on to its next key. It also requires this function to return void.
  ASSERT_TRUE(settings.contains(key)) << key << " is missing";
  // Wrapping the expected value in Json compares the type as well as the value: a text "50" does
  // not equal the number 50, and true does not equal 1.
  EXPECT_EQ(settings.at(key), Json(*expected)) << key;
}

// What one edition's record must hold. A plain field is a key that has to be present in every
// edition; an optional one may have to be absent, which nullopt stands for. Apart from edition and
// variant, the fields carry the names of the keys they are compared with.
struct EditionRow {
  const char* edition;
  std::optional<bool> showAds;
  bool ads_free;
  bool dff_interstitials;
  std::optional<std::string> ads_provider_mode;
  int ads_offset;
  std::optional<bool> banners_disabled;
  std::optional<std::string> crosspromo_version;
  std::optional<bool> google_analytics;
  std::optional<bool> google_firebase;
  std::string more_games_app_id;
  std::optional<std::string> ReviewURL;
  // Also decided by the edition.
  const app::StoreVariant* variant;
  // An empty text and nullopt are different expectations: windows must have the key with an empty
  // value, velmora must not have the key.
  std::optional<std::string> gaId;
};

// Typed empty values, so that a row shows which keys are to be absent.
const std::optional<bool> kAbsentFlag;
const std::optional<std::string> kAbsentText;

// The rows copy texts from kIdentity and point at its variants, so kIdentity has to be defined
// above them: these objects are initialised in the order they are written. For example, the amazon
// row points at adsFree, so it expects the sku "test.free.sku" and the ReviewURL
// "amazon.test/free", while play points at ads and expects "play.test/ads".
const EditionRow kEditions[] = {
    {"amazon", false, true, false, kAbsentText, 0, true, kAbsentText, false, kAbsentFlag,
     "frostella_ads_free", kIdentity.adsFree.AmazonURL, &kIdentity.adsFree, kIdentity.gaId},
    {"play", true, false, true, "config", 0, true, "v2", false, true, "frostella",
     kIdentity.ads.AndroidURL, &kIdentity.ads, kIdentity.gaId},
    {"itunes", true, false, false, "config", 50, false, kAbsentText, true, kAbsentFlag,
     "frostella", kIdentity.ads.IOSURL, &kIdentity.ads, kIdentity.gaId},
    {"windows", kAbsentFlag, true, false, kAbsentText, 0, kAbsentFlag, kAbsentText, kAbsentFlag,
     kAbsentFlag, "frostella", kIdentity.WindowsReviewURL, &kIdentity.ads, std::string()},
    {"velmora", kAbsentFlag, true, false, kAbsentText, 0, kAbsentFlag, kAbsentText, kAbsentFlag,
     kAbsentFlag, "frostella_ads_free", kAbsentText, &kIdentity.adsFree, kAbsentText},
};

// The keys every edition sets to the same value.
void expectCommonKeys(const Json& settings) {
  // at() throws on a missing key, which ends the calling test at once, whereas expectKey reports
  // the key and continues with the next.
  EXPECT_EQ(settings.at("app_version"), "1.37");
  EXPECT_EQ(settings.at("debug"), false);
  EXPECT_EQ(settings.at("ads_test_mode"), false);
  EXPECT_EQ(settings.at("child_directed"), true);
  EXPECT_EQ(settings.at("dff"), false);
  EXPECT_EQ(settings.at("orientation"), "portrait");
  EXPECT_EQ(settings.at("network_mode"), "https://");
  EXPECT_EQ(settings.at("rateDialog"), true);
  EXPECT_EQ(settings.at("rate_after_days"), 1);
  EXPECT_EQ(settings.at("rate_after_first_run"), 600);
  EXPECT_FALSE(settings.contains("parental_gate"));
  EXPECT_EQ(settings.at("session_data_file"), "session.dat");
  EXPECT_EQ(settings.at("appName"), "Frostella");
  // Present in every edition, also where ReviewURL is another store's address or is absent.
  EXPECT_EQ(settings.at("WindowsReviewURL"), kIdentity.WindowsReviewURL);
  EXPECT_EQ(settings.at("gallery_save_message"),
            "Image of your Ice Cream was saved to Photo library.");
  EXPECT_EQ(settings.at("rate_dialog_title"), "Rate Frostella");
  EXPECT_EQ(settings.at("rate_dialog_message"),
            "If you enjoy using Frostella, would you mind taking a moment to rate it? It "
            "wouldn't take more than a minute. Thanks for your support!");
  // contains() is true for a key holding null, so a null could pass for a present key. This loop
  // covers the whole record, including keys that no line above names.
  for (const auto& [key, value] : settings.items()) {
    EXPECT_FALSE(value.is_null()) << key << " is null instead of absent";
  }
}

Json settingsFor(const std::string& edition) {
  app::SettingsOptions options;
  options.edition = edition;
  options.identity = kIdentity;
  return app::buildSettings(options);
}

TEST(Settings, EachEditionGetsItsAdsAnalyticsAndStoreKeys) {
  for (const EditionRow& row : kEditions) {
    // Adds the edition to each failure reported inside this round of the loop, since the
    // expectations themselves name only the key.
    SCOPED_TRACE(row.edition);
    const Json settings = settingsFor(row.edition);
    EXPECT_EQ(settings.at("targetPlatform"), row.edition);
    expectKey(settings, "showAds", row.showAds);
    // The std::optional wrapper is needed for plain fields: the template cannot deduce T from a
    // bare bool, int or string.
    expectKey(settings, "ads_free", std::optional(row.ads_free));
    expectKey(settings, "dff_interstitials", std::optional(row.dff_interstitials));
    expectKey(settings, "ads_provider_mode", row.ads_provider_mode);
    expectKey(settings, "ads_offset", std::optional(row.ads_offset));
    expectKey(settings, "banners_disabled", row.banners_disabled);
    expectKey(settings, "crosspromo_version", row.crosspromo_version);
    expectKey(settings, "google_analytics", row.google_analytics);
    expectKey(settings, "google_firebase", row.google_firebase);
    expectKey(settings, "more_games_app_id", std::optional(row.more_games_app_id));
    expectKey(settings, "ReviewURL", row.ReviewURL);
    expectKey(settings, "gaId", row.gaId);
    // All four texts come from the same variant, so a record that mixed the two variants would
    // fail on at least one of these keys.
    expectKey(settings, "sku", std::optional(row.variant->sku));
    expectKey(settings, "AmazonURL", std::optional(row.variant->AmazonURL));
    expectKey(settings, "AndroidURL", std::optional(row.variant->AndroidURL));
    expectKey(settings, "IOSURL", std::optional(row.variant->IOSURL));
    expectCommonKeys(settings);
  }
}

// The whole records are compared, so a key added for one of the two alone is noticed too.
// targetPlatform repeats the edition's name, "kiosk" or "velmora", and is taken out first as the
// one permitted difference.
TEST(Settings, AnUnnamedEditionIsBuiltLikeThePartnerEdition) {
  Json unnamed = settingsFor("kiosk");
  Json partner = settingsFor("velmora");
  EXPECT_EQ(unnamed.at("targetPlatform"), "kiosk");
  unnamed.erase("targetPlatform");
  partner.erase("targetPlatform");
  EXPECT_EQ(unnamed, partner);
}

TEST(Settings, DebugTurnsOnTheAdsTestMode) {
  app::SettingsOptions options;
  options.debug = true;
  const Json settings = app::buildSettings(options);
  EXPECT_EQ(settings.at("debug"), true);
  EXPECT_EQ(settings.at("ads_test_mode"), true);
}

TEST(Settings, OnlyAndroidAtApiLevel19UsesPlainHttp) {
  struct Case {
    const char* platform;
    int apiLevel;
    const char* networkMode;
  };
  // Levels 18 and 20 pin both sides of 19, "Android" checks that the platform's case does not
  // matter, and the other platforms show that the level alone is not enough.
  const Case cases[] = {
      {"android", 19, "http://"}, {"Android", 19, "http://"}, {"android", 18, "https://"},
      {"android", 20, "https://"}, {"ios", 19, "https://"},    {"desktop", 19, "https://"},
      {"simulator", 19, "https://"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + " " + std::to_string(c.apiLevel));
    app::SettingsOptions options;
    options.platform = c.platform;
    options.apiLevel = c.apiLevel;
    EXPECT_EQ(app::buildSettings(options).at("network_mode"), c.networkMode);
  }
}

TEST(Settings, OverridesReadJsonValuesAndFallBackToText) {
  // The play edition starts with crosspromo_version "v2" and showAds true, so the checks below can
  // tell a removed or replaced value from one that was never set.
  Json settings = settingsFor("play");
  // Each item is split at its first "=", so "note=a=b" sets note to "a=b". The right side is read
  // as JSON if it parses: 3 becomes a number and "50" in quotes stays a text. UA-1-2 and the empty
  // right side of "appName=" are not JSON and are taken as text.
  const std::vector<std::string> refused = app::applyOverrides(
      settings, {"simulateAds=true", "change_scene_max_counter=3", "preload_time_video=2.5",
                 "gaId=UA-1-2", "ads_offset=\"50\"", "appName=", "note=a=b", "extra={\"k\":[1]}",
                 "crosspromo_version=null", "showAds=false", "showAds=true", "no-equals", "=5"});
  // Items without "=" or without a key are handed back unchanged and in their given order, and the
  // items before them still apply.
  EXPECT_EQ(refused, (std::vector<std::string>{"no-equals", "=5"}));
  EXPECT_EQ(settings.at("simulateAds"), true);
  EXPECT_EQ(settings.at("change_scene_max_counter"), 3);
  EXPECT_EQ(settings.at("preload_time_video"), 2.5);
  EXPECT_EQ(settings.at("gaId"), "UA-1-2");
  EXPECT_EQ(settings.at("ads_offset"), "50");
  EXPECT_EQ(settings.at("appName"), "");
  EXPECT_EQ(settings.at("note"), "a=b");
  EXPECT_EQ(settings.at("extra"), Json::parse(R"({"k":[1]})"));
  // An override of null removes the key instead of storing null, in keeping with the rule that
  // records hold no nulls.
  EXPECT_FALSE(settings.contains("crosspromo_version"));
  EXPECT_EQ(settings.at("showAds"), true);  // the later item wins
  EXPECT_FALSE(settings.contains(""));
}

class StoreIdentityFile : public app_test::TempFolders {
 protected:
  // Replaces the file if it is already there, so one test can try several texts in turn.
  void writeIdentity(const std::string& text) const {
    put(resources() / std::string(app::kStoreIdentityFile), text);
  }
};

TEST_F(StoreIdentityFile, ValuesFromTheFileReachTheRecord) {
  writeIdentity(R"({
    "ads": {"sku": "a.sku", "AmazonURL": "a.amazon", "AndroidURL": "a.play", "IOSURL": "a.ios"},
    "ads_free": {"sku": "f.sku", "AmazonURL": "f.amazon", "AndroidURL": "f.play",
                 "IOSURL": "f.ios"},
    "WindowsReviewURL": "w.review",
    "gaId": "UA-11111111-1",
  })");
  app::SettingsOptions options;
  options.edition = "amazon";
  options.identity = app::loadStoreIdentity(files_);
  const Json settings = app::buildSettings(options);
  EXPECT_EQ(settings.at("sku"), "f.sku");
  EXPECT_EQ(settings.at("ReviewURL"), "f.amazon");
  EXPECT_EQ(settings.at("WindowsReviewURL"), "w.review");
  EXPECT_EQ(settings.at("gaId"), "UA-11111111-1");
  // An amazon record shows only the texts of ads_free, so the other variant is compared on the
  // identity itself.
  EXPECT_EQ(options.identity.ads,
            (app::StoreVariant{"a.sku", "a.amazon", "a.play", "a.ios"}));
}

TEST_F(StoreIdentityFile, AMissingOrUnreadableFileGivesTheBuiltInValues) {
  // This check has to come before the first writeIdentity, while the fresh resources folder is
  // still empty.
  EXPECT_EQ(app::loadStoreIdentity(files_), app::StoreIdentity{}) << "missing";
  // The first two texts do not parse: one is empty, the other is cut off. The other three are
  // valid JSON but not objects, and must not be searched for members.
  for (const char* text : {"", "{\"ads\": {\"sku\": ", "[1, 2]", "\"com.frostella\"", "null"}) {
    writeIdentity(text);
    EXPECT_EQ(app::loadStoreIdentity(files_), app::StoreIdentity{}) << text;
  }
}

TEST_F(StoreIdentityFile, AMemberOfTheWrongTypeFallsBackAloneAndTheRestIsRead) {
  // Fallback works at the level of the fault. A text in place of the ads object costs that whole
  // variant, while the number 7 costs only the sku and leaves IOSURL beside it readable. A member
  // that is absent, as AndroidURL is here, or null also takes its built-in value.
  writeIdentity(R"({"ads": "com.other", "ads_free": {"sku": 7, "IOSURL": "f.ios"},
                    "gaId": "UA-22222222-2", "WindowsReviewURL": null})");
  const app::StoreIdentity identity = app::loadStoreIdentity(files_);
  const app::StoreIdentity builtIn;
  EXPECT_EQ(identity.ads, builtIn.ads);
  EXPECT_EQ(identity.adsFree.sku, builtIn.adsFree.sku);
  EXPECT_EQ(identity.adsFree.IOSURL, "f.ios");
  EXPECT_EQ(identity.adsFree.AndroidURL, builtIn.adsFree.AndroidURL);
  EXPECT_EQ(identity.WindowsReviewURL, builtIn.WindowsReviewURL);
  EXPECT_EQ(identity.gaId, "UA-22222222-2");
}

// A build may put its own values in the shipped file, but every member must be there as a
// text, or that build would quietly run on the built-in values.
TEST(StoreIdentityShipped, TheResourceFileSetsEveryMember) {
  const auto document = engine::readJsonFile(std::filesystem::path(FROSTELLA_RESOURCE_DIR) /
                                             std::string(app::kStoreIdentityFile));
  // Stops the test before the document is dereferenced below if it could not be read.
  ASSERT_TRUE(document && document->is_object());
  for (const char* variant : {"ads", "ads_free"}) {
    for (const char* key : {"sku", "AmazonURL", "AndroidURL", "IOSURL"}) {
      // The contains() tests must stay in front: && stops at the first false one, so operator[] on
      // the const document is not reached with a missing key.
      EXPECT_TRUE(document->contains(variant) && (*document)[variant].contains(key) &&
                  (*document)[variant][key].is_string())
          << variant << "." << key;
    }
  }
  for (const char* key : {"WindowsReviewURL", "gaId"}) {
    EXPECT_TRUE(document->contains(key) && (*document)[key].is_string()) << key;
  }
}

}  // namespace
