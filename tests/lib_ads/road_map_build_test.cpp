// Building the road map from a document: remapped keys, the removal rules, "par", provider
// records and their init parameters, the privacy flag, the spacing, the formats.
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace {

using ads_test::AdsFixture;
using ads_test::AdsSetup;
using ads_test::documentWith;
using ads_test::entry;
using engine::Json;

// A manager started on `document` (cached, within its refresh interval, so it applies at once).
void startOn(AdsFixture& ads, const Json& document) {
  // The document and its update time must both be stored before loadAndStart, or the manager would
  // not start on this document.
  ads.cacheSettings(document);
  ads.context.persistence.saveTable({{"last_update", ads.context.now()}}, "lib_ads_data.json");
  ads.loadAndStart();
}

// Keeps the order of the hooks, so comparing the result checks priority, renaming and removal in
// one step.
std::vector<std::string> providersOf(const lib_ads::FormatRoadMap& map) {
  std::vector<std::string> keys;
  for (const Json& hook : map.hooks) keys.push_back(hook["p"]);
  return keys;
}

// Six entries become three. The plain mobvista and superawesome keys are renamed to "_disabled"
// keys that have no library, while mobvista3 and superawesome2 take over the plain names. The
// chartboost entry with tid 27 becomes zobrik with 27 as both pid and sid, replacing its own pid
// "cb". The other chartboost entry passes no tid, keeps its key and is removed for want of a
// library.
TEST(RoadMapBuild, LegacyAndVersionedKeysAreRemapped) {
  AdsFixture ads(AdsSetup{.edition = "itunes"});
  startOn(ads, documentWith("itunes", Json::array({
                                          entry("mobvista", "interstitial", 1),
                                          entry("mobvista3", "interstitial", 2),
                                          entry("superawesome", "interstitial", 3),
                                          entry("superawesome2", "interstitial", 4),
                                          entry("chartboost", "interstitial", 5, {{"tid", "27"}, {"pid", "cb"}}),
                                          entry("chartboost", "interstitial", 6),
                                      })));
  EXPECT_EQ(providersOf(ads.interstitials()), (std::vector<std::string>{"mobvista", "superawesome", "zobrik"}));
  // The key the server sent is kept in p_orig, which tells a remapped entry from a legacy one that
  // carries the same plain name.
  EXPECT_EQ(ads.interstitials().hooks[0]["p_orig"], "mobvista3");
  EXPECT_EQ(ads.interstitials().hooks[1]["p_orig"], "superawesome2");
  EXPECT_EQ(ads.interstitials().hooks[2]["pid"], "27");
  EXPECT_EQ(ads.interstitials().hooks[2]["sid"], "27");
  for (const char* line : {"disabling legacy version of mobvista", "remapping interstitial / mobvista3 to mobvista",
                           "disabling legacy version of superawesome",
                           "remapping interstitial / superawesome2 to superawesome",
                           "remapping crosspromo interstitial / chartboost to zobrik id: 27",
                           "removing hook due to no provider lib: interstitial / mobvista_disabled",
                           "removing hook due to no provider lib: interstitial / superawesome_disabled",
                           "removing hook due to no provider lib: interstitial / chartboost"}) {
    EXPECT_TRUE(ads.logged(line)) << line;
  }
  // The document in force holds the remapped entries; the cached file keeps its content.
  EXPECT_EQ(ads.ads->settings()["s"]["itunes"].size(), 3u);
  // Remapping and removal must work on a copy: if they reached the cached file, a later start
  // would read three entries instead of six.
  EXPECT_EQ(ads.context.persistence.loadTable("lib_ads_settings.json")->at("s").at("itunes").size(), 6u);
}

// After the first pass the entries in force are called mobvista and superawesome, the very names
// the legacy rule disables. A second pass must recognise them as already remapped, or both would
// vanish from the road map.
TEST(RoadMapBuild, ApplyingTheSameDocumentAgainGivesTheSameRoadMap) {
  AdsFixture ads(AdsSetup{.edition = "itunes"});
  startOn(ads, documentWith("itunes", Json::array({entry("mobvista3", "interstitial", 1),
                                                   entry("superawesome2", "interstitial", 2)})));
  ads.ads->on_settings_updated();
  EXPECT_EQ(providersOf(ads.interstitials()), (std::vector<std::string>{"mobvista", "superawesome"}));
}

// One rule per case: the document holds a single entry, so the rule that removes it must leave the
// road map empty, and the log line tells which rule it was.
struct RemovalCase {
  const char* name;
  AdsSetup setup;
  Json document;
  const char* logLine;
};

TEST(RoadMapBuild, TheFourRemovalRules) {
  Json noHookNames = documentWith("play", Json::array({entry("admob", "interstitial_video", 1)}));
  // A list of blanks and a comma contains no name, so it has to count as no hook names at all. The
  // entry is an interstitial_video, which shows that the rule reaches beyond the plain
  // interstitial type.
  noHookNames["h"] = " , ";
  const RemovalCase cases[] = {
      {"no provider library", {}, documentWith("play", Json::array({entry("vungle", "interstitial", 1)})),
       "removing hook due to no provider lib: interstitial / vungle"},
      {"banners disabled", {}, documentWith("play", Json::array({entry("admob", "banner", 1)})),
       "removing hook due to disabled banners: banner / admob"},
      {"no hook names", {}, noHookNames, "removing hook due to disabled interstitials: interstitial_video / admob"},
      {"ads off", AdsSetup{.settings = {"showAds=false", "force_show_rewarded=true", "banners_disabled=false"}},
       documentWith("play", Json::array({entry("admob", "banner", 1)})),
       "removing hook due to disabled ad unit: banner / admob"},
  };
  // Each case gets a manager of its own, so neither log lines nor settings carry over from the
  // case before.
  for (const RemovalCase& c : cases) {
    AdsFixture ads(c.setup);
    startOn(ads, c.document);
    // The whole log is printed on failure, since the line that was written instead usually names
    // the rule that took the entry.
    EXPECT_TRUE(ads.logged(c.logLine)) << c.name << "\n" << ads.logText();
    EXPECT_TRUE(ads.ads->road_map().empty()) << c.name;
  }
}

// The counterpart of the "ads off" case above: the same two settings remove a banner but spare a
// rewarded video. The applovin interstitial is dropped although its library exists, because
// forcing covers videos alone.
TEST(RoadMapBuild, RewardedVideosStayWithoutAdsWhenForced) {
  AdsFixture ads(AdsSetup{.settings = {"showAds=false", "force_show_rewarded=true"}});
  startOn(ads, documentWith("play", Json::array({entry("admob", "rewarded_video", 1), entry("applovin", "interstitial", 2)})));
  ASSERT_EQ(ads.ads->road_map().size(), 1u);
  EXPECT_TRUE(ads.ads->road_map().contains(lib_ads::kVideo));
  EXPECT_TRUE(ads.ads->ad_unit_enabled(lib_ads::kVideo));
  EXPECT_TRUE(ads.ads->interstitials_disabled());
}

// Hooks are ordered by their priority number and not by their place in the document: admob comes
// first with 3, applovin second with 1, and the result is applovin, admob. "par" is a JSON text
// whose fields fill gaps in the entry. The banner's yAlign of false counts as a gap and becomes
// "bottom", while its own size "small" wins over "big".
TEST(RoadMapBuild, FormatsPriorityAndParameters) {
  AdsFixture ads(AdsSetup{.edition = "itunes"});
  startOn(ads, documentWith("itunes", Json::array({
                                          entry("admob", "interstitial", 3),
                                          entry("applovin", "interstitial", 1),
                                          entry("admob", "banner", 2, {{"par", R"({"yAlign":"bottom","size":"big"})"},
                                                                       {"size", "small"}, {"yAlign", false}}),
                                          entry("admob", "rewarded_video", 1, {{"par", "not json"}}),
                                          entry("inmobi", "native", 1),
                                      })));
  EXPECT_EQ(providersOf(ads.interstitials()), (std::vector<std::string>{"applovin", "admob"}));
  const Json& banner = ads.ads->road_map().at(lib_ads::kBanner).hooks.at(0);
  EXPECT_EQ(banner["yAlign"], "bottom") << "false is replaced";
  EXPECT_EQ(banner["size"], "small") << "a value of the entry's own stays";
  // Text in "par" that is not JSON costs the entry its extra parameters only; the hook itself
  // stays.
  EXPECT_EQ(ads.ads->road_map().at(lib_ads::kVideo).hooks.size(), 1u);
  // A format without a single hook is taken out of the map altogether, so contains() is enough to
  // ask whether it can be served.
  EXPECT_FALSE(ads.ads->road_map().contains(lib_ads::kPanel));
  EXPECT_TRUE(ads.logged("removing adunit type due to no hooks: panel"));
  // A "native" entry serves no format, but its library is loaded and initialised.
  EXPECT_TRUE(ads.ads->is_provider_ready("inmobi"));
  EXPECT_TRUE(ads.logged("initializing provider: inmobi"));
}

// "par" comes from the server and is merged into the same object in which the manager keeps its
// state. Fields such as success and last_try must therefore be filtered out of it, while an
// ordinary parameter such as url_params passes through.
TEST(RoadMapBuild, ParametersCannotSetTheManagersOwnFields) {
  AdsFixture ads;
  startOn(ads, documentWith("play", Json::array({entry("admob", "interstitial", 1,
                                                       {{"par", R"({"success":true,"last_try":1,"p_orig":"x","url_params":"a=1"})"}})})));
  const Json& hook = ads.interstitials().hooks.at(0);
  EXPECT_FALSE(hook.contains("success"));
  EXPECT_FALSE(hook.contains("last_try"));
  EXPECT_FALSE(hook.contains("p_orig"));
  EXPECT_EQ(hook["url_params"], "a=1");
  // Long enough for the first preload to have run, so a success flag taken from "par" would show
  // up as an available ad here.
  ads.wait(17100);
  EXPECT_FALSE(ads.ads->is_interstitial_available()) << "ready only once its provider says so";
}

// The same protection as for "par", this time for fields written directly in the entry. A p_orig
// of the server's own must not pass for the mark of a remapped key, or the legacy superawesome
// entry would escape being disabled.
TEST(RoadMapBuild, AServersEntryCannotLookLoadedOrRemapped) {
  AdsFixture ads(AdsSetup{.edition = "itunes"});
  startOn(ads, documentWith("itunes", Json::array({entry("admob", "interstitial", 1, {{"success", true}, {"last_try", 1e300}}),
                                                   entry("superawesome", "interstitial", 2, {{"p_orig", "x"}})})));
  EXPECT_EQ(providersOf(ads.interstitials()), std::vector<std::string>{"admob"}) << "the legacy key is still disabled";
  EXPECT_FALSE(ads.interstitials().hooks[0].contains("success"));
  EXPECT_FALSE(ads.interstitials().hooks[0].contains("last_try"));
  ads.wait(17100);
  // The load still happens exactly once: neither the false success nor the huge last_try keeps the
  // manager from asking the provider.
  EXPECT_EQ(ads.provider("admob").loadCount(), 1);
  EXPECT_FALSE(ads.ads->is_interstitial_available());
}

// When several entries name one provider, three rules decide what its init receives. AdMob takes
// the ids of its last interstitial entry, so "last" beats "first" and the banner's unit is
// ignored. AdColony collects every sid into a list, zone1 and zone2. AppLovin keeps the pid of its
// first entry, "one".
TEST(RoadMapBuild, InitParametersFollowEachProvidersRule) {
  AdsFixture ads(AdsSetup{.edition = "amazon",
                          .settings = {"showAds=true", "ads_provider_mode=config", "more_games_app_id=frostella"}});
  startOn(ads, documentWith("amazon", Json::array({
                                          entry("admob", "banner", 1, {{"pid", "banner-unit"}}),
                                          entry("admob", "interstitial", 2, {{"pid", "first"}}),
                                          entry("admob", "interstitial", 3, {{"pid", "last"}, {"sid", "app"}}),
                                          entry("adcolony", "interstitial", 4, {{"sid", "zone1"}}),
                                          entry("adcolony", "interstitial", 5, {{"sid", "zone2"}}),
                                          entry("applovin", "interstitial", 6, {{"pid", "one"}}),
                                          entry("applovin", "interstitial", 7, {{"pid", "two"}}),
                                      })));
  EXPECT_EQ(ads.ads->providers_data().at("admob").init_params, (Json{{"pid", "last"}, {"sid", "app"}, {"tid", ""}}));
  EXPECT_EQ(ads.ads->providers_data().at("adcolony").init_params["sid"], (Json::array({"zone1", "zone2"})));
  EXPECT_EQ(ads.ads->providers_data().at("applovin").init_params["pid"], "one");
  // Guards the index below: without a recorded call, calls[0] would read past the end of an empty
  // vector.
  ASSERT_FALSE(ads.provider("admob").calls.empty());
  // Init has to be the first call the library sees, and it gets the same parameters that the
  // provider's record shows.
  EXPECT_EQ(ads.provider("admob").calls[0].op, lib_ads::ProviderOp::Init);
  EXPECT_EQ(ads.provider("admob").calls[0].argument["pid"], "last");
}

// An entry without "sid": the zone and placement lists gain nothing from it, and AdMob's
// later interstitial entry brings its own ids, so none of the earlier entry's stays.
TEST(RoadMapBuild, AnEntryWithoutASidBringsNone) {
  // Takes the entry by value, so the erase touches only this copy and the field is truly absent,
  // not null.
  const auto withoutSid = [](Json e) {
    e.erase("sid");
    return e;
  };
  AdsFixture ads(AdsSetup{.edition = "itunes", .settings = {"showAds=true", "ads_provider_mode=config"}});
  startOn(ads, documentWith("itunes", Json::array({
                                          entry("admob", "interstitial", 1, {{"pid", "first"}, {"sid", "app"}}),
                                          withoutSid(entry("admob", "interstitial", 2, {{"pid", "last"}})),
                                          entry("adcolony", "interstitial", 3, {{"sid", "zone1"}}),
                                          withoutSid(entry("adcolony", "rewarded_video", 4)),
                                          withoutSid(entry("vungle", "interstitial", 5)),
                                          entry("vungle", "rewarded_video", 6, {{"sid", "P2"}}),
                                      })));
  // The later entry replaces the earlier ids as a whole instead of being merged into them; a merge
  // would leave "app" here next to the pid "last".
  EXPECT_EQ(ads.ads->providers_data().at("admob").init_params, (Json{{"pid", "last"}, {"tid", ""}}));
  // The list has one element: the rewarded entry without a sid adds neither a null nor a blank
  // zone.
  EXPECT_EQ(ads.ads->providers_data().at("adcolony").init_params["sid"], Json::array({"zone1"}));
  // Here the entry without a sid comes first, so the list must also start correctly when its first
  // contributor has nothing to give.
  EXPECT_EQ(ads.ads->providers_data().at("vungle").init_params["sid"], Json::array({"P2"}));
}

// Appodeal is told which formats to prepare through one true flag for each format that has an
// entry. A format without an entry gets no flag at all, not a false one, so code reading these
// parameters has to treat a missing key as off.
TEST(RoadMapBuild, FormatFlagsForTheAppodealMode) {
  AdsFixture ads(AdsSetup{.settings = {"ads_provider_mode=appodeal"}});
  startOn(ads, documentWith("play", Json::array({entry("appodeal", "interstitial", 1), entry("appodeal", "rewarded_video", 2)})));
  const Json& params = ads.ads->providers_data().at("appodeal").init_params;
  EXPECT_EQ(params["interstitial"], true);
  EXPECT_EQ(params["rewarded_video"], true);
  EXPECT_FALSE(params.contains("banner"));
}

// The init operation is taken away as the library is made, so the hook must be set before the
// start. The failure stays with admob: its record is not ready, while ironsource from the same
// document is initialised as usual.
TEST(RoadMapBuild, AProviderLibraryWithoutInitNeverBecomesReady) {
  AdsFixture ads;
  ads.onProviderMade = [](lib_ads::ScriptedProvider& library) {
    if (library.providerKey() == "admob") library.offered.erase(lib_ads::ProviderOp::Init);
  };
  ads.startWithoutNetwork();
  EXPECT_TRUE(ads.logged("provider initialization failed: admob"));
  EXPECT_FALSE(ads.ads->is_provider_ready("admob"));
  EXPECT_TRUE(ads.ads->is_provider_ready("ironsource"));
}

// The mark is held as JSON because its type is part of what is tested, not just its value.
struct PrivacyCase {
  Json eu;
  bool isEu;
};

// The number 1 counts as well as the text "1". The boolean true does not, so the check must not
// rest on a general conversion to true or false.
TEST(RoadMapBuild, TheEuropeanUnionMarkCountsOnlyAsTheText1) {
  const PrivacyCase cases[] = {{"1", true}, {1, true}, {"0", false}, {"yes", false}, {true, false}, {Json::object(), false}};
  for (const PrivacyCase& c : cases) {
    AdsFixture ads;
    Json document = lib_ads::builtinSettings();
    document["eu"] = c.eu;
    startOn(ads, document);
    EXPECT_EQ(ads.ads->is_eu(), c.isEu) << c.eu.dump();
    // The adapters' shared utilities must carry the same answer as the manager, as a difference
    // would give the providers another privacy state.
    EXPECT_EQ(ads.ads->lib_ads_utils().gdpr_request, c.isEu) << c.eu.dump();
  }
}

// A null tba stands for a document without the field; the expected seconds are also what the
// spacing rule is tried with.
struct SpacingCase {
  Json tba;
  double seconds;
  const char* logLine;
};

// Text and numbers are both accepted as long as they are above zero: "90" gives 90 and 0.25 stays
// 0.25. Zero, a negative number, a word or a missing field fall back to 60. The second half of the
// loop then checks that the value really governs when an interstitial may be shown.
TEST(RoadMapBuild, TheMinimumTimeBetweenAds) {
  const SpacingCase cases[] = {
      {"90", 90, "Setting MIN_TIME_BETWEEN_ADS to: 90"},  {45, 45, "Setting MIN_TIME_BETWEEN_ADS to: 45"},
      {"0", 60, "Setting MIN_TIME_BETWEEN_ADS to default: 60"}, {"-5", 60, "Setting MIN_TIME_BETWEEN_ADS to default: 60"},
      {"soon", 60, "Setting MIN_TIME_BETWEEN_ADS to default: 60"}, {Json(), 60, "Setting MIN_TIME_BETWEEN_ADS to default: 60"},
      // A fraction is kept as it is, never cut down to 0, which would switch the spacing off.
      {"0.5", 0.5, "Setting MIN_TIME_BETWEEN_ADS to: 0.5"}, {0.25, 0.25, "Setting MIN_TIME_BETWEEN_ADS to: 0.25"},
      // A number past any whole number of seconds is still a number: held, not cut to a day.
      {"1e300", 1e300, "Setting MIN_TIME_BETWEEN_ADS to: 1e+300"}, {1e19, 1e19, "Setting MIN_TIME_BETWEEN_ADS to: 1e+19"},
  };
  for (const SpacingCase& c : cases) {
    AdsFixture ads;
    Json document = lib_ads::builtinSettings();
    // The built-in document has to lose its own tba here, or the case would test that value and
    // not the default.
    if (c.tba.is_null()) {
      document.erase("tba");
    } else {
      document["tba"] = c.tba;
    }
    startOn(ads, document);
    EXPECT_EQ(ads.ads->MIN_TIME_BETWEEN_ADS(), c.seconds) << c.tba.dump();
    EXPECT_TRUE(ads.logged(c.logLine)) << c.tba.dump();
    // The rule at work: an ad in the same second as the last one is always too soon, and one
    // a day later is in time unless the minimum is longer than that.
    Json hook = ads.interstitials().hooks.at(0);
    // A copy, so that the first-show mark does not reach the plain hook used in the later checks.
    Json firstShow = hook;
    firstShow["s"] = 1;
    // This call is more than a question: when it allows the ad it also records the time as the
    // last ad shown. It must come first, because the next check needs an ad in the same second to
    // be refused.
    ASSERT_TRUE(ads.ads->should_show_interstitial(firstShow)) << "the first-show rule lets the first one through";
    ASSERT_EQ(ads.ads->global_last_ad_shown(), ads.context.now());
    EXPECT_FALSE(ads.ads->should_show_interstitial(hook)) << c.tba.dump();
    // The clock counts milliseconds, so this is one day. With a minimum of 90 the hook is then in
    // time; with 1e300 it is still too soon.
    ads.engine->clock().advance(86400 * 1000.0);
    EXPECT_EQ(ads.ads->should_show_interstitial(hook), c.seconds <= 86400) << c.tba.dump();
  }
}

// Wrong types must not throw or drop more than they have to. The first entry has an array as cap,
// a number as par and text in numeric fields, yet it stays and loads. The second has a number for
// its provider and an object for its type, so it matches no library and is removed.
TEST(RoadMapBuild, EntriesOfOddTypesAreHandledWithoutHarm) {
  AdsFixture ads(AdsSetup{.edition = "itunes"});
  startOn(ads, documentWith("itunes", Json::array({
                                          entry("admob", "interstitial", 1, {{"cap", Json::array()}, {"mid", "2"},
                                                                             {"par", 7}, {"fpe", "1"}, {"s", "x"}}),
                                          Json{{"p", 7}, {"pid", nullptr}, {"pr", "2"}, {"ty", {{"x", 1}}}},
                                          entry("applovin", "banner", 3, {{"par", "[1,2]"}}),
                                      })));
  ASSERT_TRUE(ads.ads->road_map().contains(lib_ads::kInterstitial));
  EXPECT_EQ(ads.interstitials().hooks.size(), 1u);
  // The log prints the odd type as JSON text, which shows that the message is built without
  // assuming strings.
  EXPECT_TRUE(ads.logged("removing hook due to no provider lib: {\"x\":1} / 7"));
  ads.wait(17100);
  EXPECT_EQ(ads.provider("admob").loadCount(), 1) << "a cap that is not a number counts as the default";
}

// The built-in document then leaves no format in the map, so the interstitial calls have to check
// for disabled interstitials before they look up a road map entry that does not exist. Showing and
// preloading each log the reason; asking for availability simply answers false.
TEST(RoadMapBuild, WithoutHookNamesEveryInterstitialOperationReturnsAtOnce) {
  AdsFixture ads;
  Json document = lib_ads::builtinSettings();
  document["h"] = "";
  startOn(ads, document);
  EXPECT_TRUE(ads.ads->road_map().empty());
  EXPECT_FALSE(ads.ads->show_interstitial("step_4"));
  EXPECT_TRUE(ads.logged("show_interstitial - interstitials disabled"));
  ads.ads->preload_interstitial();
  EXPECT_TRUE(ads.logged("preload_interstitial - interstitials disabled"));
  EXPECT_FALSE(ads.ads->is_interstitial_available());
}

}  // namespace
