// The AdMob adapter's translation of its bridge's events, pair by pair.
#include <gtest/gtest.h>

#include "lib_ads/adapter_fixture.h"

namespace lib_ads_test {
namespace {

// What the adapter was asked to do before the bridge speaks, so that the bridge's event
// answers a call (a load, or a show).
enum class Before { Nothing, LoadInterstitial, ShowInterstitial, LoadBanner, LoadRewarded, ShowRewarded };

// One row pairs what the bridge says (type and status) with all that must come out of it. The two
// optionals read differently when empty: an empty success means the event must not carry that key,
// while an empty readyAfter means the cached readiness must stay as it was.
struct TranslationCase {
  const char* name;
  const char* type;
  const char* status;
  Before before;
  const char* event;   // "" when no manager event is posted
  const char* action;
  std::optional<bool> success;
  // Checked apart from the manager event: a click posts no event but still records one analytics
  // entry, and "" means none is recorded.
  const char* analytics;
  std::optional<bool> readyAfter;  // the cached readiness after the event, when it changes
};

const TranslationCase kCases[] = {
    {"InterstitialLoaded", "interstitial", "loaded", Before::LoadInterstitial, "interstitial_event", "preload", true, "interstitial_loaded", {}},
    {"InterstitialNoAds", "interstitial", "noads", Before::LoadInterstitial, "interstitial_event", "preload", false, "interstitial_noads", {}},
    {"InterstitialClosed", "interstitial", "closed", Before::ShowInterstitial, "interstitial_event", "closed", {}, "interstitial_closed", {}},
    {"InterstitialOpened", "interstitial", "opened", Before::ShowInterstitial, "interstitial_event", "displayed", {}, "interstitial_displayed", {}},
    {"InterstitialClicked", "interstitial", "clicked", Before::ShowInterstitial, "", "", {}, "interstitial_clicked", {}},
    {"BannerLoaded", "banner", "loaded", Before::LoadBanner, "banner_event", "show", true, "banner_loaded", {}},
    {"BannerNoAds", "banner", "noads", Before::LoadBanner, "banner_event", "show", false, "banner_noads", {}},
    {"BannerClicked", "banner", "clicked", Before::LoadBanner, "", "", {}, "banner_clicked", {}},
    {"RewardedLoaded", "rewardedVideo", "loaded", Before::LoadRewarded, "video_event", "preload", true, "rewarded_loaded", true},
    {"RewardedNoAds", "rewardedVideo", "noads", Before::LoadRewarded, "video_event", "preload", false, "rewarded_noads", false},
    {"RewardedStarted", "rewardedVideo", "show_video_started", Before::ShowRewarded, "video_event", "displayed", {}, "rewarded_displayed", {}},
    {"RewardedFinished", "rewardedVideo", "show_video_finished", Before::ShowRewarded, "video_event", "playback_ended", true, "rewarded_finished", {}},
    {"RewardedError", "rewardedVideo", "show_video_error", Before::ShowRewarded, "video_event", "playback_ended", false, "rewarded_error", {}},
    {"RewardedAborted", "rewardedVideo", "show_video_aborted", Before::ShowRewarded, "video_event", "playback_ended", false, "rewarded_aborted", {}},
    {"RewardedLeftApp", "rewardedVideo", "left_app", Before::ShowRewarded, "", "", {}, "rewarded_clicked", {}},
    // Pairs outside the table: ignored.
    {"VideoClosedIsNotAdmobs", "rewardedVideo", "closed", Before::ShowRewarded, "", "", {}, "", {}},
    {"BannerOpenedIsNotAdmobs", "banner", "opened", Before::LoadBanner, "", "", {}, "", {}},
    {"UnknownType", "panelView", "loaded", Before::Nothing, "", "", {}, "", {}},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// TranslationCase; without it a failing row would be printed as raw bytes.
void PrintTo(const TranslationCase& c, std::ostream* out) { *out << c.type << " " << c.status; }

class AdmobTranslation : public testing::TestWithParam<TranslationCase> {};

// Runs after init and before the event under test. Whatever these calls record themselves is wiped
// by the test's clear().
void prepare(AdmobFixture& f, Before before) {
  switch (before) {
    case Before::Nothing: break;
    case Before::LoadInterstitial: f.admob->load_interstitial(kHook); break;
    case Before::ShowInterstitial:
      f.admob->show_interstitial(kHook);
      f.bridge().release();
      break;
    case Before::LoadBanner: f.admob->load_banner(kHook); break;
    case Before::LoadRewarded: f.admob->load_rewarded_video(kHook); break;
    // A show needs an ad reported as loaded, so the load is answered through the bridge first.
    // That answer posts a video_event of its own, as the RewardedLoaded row expects.
    case Before::ShowRewarded:
      f.admob->load_rewarded_video(kHook);
      f.bridgeSays("rewardedVideo", "loaded");
      f.admob->show_rewarded_video(kHook);
      break;
  }
}

TEST_P(AdmobTranslation, PostsTheManagerEventOfItsRow) {
  const TranslationCase& c = GetParam();
  AdmobFixture f;
  f.admob->init(kInitParams);
  prepare(f, c.before);
  // Read after prepare(), because a load or show may itself change the readiness; rows with an
  // empty readyAfter are held to this value.
  const std::optional<bool> readyBefore = f.admob->rewarded_video_preloaded();
  // Without this the rows that show a rewarded video would also count the event of their
  // preparatory load, two instead of one, and fail the size check.
  f.clear();

  // Every row sends the detail, including those whose event must drop it, so the check on "info"
  // below also proves its absence.
  f.bridgeSays(c.type, c.status, {{"info", "no fill here"}});

  if (std::string(c.event).empty()) {
    EXPECT_TRUE(f.managerEvents.empty());
  } else {
    // Fatal on purpose, since the next line indexes the first element.
    ASSERT_EQ(f.managerEvents.size(), 1u);
    const Json& e = f.managerEvents[0];
    EXPECT_EQ(e["name"], c.event);
    EXPECT_EQ(e["provider"], "admob");
    EXPECT_EQ(e["action"], c.action);
    if (c.success) {
      EXPECT_EQ(e["success"], *c.success);
    } else {
      EXPECT_FALSE(e.contains("success"));
    }
    // The bridge's own status travels along under "_event", whatever action it was translated to.
    EXPECT_EQ(e["_event"]["status"], c.status);
    // Only a failed interstitial preload carries the bridge's detail.
    const bool carriesInfo = std::string(c.type) == "interstitial" && std::string(c.status) == "noads";
    EXPECT_EQ(e.contains("info"), carriesInfo);
    if (carriesInfo) {
      EXPECT_EQ(e["info"], "no fill here");
    }
  }
  if (std::string(c.analytics).empty()) {
    EXPECT_TRUE(f.analytics.empty());
  } else {
    // Comparing the whole vector also fails on a duplicate or an extra entry.
    EXPECT_EQ(f.analytics, std::vector<std::string>{c.analytics});
  }
  // The condition asks whether the row holds a value, not whether that value is true:
  // RewardedNoAds holds false, so false is expected and not readyBefore.
  EXPECT_EQ(f.admob->rewarded_video_preloaded(), c.readyAfter ? c.readyAfter : readyBefore);
  // Expected for ignored pairs as well: "panelView loaded" posts nothing but is still logged.
  EXPECT_NE(f.log.str().find("ADMOB ADS EVENT:"), std::string::npos);
}

// The row's name becomes the end of the test's name, as in
// Pairs/AdmobTranslation.PostsTheManagerEventOfItsRow/BannerLoaded, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pairs, AdmobTranslation, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TranslationCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lib_ads_test
