// The rows of the networks that also serve banners or interstitial videos: Appodeal (its
// plugin), Avocarrot, Fyber, InMobi, Mobvista, myTarget, OneMobile, Smaato, StartApp and
// SuperAwesome. Each reads as "AdMob, but ...": only what differs is written down.
#include "lib_ads/providers/networks.h"

namespace lib_ads {

namespace {

using V = Value;
using C = CacheEffect;

// These are the bridge's own words for `type`, one half of the key by which a translation row is
// found, so they must match the bridge's spelling exactly. The manager's names are separate
// constants: a bridge "interstitial" is posted as kInterstitialEvent, "interstitial_event".
const char* const kInterstitial = "interstitial";
const char* const kBanner = "banner";
const char* const kRewarded = "rewardedVideo";

// A braced list cannot splice in a vector, so kConsent serves a call that sends just these two
// values, as myTarget's init does. Mobvista's init also sends Pid and AppId and therefore writes
// them out. This vector and the set below are built during static initialization, so a global
// object in another source file must not call the row functions from its constructor.
const std::vector<V> kConsent{V::GdprConsent, V::GdprRequest};
const std::set<std::string> kAndroidOnly{"android"};

// The plain interstitial calls most bridges have: load_interstitial(<ids>), show_interstitial().
void plainInterstitial(NetworkRow& row, std::vector<V> ids, std::vector<Need> needs) {
  // Both lists come in by value so that they can be moved into the row. They are independent:
  // `ids` is what is sent, `needs` is what must be present. StartApp passes both empty and gets a
  // call that sends nothing and lists no requirement.
  row.load_interstitial = {.operation = "load_interstitial", .values = std::move(ids), .needs = std::move(needs),
                           .analytics = "interstitial_load"};
  // This replaces show_interstitial as a whole, including any `check` set before. A network that
  // asks the bridge before showing must add its check after calling this helper.
  row.show_interstitial = {.show = {.operation = "show_interstitial", .analytics = "interstitial_show"}};
}

// A rewarded video answered from the listener's cache: load_video(<ids>), show_video().
void cachedRewarded(NetworkRow& row, std::vector<V> ids, std::vector<Need> needs) {
  row.load_rewarded_video = {.operation = "load_video", .values = std::move(ids), .needs = std::move(needs),
                             .analytics = "rewarded_load"};
  // With the cache as the source there is no is_rewarded_video_ready call to fill in. The cache is
  // driven by the `cache` column of the translation table, so a network that uses this helper must
  // not strip that column with withoutCache(), or no translated event would mark a loaded video as
  // ready.
  row.readiness = Readiness::Cache;
  row.show_rewarded_video = {.show = {.operation = "show_video", .analytics = "rewarded_show"}};
}

// A banner passed straight through to the bridge.
void plainBanner(NetworkRow& row, std::vector<V> values, std::vector<Need> needs) {
  // The helper has no parameter for a notOfferedLog text. InMobi and myTarget want one on each
  // banner call, so they write the three calls out; switching them to this helper would lose those
  // messages.
  row.load_banner = {.operation = "load_banner", .values = std::move(values), .needs = std::move(needs),
                     .analytics = "banner_load"};
  row.show_banner = {.operation = "show_banner"};
  row.hide_banner = {.operation = "hide_banner"};
}

// AdMob's table with banners kept and the click of a rewarded video under "clicked".
TranslationTable withBanners() { return admobTranslation().renameStatus(kRewarded, "left_app", "clicked"); }

}  // namespace

NetworkRow appodealRow() {
  // The plugin calls the adapter's listener itself; its calls and answers are the adapter's
  // own code (lib_ads_appodeal.cpp). The table is read by `type` and `phase`.
  NetworkRow row = networkRowBase("appodeal", "Appodeal", "", {Format::Interstitial, Format::Banner, Format::RewardedVideo});
  row.bridgeEditions = {"itunes", "play", "amazon", "windows", "velmora"};
  row.hearsSystemEvents = false;
  row.checksEventIdentity = false;
  const auto I = kInterstitialEvent;
  const auto R = kVideoEvent;
  // A row with an empty event name posts nothing to the manager: an interstitial "loaded" only
  // counts "interstitial_loaded". "playbackEnded" posts video_event with action "playback_ended"
  // and success true, and the last `true` in its row is copiesData, which carries the reward
  // along. Without that flag the event would still arrive, but with no reward in it. The
  // std::nullopt entries leave success unset, which is different from false.
  row.translation = TranslationTable({
      {kInterstitial, "displayed", I, "displayed", std::nullopt, false, C::None, "interstitial_displayed"},
      {kInterstitial, "closed", I, "closed", std::nullopt, false, C::None, "interstitial_closed"},
      {kInterstitial, "loaded", "", "", std::nullopt, false, C::None, "interstitial_loaded"},
      {kInterstitial, "failed", "", "", std::nullopt, false, C::None, "interstitial_noads"},
      {kInterstitial, "clicked", "", "", std::nullopt, false, C::None, "interstitial_clicked"},
      {kRewarded, "playbackBegan", R, "displayed", std::nullopt, false, C::None, "rewarded_displayed"},
      {kRewarded, "playbackEnded", R, "playback_ended", true, false, C::None, "rewarded_finished", true},
      {kRewarded, "loaded", "", "", std::nullopt, false, C::None, "rewarded_loaded"},
      {kRewarded, "failed", "", "", std::nullopt, false, C::None, "rewarded_noads"},
      {kRewarded, "clicked", "", "", std::nullopt, false, C::None, "rewarded_clicked"},
      {kBanner, "loaded", "", "", std::nullopt, false, C::None, "banner_loaded"},
      {kBanner, "failed", "", "", std::nullopt, false, C::None, "banner_noads"},
      {kBanner, "clicked", "", "", std::nullopt, false, C::None, "banner_clicked"},
  });
  return row;
}

NetworkRow avocarrotRow() {
  NetworkRow row = networkRowBase("avocarrot", "Avocarrot", "AvocarrotEvent",
                                  {Format::Interstitial, Format::Banner, Format::RewardedVideo});
  row.bridgeEditions = kAndroidOnly;
  row.initCalls = {{.operation = "init", .values = {V::TestMode}}};
  plainInterstitial(row, {V::Pid}, {Need::Pid});
  // The check has to come after plainInterstitial, which has just assigned the whole of
  // show_interstitial. Moved above that call it would be wiped out, and the show would go ahead
  // without the question.
  row.show_interstitial.check = {.operation = "is_interstitial_ready", .reply = Reply::AtOnce};
  row.load_rewarded_video = {.operation = "load_video", .values = {V::Pid}, .needs = {Need::Pid}, .analytics = "rewarded_load"};
  // Readiness::Bridge goes together with an is_rewarded_video_ready call, so change the two as a
  // pair. This is also why cachedRewarded is not used here, although the load and show calls are
  // the ones it would write.
  row.readiness = Readiness::Bridge;
  row.is_rewarded_video_ready = {.operation = "is_video_ready", .reply = Reply::AtOnce};
  row.show_rewarded_video = {.show = {.operation = "show_video", .analytics = "rewarded_show"}};
  plainBanner(row, {V::Pid, V::Edge, V::Size}, {Need::Pid});
  // The edits run from left to right on one temporary table, each returning a reference to it, and
  // the assignment takes the result before the temporary ends. After the rename a bridge
  // "displayed" finds the row that "opened" had, and "opened" itself is ignored like a dropped
  // pair.
  row.translation = withBanners().renameStatus(kInterstitial, "opened", "displayed").drop(kRewarded, "show_video_error");
  // AdMob's whole row is built just to take this one field, so a change to AdMob's buttons shows
  // up on this panel too.
  row.extraPanelButtons = admobRow().extraPanelButtons;  // the three test-device buttons
  return row;
}

NetworkRow fyberRow() {
  NetworkRow row = networkRowBase("fyber", "Fyber", "FyberEvent", {Format::Interstitial, Format::Banner, Format::RewardedVideo});
  row.bridgeEditions = kAndroidOnly;  // elsewhere the maker's native library's command form
  row.commandObject = "Fyber";
  row.windowsShim = true;
  row.dumpTitle = "FYBER NATIVE ADS EVENT:";
  // Each Fyber call is written twice: `operation` with `values` for the bridge, and `command` with
  // its own name and value list for the command form. Nothing here ties the two together, so a
  // value added to one list must be added to the other by hand.
  row.initCalls = {{.operation = "init", .values = {V::Pid, V::Sid}, .needs = {Need::Pid, Need::Sid},
                    .command = {"init", {V::Pid, V::Sid}}}};
  row.load_interstitial = {.operation = "load_interstitial", .analytics = "interstitial_load",
                           .command = {"load_interstitial", {}}};
  row.show_interstitial = {.show = {.operation = "show_interstitial", .analytics = "interstitial_show",
                                    .command = {"show_interstitial", {}}}};
  row.load_rewarded_video = {.operation = "load_video", .analytics = "rewarded_load", .command = {"load_video", {}}};
  row.readiness = Readiness::Cache;
  // The cached readiness still answers the manager's question, but with readinessTest off the show
  // itself does not hang on that answer.
  row.show_rewarded_video = {.show = {.operation = "show_video", .analytics = "rewarded_show", .command = {"show_video", {}}},
                             .readinessTest = false};
  // The two forms use different words for the same step, "load_banner" for the bridge and
  // "create_banner" for the command. Do not make them equal: each has to match its own receiver.
  row.load_banner = {.operation = "load_banner", .values = {V::Edge, V::Orientation}, .analytics = "banner_load",
                     .command = {"create_banner", {V::Edge, V::Orientation}}};
  row.show_banner = {.operation = "show_banner", .command = {"show_banner", {}}};
  row.hide_banner = {.operation = "hide_banner", .command = {"hide_banner", {}}};
  row.destroy_banner = {.operation = "destroy_banner", .command = {"destroy_banner", {}}};
  // The chain starts from admobTranslation() because in withBanners() the rewarded "left_app" is
  // already "clicked", and the last drop would find no such pair. The added row lets a failed show
  // come to an end for the manager: "show_interstitial_error" posts interstitial_event with action
  // "closed" and no success value, while analytics counts "interstitial_error" and so keeps the
  // failure apart.
  row.translation = admobTranslation()
                        .renameStatus(kInterstitial, "opened", "displayed")
                        .renameStatus(kInterstitial, "closed", "show_interstitial_closed")
                        .renameStatus(kInterstitial, "clicked", "show_interstitial_clicked")
                        .put({kInterstitial, "show_interstitial_error", kInterstitialEvent, "closed", std::nullopt,
                              false, C::None, "interstitial_error"})
                        .drop(kRewarded, "left_app");
  return row;
}

NetworkRow inmobiRow() {
  NetworkRow row = networkRowBase("inmobi", "InMobi", "InMobiEvent", {Format::Interstitial, Format::Banner, Format::RewardedVideo});
  row.appIdSetting = "inmobi_account_id";
  row.appIdDefault = "4f1a0c6e9b2d47e8a3c5d7f9b1e3a5c7";
  // kConsent does not fit here, because InMobi takes the request flag as GdprRequestNumber where
  // the other rows that send it use GdprRequest. The logged value is named separately from the
  // sent one, so change both together or the log will show something other than what was sent.
  row.initCalls = {{.operation = "init", .values = {V::AppId, V::GdprConsent, V::GdprRequestNumber},
                    .logText = "gdpr: ", .loggedValue = V::GdprRequestNumber}};
  plainInterstitial(row, {V::Pid}, {Need::Pid});
  row.load_rewarded_video = {.operation = "load_video", .values = {V::Pid}, .needs = {Need::Pid}, .analytics = "rewarded_load"};
  row.readiness = Readiness::Bridge;
  row.is_rewarded_video_ready = {.operation = "is_video_loaded", .reply = Reply::AtOnce};
  row.show_rewarded_video = {.show = {.operation = "show_video", .analytics = "rewarded_show"}};
  row.load_banner = {.operation = "load_banner", .values = {V::Pid, V::Edge}, .needs = {Need::Pid},
                     .analytics = "banner_load", .notOfferedLog = "load_banner not implemented"};
  row.show_banner = {.operation = "show_banner", .notOfferedLog = "show_banner not implemented"};
  row.hide_banner = {.operation = "hide_banner", .notOfferedLog = "hide_banner not implemented"};
  row.translation = withBanners();
  return row;
}

NetworkRow mobvistaRow() {
  NetworkRow row = networkRowBase("mobvista", "Mobvista", "MobvistaEvent",
                                  {Format::Interstitial, Format::InterstitialVideo, Format::RewardedVideo});
  row.dumpTitle = "MOBVISTA NATIVE ADS EVENT:";
  row.appIdSetting = "mobvista_app_key";
  row.appIdDefault = "8d2b6f0a4c9e13577a1f3e5c9b0d2468";
  row.initCalls = {{.operation = "init", .values = {V::Pid, V::AppId, V::GdprConsent, V::GdprRequest}, .needs = {Need::Pid}}};
  plainInterstitial(row, {V::Sid}, {Need::Sid});
  // The names cross over: the row's load_video is the interstitial video and maps to the bridge's
  // "load_skippable_video", while the bridge's "load_video" belongs to load_rewarded_video.
  // Pairing them by name would load the wrong kind of ad. Smaato, SuperAwesome and Unity Ads
  // follow the same pattern.
  row.load_video = {.operation = "load_skippable_video", .values = {V::Sid}, .needs = {Need::Sid}, .analytics = "video_load"};
  row.show_video = {.show = {.operation = "show_skippable_video", .analytics = "video_show"}};
  row.load_rewarded_video = {.operation = "load_video", .values = {V::Sid}, .needs = {Need::Sid}, .analytics = "rewarded_load"};
  row.readiness = Readiness::Bridge;
  row.is_rewarded_video_ready = {.operation = "is_video_loaded", .values = {V::Sid}, .needs = {Need::Sid},
                                 .reply = Reply::AtOnce};
  // The show needs both Tid and Sid, while the load and the readiness question need Sid alone. A
  // video can therefore load and be reported ready although the Tid its show requires is absent.
  row.show_rewarded_video = {.show = {.operation = "show_video", .values = {V::Tid, V::Sid}, .needs = {Need::Tid, Need::Sid},
                                      .analytics = "rewarded_show"}};
  // The network's listener knows banners although the adapter asks for none: a banner answer
  // is counted in analytics and answers no call.
  row.translation = admobTranslationWithVideoClickAndBanners();
  row.videoPanelLabels = {"Load Video", "Show Video"};
  row.videoReadyLabel = "Video Ready";
  row.is_video_ready = {.operation = "is_video_loaded", .values = {V::Sid}, .reply = Reply::AtOnce};
  return row;
}

NetworkRow mytargetRow() {
  NetworkRow row = networkRowBase("mytarget", "myTarget", "MyTargetEvent",
                                  {Format::Interstitial, Format::Banner, Format::RewardedVideo});
  row.initCalls = {{.operation = "init", .values = kConsent}};
  plainInterstitial(row, {V::Sid}, {Need::Sid});
  // The bridge is not asked whether a video is ready, so the table below has to keep its cache
  // effects; that is why withBanners() is used without withoutCache().
  cachedRewarded(row, {V::Sid}, {Need::Sid});
  row.load_banner = {.operation = "load_banner", .values = {V::Sid, V::Edge}, .needs = {Need::Sid},
                     .analytics = "banner_load", .notOfferedLog = "load_banner not implemented"};
  row.show_banner = {.operation = "show_banner", .notOfferedLog = "show_banner not implemented"};
  row.hide_banner = {.operation = "hide_banner", .notOfferedLog = "hide_banner not implemented"};
  row.translation = withBanners();
  return row;
}

NetworkRow onemobileRow() {
  NetworkRow row = networkRowBase("onemobile", "OneMobile", "OnemobileEvent", {Format::Interstitial, Format::Banner});
  row.bridgeEditions = kAndroidOnly;
  // The requirement stands on the row and not in the init call's own `needs`, as it does for
  // Smaato. To learn what a network's init requires, look in both places.
  row.initNeeds = {Need::Pid};
  row.initCalls = {{.operation = "init", .values = {V::Pid}}};
  plainInterstitial(row, {V::Pid, V::Sid}, {Need::Pid, Need::Sid});
  plainBanner(row, {V::Pid, V::Sid, V::Edge, V::Size}, {Need::Pid, Need::Sid});
  // dropType removes the rewarded rows in one go, so a rewarded event from this bridge is ignored.
  // Starting from withBanners() would gain nothing: it differs from AdMob's table only in a
  // rewarded row.
  row.translation = admobTranslation().dropType(kRewarded);
  return row;
}

NetworkRow smaatoRow() {
  NetworkRow row = networkRowBase("smaato", "Smaato", "SmaatoEvent",
                                  {Format::Interstitial, Format::Banner, Format::InterstitialVideo, Format::RewardedVideo});
  row.bridgeEditions = kAndroidOnly;
  row.initNeeds = {Need::Pid};
  row.initCalls = {{.operation = "init", .values = {V::Pid}}};
  plainInterstitial(row, {V::Pid, V::Sid}, {Need::Pid, Need::Sid});
  // The interstitial video is counted under "video_load" and "video_show", apart from the plain
  // interstitial. SuperAwesome and Unity Ads count theirs under the interstitial's actions, so the
  // figures of these networks do not compare one to one.
  row.load_video = {.operation = "load_skippable_video", .values = {V::Pid, V::Sid}, .needs = {Need::Pid, Need::Sid},
                    .analytics = "video_load"};
  row.show_video = {.show = {.operation = "show_skippable_video", .analytics = "video_show"}};
  cachedRewarded(row, {V::Pid, V::Sid}, {Need::Pid, Need::Sid});
  plainBanner(row, {V::Pid, V::Sid, V::Edge, V::Size}, {Need::Pid, Need::Sid});
  row.translation = withBanners();
  return row;
}

NetworkRow startappRow() {
  NetworkRow row = networkRowBase("startapp", "StartApp", "StartAppEvent",
                                  {Format::Interstitial, Format::Banner, Format::RewardedVideo});
  row.bridgeEditions = kAndroidOnly;
  // The Pid is sent and required once, here. The later loads and shows carry no ids, which is why
  // they list no needs.
  row.initCalls = {{.operation = "init", .values = {V::Pid}, .needs = {Need::Pid}}};
  plainInterstitial(row, {}, {});
  row.load_rewarded_video = {.operation = "load_video", .analytics = "rewarded_load"};
  row.readiness = Readiness::Bridge;
  row.is_rewarded_video_ready = {.operation = "is_video_loaded", .reply = Reply::AtOnce};
  row.show_rewarded_video = {.show = {.operation = "show_video", .analytics = "rewarded_show"}};
  plainBanner(row, {V::Edge}, {});
  row.translation = withBanners();
  return row;
}

NetworkRow superawesomeRow() {
  NetworkRow row = networkRowBase("superawesome", "SuperAwesome", "SuperawesomeEvent",
                                  {Format::Interstitial, Format::InterstitialVideo, Format::RewardedVideo});
  row.testsDebugMode = true;
  row.hearsSystemEvents = false;
  // The parental gate call depends on two conditions, the "parental_gate" setting and a bridge
  // that offers the operation. Its value is the fixed True, so initialization can turn the gate on
  // or leave it alone, but not turn it off.
  row.initCalls = {{.operation = "init"},
                   {.operation = "set_test_mode", .values = {V::TestMode}},
                   {.operation = "set_parental_gate_mode", .values = {V::True}, .whenSetting = "parental_gate",
                    .onlyWhenOffered = true}};
  row.load_interstitial = {.operation = "load_interstitial", .values = {V::Pid}, .needs = {Need::Pid},
                           .analytics = "interstitial_load"};
  row.show_interstitial = {.show = {.operation = "show_interstitial", .values = {V::Pid}, .needs = {Need::Pid},
                                    .analytics = "interstitial_show"}};
  row.load_video = {.operation = "load_skippable_video", .values = {V::Pid}, .needs = {Need::Pid},
                    .analytics = "interstitial_load"};
  row.show_video = {.show = {.operation = "show_skippable_video", .values = {V::Pid}, .needs = {Need::Pid},
                             .analytics = "interstitial_show"}};
  row.load_rewarded_video = {.operation = "load_video", .values = {V::Pid}, .needs = {Need::Pid}, .analytics = "rewarded_load"};
  row.readiness = Readiness::Bridge;
  row.is_rewarded_video_ready = {.operation = "is_video_loaded", .values = {V::Pid}, .needs = {Need::Pid},
                                 .reply = Reply::AtOnce};
  // The log text ends in a space because the Pid follows it as notReadyValue. Each load, show and
  // readiness call of this network names the Pid, so a missing one stops any of them and not just
  // the load.
  row.show_rewarded_video = {.show = {.operation = "show_video", .values = {V::Pid}, .needs = {Need::Pid},
                                      .analytics = "rewarded_show"},
                             .notReadyLog = "Rewarded not ready ", .notReadyValue = V::Pid};
  // As Mobvista's: banner answers are counted and answer no call.
  row.translation = admobTranslationWithVideoClickAndBanners();
  // The edits change row.translation in place, so the reference they return can be discarded.
  // withoutCache() matches Readiness::Bridge above: the bridge gives the answer, and a cached flag
  // would be a second one that could disagree with it.
  row.translation.renameStatus(kInterstitial, "opened", "displayed").drop(kRewarded, "show_video_aborted").withoutCache();
  // The buttons send the fixed True or False and not V::TestMode, so each has the same effect
  // whatever the configured mode is. The parental gate buttons also leave out the "parental_gate"
  // setting that governs the call at initialization.
  row.extraPanelButtons = {{
      {"Parental gate on", {.operation = "set_parental_gate_mode", .values = {V::True}}},
      {"Parental gate off", {.operation = "set_parental_gate_mode", .values = {V::False}}},
      {"Test mode on", {.operation = "set_test_mode", .values = {V::True}}},
      {"Test mode off", {.operation = "set_test_mode", .values = {V::False}}},
  }};
  return row;
}

}  // namespace lib_ads
