/*
 * Builds the data that describes ad networks to the shared adapter core: translation tables for
 * bridge events, a starting row, the full AdMob row and the list of all rows. The table functions
 * build on one another, each editing its own fresh copy, so a change to admobTranslation reaches
 * the two variants below it. Nothing is kept between calls; every function returns a new value
 * that its caller may alter.
 */
#include "lib_ads/providers/networks.h"

#include <cctype>

namespace lib_ads {

namespace {

using V = Value;

// The table is keyed by these type words, and the edits below find their entries by the same
// words.
const char* const kInterstitial = "interstitial";
const char* const kBanner = "banner";
const char* const kRewarded = "rewardedVideo";

}  // namespace

// AdMob's bridge events, pair by pair.
TranslationTable admobTranslation() {
  const auto I = kInterstitialEvent;
  const auto B = kBannerEvent;
  const auto R = kVideoEvent;
  using C = CacheEffect;
  // An entry starts with the bridge's type and status, then gives the manager's event, phase and
  // answer; nullopt marks a phase without a yes or no. Several statuses may share a phase:
  // show_video_finished, show_video_error and show_video_aborted all become playback_ended, with
  // true only for the first. Clicks have an empty event and phase and keep just their last word.
  // Only the rewarded "loaded" and "noads" touch the cached readiness.
  return TranslationTable({
      {kInterstitial, "loaded", I, "preload", true, false, C::None, "interstitial_loaded"},
      {kInterstitial, "noads", I, "preload", false, true, C::None, "interstitial_noads"},
      {kInterstitial, "closed", I, "closed", std::nullopt, false, C::None, "interstitial_closed"},
      {kInterstitial, "opened", I, "displayed", std::nullopt, false, C::None, "interstitial_displayed"},
      {kInterstitial, "clicked", "", "", std::nullopt, false, C::None, "interstitial_clicked"},
      {kBanner, "loaded", B, "show", true, false, C::None, "banner_loaded"},
      {kBanner, "noads", B, "show", false, false, C::None, "banner_noads"},
      {kBanner, "clicked", "", "", std::nullopt, false, C::None, "banner_clicked"},
      {kRewarded, "loaded", R, "preload", true, false, C::SetReady, "rewarded_loaded"},
      {kRewarded, "noads", R, "preload", false, false, C::ClearReady, "rewarded_noads"},
      {kRewarded, "show_video_started", R, "displayed", std::nullopt, false, C::None, "rewarded_displayed"},
      {kRewarded, "show_video_finished", R, "playback_ended", true, false, C::None, "rewarded_finished"},
      {kRewarded, "show_video_error", R, "playback_ended", false, false, C::None, "rewarded_error"},
      {kRewarded, "show_video_aborted", R, "playback_ended", false, false, C::None, "rewarded_aborted"},
      {kRewarded, "left_app", "", "", std::nullopt, false, C::None, "rewarded_clicked"},
  });
}

TranslationTable admobTranslationWithVideoClickAndBanners() {
  TranslationTable table = admobTranslation();
  // Only the status word changes; the entry still ends in rewarded_clicked.
  table.renameStatus(kRewarded, "left_app", "clicked");
  return table;
}

TranslationTable admobTranslationWithVideoClick() {
  TranslationTable table = admobTranslationWithVideoClickAndBanners();
  // Takes out the three banner entries, leaving those of interstitials and rewarded videos.
  table.dropType(kBanner);
  return table;
}

// The key must not be null, as the title is built from it: "vungle" gives "VUNGLE ADS EVENT:".
NetworkRow networkRowBase(const char* key, const char* network, const char* bridgeEvent, std::set<Format> formats) {
  NetworkRow row;
  row.key = key;
  row.network = network;
  row.bridgeEvent = bridgeEvent;
  row.formats = std::move(formats);
  std::string title = key;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold.
  for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  row.dumpTitle = title + " ADS EVENT:";
  row.testsDebugMode = false;
  return row;
}

// Filled from an empty row, not from networkRowBase, so the title and the debug-mode test are set
// here by hand.
NetworkRow admobRow() {
  NetworkRow row;
  row.key = "admob";
  row.network = "AdMob";
  row.bridgeEvent = "AdmobEvent";
  row.bridgeEditions = {"itunes", "android"};
  row.commandObject = "Admob";
  row.windowsShim = true;
  row.formats = {Format::Interstitial, Format::Banner, Format::RewardedVideo};
  row.testsDebugMode = true;
  row.dumpTitle = "ADMOB ADS EVENT:";

  // Kept in calling order. Only init needs a sid; the test-device call carries no such need.
  row.initCalls = {
      {.operation = "init", .values = {V::Sid, V::GdprConsent, V::GdprRequest}, .needs = {Need::Sid},
       .onlyWhenOffered = true},
      {.operation = "set_test_devices", .values = {V::TestDevices}, .onlyWhenOffered = true},
  };

  // Shared by the interstitial and rewarded loads. Their command forms pass the same settings as
  // words: with ads_test_mode on and the other two off, the pid, "test" and two absent values.
  const std::vector<V> adRequest{V::Pid, V::TestMode, V::ChildDirected, V::Dff};
  row.load_interstitial = {
      .operation = "load_interstitial", .values = adRequest, .needs = {Need::Pid},
      .analytics = "interstitial_load",
      .command = {"load_interstitial", {V::Pid, V::ModeWord, V::ChildWord, V::DffWord}}};
  // The answer comes through a callback, so the show follows on a later turn of the loop. The
  // Absent values fill argument places that the command leaves empty.
  row.show_interstitial = {
      .check = {.operation = "is_interstitial_loaded", .reply = Reply::Later,
                .command = {"isLoaded", {V::Absent, V::Absent, V::Absent, V::Absent}, Reply::Later, "is loaded: "}},
      .show = {.operation = "show_interstitial", .analytics = "interstitial_show",
               .command = {"show_interstitial", {}}}};

  row.load_rewarded_video = {
      .operation = "load_video", .values = adRequest, .needs = {Need::Pid}, .analytics = "rewarded_load",
      .command = {"load_video", {V::Pid, V::ModeWord, V::ChildWord, V::DffWord}}};
  // Readiness is read from the cache that the translation's SetReady and ClearReady entries
  // maintain, so the show below needs no question of its own.
  row.readiness = Readiness::Cache;
  row.show_rewarded_video = {.show = {.operation = "show_video", .analytics = "rewarded_show",
                                      .command = {"show_video", {}}}};
  row.is_rewarded_video_ready_async = {
      .operation = "is_video_loaded", .reply = Reply::Later,
      .command = {"isVideoLoaded", {V::Absent, V::Absent, V::Absent, V::Absent}, Reply::Later}};

  // Banners add edge and orientation to the usual request. On "itunes" the command differs: a size
  // word and two zeros take the last places, so yAlign is not passed there.
  row.load_banner = {
      .operation = "load_banner",
      .values = {V::Pid, V::TestMode, V::ChildDirected, V::Dff, V::Edge, V::Orientation},
      .needs = {Need::Pid}, .analytics = "banner_load",
      .command = {"load_banner", {V::Pid, V::ModeWord, V::ChildWordOrNo, V::DffWord, V::Absent, V::Edge}},
      .commandByEdition = {{"itunes", {"load_banner",
                                       {V::Pid, V::ModeWord, V::ChildWordOrNo, V::BannerSizeWord, V::Zero, V::Zero}}}}};
  row.show_banner = {.operation = "show_banner", .command = {"show_banner", {}}};
  row.hide_banner = {.operation = "hide_banner", .command = {"hide_banner", {}}};

  row.translation = admobTranslation();
  // One group of three buttons; clearing is the same set_test_devices operation with an empty
  // list.
  row.extraPanelButtons = {{
      {"Set Test Devices", {.operation = "set_test_devices", .values = {V::TestDevices}, .onlyWhenOffered = true}},
      {"List Test Devices", {.operation = "list_test_devices", .onlyWhenOffered = true}},
      {"Clear Test Devices", {.operation = "set_test_devices", .values = {V::EmptyList}, .onlyWhenOffered = true}},
  }};
  return row;
}

// Rows are built anew on each call. A row function that is not listed here stays out of the
// result.
std::vector<NetworkRow> networkRows() {
  return {admobRow(),    adcolonyRow(),  applovinRow(), appodealRow(),  avocarrotRow(), chartboostRow(),
          fyberRow(),    inmobiRow(),    ironsourceRow(), kidozRow(),   mobvistaRow(),   mytargetRow(),
          onemobileRow(), smaatoRow(),   startappRow(), superawesomeRow(), unityadsRow(), vungleRow()};
}

}  // namespace lib_ads
