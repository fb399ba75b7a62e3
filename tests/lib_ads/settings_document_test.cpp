// The ads settings document: the validity rule, the numeric fields, hook names, the built-in
// documents and the provider library map.
#include <gtest/gtest.h>

#include "engine/json.h"
#include "lib_ads/settings_document.h"

namespace {

using engine::Json;
using lib_ads::is_valid_settings;

// Gives a complete store entry with the four required keys. Members of extra are written over it
// by key, so element({{"pr", "3"}}) replaces only the priority and leaves the other three as they
// are.
Json element(Json extra = Json::object()) {
  Json e{{"p", "admob"}, {"pid", "x"}, {"pr", 1}, {"ty", "interstitial"}};
  for (const auto& [key, value] : extra.items()) e[key] = value;
  return e;
}
Json withPlay(Json list) { return Json{{"a", "frostella"}, {"s", {{"play", std::move(list)}}}}; }
// Takes a single required key out of an otherwise complete entry, so a refusal can only come from
// that key.
Json without(const char* key) {
  Json e = element();
  e.erase(key);
  return withPlay(Json::array({e}));
}

struct ValidityCase {
  const char* name;
  Json document;
  bool valid;
};

TEST(SettingsValidity, TableOfCases) {
  // The refused rows each depart from an accepted document in one respect. The rows about the
  // catalogue id use an empty store list, which the second row shows to be acceptable, so the id
  // alone decides them.
  const ValidityCase cases[] = {
      {"one complete entry", withPlay(Json::array({element()})), true},
      {"an empty store list", withPlay(Json::array()), true},
      {"empty ids count as present", withPlay(Json::array({element({{"pid", ""}, {"p", ""}, {"ty", ""}})})), true},
      {"pr as a numeric text", withPlay(Json::array({element({{"pr", "3"}})})), true},
      {"another catalogue id", Json{{"a", "other"}, {"s", {{"play", Json::array()}}}}, false},
      {"a catalogue id of another type", Json{{"a", 7}, {"s", {{"play", Json::array()}}}}, false},
      {"no catalogue id", Json{{"s", {{"play", Json::array()}}}}, false},
      {"no member for the store", Json{{"a", "frostella"}, {"s", {{"itunes", Json::array()}}}}, false},
      {"no store map", Json{{"a", "frostella"}}, false},
      {"store map of another type", Json{{"a", "frostella"}, {"s", "play"}}, false},
      {"store member not a list", withPlay(Json::object()), false},
      {"element not an object", withPlay(Json::array({element(), "admob"})), false},
      {"an entry without ty", without("ty"), false},
      {"an entry without p", without("p"), false},
      {"an entry without pid", without("pid"), false},
      {"an entry without pr", without("pr"), false},
      {"pr without a numeric value", withPlay(Json::array({element({{"pr", "first"}})})), false},
      {"not an object", Json::array(), false},
      {"nothing", Json(), false},
  };
  for (const ValidityCase& c : cases) {
    // The check takes its document by non-const reference and may rewrite "pr" in it, so it gets a
    // copy and the const table stays as written.
    Json document = c.document;
    EXPECT_EQ(is_valid_settings(document, "play", "frostella"), c.valid) << c.name;
  }
}

TEST(SettingsValidity, PriorityBecomesItsNumberInPlace) {
  // Both priorities start as text, the second with a leading blank. After the check the document
  // itself holds 3.0 and 2.5, so later readers find numbers there.
  Json document = withPlay(Json::array({element({{"pr", "3"}}), element({{"pr", " 2.5"}})}));
  ASSERT_TRUE(is_valid_settings(document, "play", "frostella"));
  EXPECT_EQ(document["s"]["play"][0]["pr"], 3.0);
  EXPECT_TRUE(document["s"]["play"][1]["pr"].is_number());
  EXPECT_EQ(document["s"]["play"][1]["pr"], 2.5);
}

TEST(SettingsValidity, TheBuiltInDocumentServesEveryStoreWithAds) {
  for (const char* store : {"play", "itunes", "amazon"}) {
    // Built anew for each store, because the check may change the document it is given and one
    // store's run must not prepare the next one's.
    Json document = lib_ads::builtinSettings();
    EXPECT_TRUE(is_valid_settings(document, store, "frostella")) << store;
  }
  Json document = lib_ads::builtinSettings();
  // The document has no list for "windows", and its catalogue id is "frostella", so the first call
  // fails on the store and the second on the id.
  EXPECT_FALSE(is_valid_settings(document, "windows", "frostella"));
  EXPECT_FALSE(is_valid_settings(document, "play", "frostella_ads_free"));
}

TEST(SettingsValidity, TheBuiltInIdsHaveTheirForms) {
  const Json document = lib_ads::builtinSettings();
  const Json& play = document["s"]["play"];
  ASSERT_EQ(play.size(), 8u);
  // True only for text of exactly the given length made of the digits 0-9 and lower-case a-f; a
  // capital letter makes it false.
  auto hexOf = [](const Json& text, size_t length) {
    const std::string s = text.get<std::string>();
    return s.size() == length && s.find_first_not_of("0123456789abcdef") == std::string::npos;
  };
  EXPECT_TRUE(hexOf(play[0]["pid"], 24));
  EXPECT_TRUE(hexOf(play[0]["sid"], 40));
  EXPECT_EQ(play[0]["tid"].get<std::string>().size(), 2u);
  // Entries 0 and 2 share one "pid", so that field alone does not identify an entry in the list.
  EXPECT_EQ(play[0]["pid"], play[2]["pid"]);
  EXPECT_EQ(play[3]["pid"].get<std::string>().size(), 6u);
  EXPECT_EQ(play[3]["sid"], "defaultZone");
  EXPECT_TRUE(hexOf(play[7]["pid"], 8));
  EXPECT_EQ(play[7]["sid"], "DefaultInterstitial");
  EXPECT_EQ(document["s"]["amazon"][1]["tid"].get<std::string>().size(), 3u);
  for (const Json& e : play) {
    // These fields are texts in the document: "8" here is a string, and a numeric 8 would not
    // compare equal.
    EXPECT_EQ(e["v"], "8");
    EXPECT_EQ(e["cap"], "1");
    EXPECT_EQ(e["par"], "");
  }
}

TEST(SettingsNumbers, TextsAndNumbersMeanTheSame) {
  EXPECT_EQ(lib_ads::numericValue(Json("6")), 6.0);
  EXPECT_EQ(lib_ads::numericValue(Json(6)), 6.0);
  EXPECT_EQ(lib_ads::numericValue(Json("-5")), -5.0);
  // The whole text has to be a number. "6h" gives nothing rather than 6, and empty text gives
  // nothing rather than 0, so callers can tell a missing number from a real zero.
  EXPECT_FALSE(lib_ads::numericValue(Json("six")).has_value());
  EXPECT_FALSE(lib_ads::numericValue(Json("6h")).has_value());
  EXPECT_FALSE(lib_ads::numericValue(Json("")).has_value());
  EXPECT_FALSE(lib_ads::numericValue(Json::array({6})).has_value());
  EXPECT_FALSE(lib_ads::numericValue(Json(true)).has_value());
}

TEST(HookNames, BlanksAndEmptyPiecesAreLeftOut) {
  EXPECT_EQ(lib_ads::hookNamesOf(Json("step_4, minigame_puzzle")), (std::set<std::string>{"step_4", "minigame_puzzle"}));
  // Commas separate the names, and blanks and tabs around a piece are dropped. This text splits
  // into five pieces, three of them empty, which leaves step_2 and step_3.
  EXPECT_EQ(lib_ads::hookNamesOf(Json(", step_2 ,,\tstep_3 ,")), (std::set<std::string>{"step_2", "step_3"}));
  EXPECT_TRUE(lib_ads::hookNamesOf(Json("")).empty());
  EXPECT_TRUE(lib_ads::hookNamesOf(Json(" , ")).empty());
  // A value that is not text yields an empty set instead of an error.
  EXPECT_TRUE(lib_ads::hookNamesOf(Json(4)).empty());
}

TEST(ProviderLibraryMap, ConfigModeFollowsTheEnableMapOfTheStore) {
  const Json enableMap = lib_ads::builtinConfig();
  const lib_ads::ProviderLibs play = lib_ads::providerLibsFor("config", enableMap, "play");
  EXPECT_EQ(play.size(), 8u);
  EXPECT_EQ(play.at("admob"), "lib_ads.lib_ads_admob");
  EXPECT_EQ(play.at("zobrik"), "lib_ads.lib_ads_zobrik");
  // adcolony is absent for "play" but present for "amazon" below, so the same enable map gives a
  // different selection for each store.
  EXPECT_FALSE(play.contains("chartboost"));
  EXPECT_FALSE(play.contains("adcolony"));
  const lib_ads::ProviderLibs amazon = lib_ads::providerLibsFor("config", enableMap, "amazon");
  EXPECT_EQ(amazon.size(), 4u);
  EXPECT_TRUE(amazon.contains("adcolony"));
  EXPECT_EQ(lib_ads::providerLibsFor("config", enableMap, "itunes").size(), 12u);
  // A store the enable map does not name gets an empty map, not an error.
  EXPECT_TRUE(lib_ads::providerLibsFor("config", enableMap, "windows").empty());
}

TEST(ProviderLibraryMap, TheOtherModes) {
  const Json enableMap = lib_ads::builtinConfig();
  const lib_ads::ProviderLibs fyber = lib_ads::providerLibsFor("fyber", enableMap, "play");
  EXPECT_EQ(fyber, (lib_ads::ProviderLibs{{"admob", "lib_ads.lib_ads_admob"}, {"fyber", "lib_ads.lib_ads_fyber"}}));
  // chartboost is in this result although the "config" mode leaves it out for "play": here the
  // mode fixes the pair, not the store's enable map.
  const lib_ads::ProviderLibs appodeal = lib_ads::providerLibsFor("appodeal", enableMap, "play");
  EXPECT_EQ(appodeal,
            (lib_ads::ProviderLibs{{"appodeal", "lib_ads.lib_ads_appodeal"}, {"chartboost", "lib_ads.lib_ads_chartboost"}}));
  // An unknown mode and no mode at all end the same way, with no provider libraries.
  EXPECT_TRUE(lib_ads::providerLibsFor("other", enableMap, "play").empty());
  EXPECT_TRUE(lib_ads::providerLibsFor(std::nullopt, enableMap, "play").empty());
}

TEST(ProviderLibraryMap, TheBuiltInEnableMapKeepsItsTrailingComma) {
  const std::string_view text = lib_ads::builtinConfigText();
  const size_t close = text.rfind('}');
  // Searches backwards from just before the last brace, past spaces and newlines, to the last
  // character that matters. With ",\n}" the brace is at 2, the search starts at 1, skips the
  // newline and stops at the comma at 0.
  const size_t comma = text.find_last_not_of(" \n", close - 1);
  EXPECT_EQ(text[comma], ',');
  // Standard JSON does not allow a comma before a closing brace, so getting "itunes" out of the
  // parsed map shows that reading this text copes with it.
  EXPECT_TRUE(lib_ads::builtinConfig().contains("itunes"));
  EXPECT_FALSE(lib_ads::builtinConfig().contains("windows"));
}

}  // namespace
