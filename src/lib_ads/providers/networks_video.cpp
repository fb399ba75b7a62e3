// The rows of the networks that serve full-screen ads only (interstitials, interstitial
// videos, rewarded videos): AdColony, AppLovin, Chartboost, ironSource, Kidoz, Unity Ads and
// Vungle. Each reads as "AdMob, but ...": only what differs is written down.
#include "lib_ads/providers/networks.h"

namespace lib_ads {

namespace {

using V = Value;
using C = CacheEffect;

// The unnamed namespace gives each source file its own copy of these words, so a changed spelling
// has to be made in the other networks file as well.
const char* const kInterstitial = "interstitial";
const char* const kRewarded = "rewardedVideo";

// AppLovin's init sends exactly these two values and can use the list as it is. The other rows
// here mix the consent values with ids and spell them out.
const std::vector<V> kConsent{V::GdprConsent, V::GdprRequest};

// "Full screen" here means plain interstitials and rewarded videos. Format::InterstitialVideo is
// not included, so Unity Ads, which serves that in place of plain interstitials, gives its own
// set.
const std::set<Format> kFullScreen{Format::Interstitial, Format::RewardedVideo};

}  // namespace

NetworkRow adcolonyRow() {
  NetworkRow row = networkRowBase("adcolony", "AdColony", "AdColonyEvent", kFullScreen);
  // The zone list is made by the adapter (lib_ads_adcolony.cpp) before these calls.
  row.initCalls = {
      {.operation = "init", .values = {V::Pid, V::Sid, V::GdprConsent, V::GdprRequest}, .needs = {Need::Pid, Need::Sid}},
      {.operation = "set_test_mode", .values = {V::TestMode}, .needs = {Need::Pid, Need::Sid},
       .exceptEditions = {"itunes"}},
  };
  // The load lists Sid before Pid, the reverse of the init above, so do not reorder one to match
  // the other. Only Sid is needed: a missing Pid does not hold the load back.
  row.load_interstitial = {.operation = "load_interstitial", .values = {V::Sid, V::Pid}, .needs = {Need::Sid},
                           .analytics = "interstitial_load"};
  row.show_interstitial = {.show = {.operation = "show_interstitial", .analytics = "interstitial_show"}};
  row.load_rewarded_video = {.operation = "load_video", .values = {V::Sid, V::Pid}, .needs = {Need::Sid},
                             .analytics = "rewarded_load"};
  row.readiness = Readiness::Bridge;
  // The question carries no zone although the load and the show both name one, so the bridge is
  // not told which zone is meant.
  row.is_rewarded_video_ready = {.operation = "is_video_loaded", .reply = Reply::AtOnce};
  // Need::Bridge is listed beside the zone, so this show requires the bridge explicitly; the
  // interstitial show above lists no needs at all.
  row.show_rewarded_video = {.show = {.operation = "show_video", .values = {V::Sid}, .needs = {Need::Bridge, Need::Sid},
                                      .analytics = "rewarded_show"}};
  row.translation = admobTranslationWithVideoClick();
  row.extraPanelButtons = {{
      {"Test mode ON", {.operation = "set_test_mode", .values = {V::True}}},
      {"Test mode OFF", {.operation = "set_test_mode", .values = {V::False}}},
  }};
  return row;
}

NetworkRow applovinRow() {
  NetworkRow row = networkRowBase("applovin", "AppLovin", "ApplovinEvent", kFullScreen);
  row.testsDebugMode = true;
  row.hearsSystemEvents = false;
  // Neither call lists any needs, so AppLovin initializes without an id.
  row.initCalls = {{.operation = "init", .values = kConsent},
                   {.operation = "set_test_mode", .values = {V::TestMode}}};
  // Sid is sent but not needed, here and in the rewarded load: a hook without a zone still loads.
  // Adding Need::Sid would end that, along with the case which the two "NO zone" buttons below try
  // out.
  row.load_interstitial = {.operation = "load_interstitial", .values = {V::Sid}, .analytics = "interstitial_load"};
  row.show_interstitial = {.show = {.operation = "show_interstitial", .analytics = "interstitial_show"}};
  row.load_rewarded_video = {.operation = "load_video", .values = {V::Sid}, .analytics = "rewarded_load"};
  row.readiness = Readiness::Bridge;
  row.is_rewarded_video_ready = {.operation = "is_video_loaded", .reply = Reply::AtOnce};
  row.show_rewarded_video = {.show = {.operation = "show_video", .analytics = "rewarded_show"},
                             .notReadyLog = "Rewarded not ready"};
  row.translation = admobTranslationWithVideoClick();
  // After the rename a bridge "displayed" finds AdMob's "opened" row. The dropped
  // "show_video_aborted" posts nothing and counts nothing. Stripping the cache effects fits
  // Readiness::Bridge, where the bridge is asked each time instead of a stored flag.
  row.translation.renameStatus(kInterstitial, "opened", "displayed").drop(kRewarded, "show_video_aborted").withoutCache();
  // V::Absent stands in the zone's place, so these loads keep one value in their list instead of
  // sending an empty list. The test mode buttons send fixed values and so do not depend on the
  // configured mode.
  row.extraPanelButtons = {{
      {"Load interstitial NO zone", {.operation = "load_interstitial", .values = {V::Absent}, .analytics = "interstitial_load"}},
      {"Load Rewarded NO zone", {.operation = "load_video", .values = {V::Absent}, .analytics = "rewarded_load"}},
      {"Test mode on", {.operation = "set_test_mode", .values = {V::True}}},
      {"Test mode off", {.operation = "set_test_mode", .values = {V::False}}},
  }};
  return row;
}

NetworkRow chartboostRow() {
  NetworkRow row = networkRowBase("chartboost", "Chartboost", "ChartboostEvent", kFullScreen);
  row.testsDebugMode = true;
  row.commandObject = "Chartboost";
  row.windowsShim = true;
  row.initCalls = {{.operation = "init", .values = {V::Pid, V::Sid}, .needs = {Need::Pid, Need::Sid}}};
  // "load" and the "isLoaded" and "show" below carry a command form beside the bridge form. The
  // reply kind of a question is given in both, so a change to Reply::AtOnce has to be made twice.
  row.load_interstitial = {.operation = "load", .analytics = "interstitial_load", .command = {"load", {}}};
  row.show_interstitial = {
      .check = {.operation = "isLoaded", .reply = Reply::AtOnce, .command = {"isLoaded", {}, Reply::AtOnce}},
      .show = {.operation = "show", .analytics = "interstitial_show", .command = {"show", {}}},
      .answerLog = "show_interstitial "};
  // Without the bridge's load_video the adapter answers "noads" itself (lib_ads_chartboost.cpp).
  row.load_rewarded_video = {.operation = "load_video", .analytics = "rewarded_load", .onlyWhenOffered = true};
  row.readiness = Readiness::Bridge;
  // The load, the question and the show of a rewarded video are all marked onlyWhenOffered. Keep
  // the three alike: a bridge without videos would otherwise be sent a call it does not have. None
  // of them has a command form, unlike the interstitial calls.
  row.is_rewarded_video_ready = {.operation = "is_video_loaded", .reply = Reply::AtOnce, .onlyWhenOffered = true};
  row.show_rewarded_video = {.show = {.operation = "show_video", .analytics = "rewarded_show", .onlyWhenOffered = true}};
  row.translation = admobTranslationWithVideoClick();
  // The interstitial "noads" is still translated, but the bridge's `info` no longer travels with
  // it. The rewarded "noads" keeps its row unchanged.
  row.translation.withoutInfo(kInterstitial, "noads");
  return row;  // its "SDK logging" panel button toggles, so the adapter adds it
}

NetworkRow ironsourceRow() {
  NetworkRow row = networkRowBase("ironsource", "ironSource", "IronsourceEvent", kFullScreen);
  // The bridge itself is among the needs of the init, besides the Pid. Sid is not needed yet; it
  // is first sent with the shows below.
  row.initNeeds = {Need::Pid, Need::Bridge};
  row.initCalls = {{.operation = "init", .values = {V::Pid, V::GdprConsent, V::GdprRequest}}};
  row.load_interstitial = {.operation = "load_interstitial", .analytics = "interstitial_load"};
  // The question and the load name no placement, while the show sends Sid without requiring it. A
  // missing Sid therefore does not stop the show.
  row.show_interstitial = {.check = {.operation = "is_interstitial_loaded", .reply = Reply::AtOnce},
                           .show = {.operation = "show_interstitial", .values = {V::Sid}, .analytics = "interstitial_show"}};
  // The network loads its rewarded videos by itself: a load is answered by the adapter
  // (lib_ads_ironsource.cpp), and the bridge's own "loaded" and "noads" are not passed on.
  row.readiness = Readiness::Bridge;
  row.is_rewarded_video_ready = {.operation = "is_video_loaded", .reply = Reply::AtOnce};
  row.show_rewarded_video = {.show = {.operation = "show_video", .values = {V::Sid}, .analytics = "rewarded_show"}};
  row.translation = admobTranslationWithVideoClick();
  // The two put calls replace AdMob's rows for these pairs. The members left out take their
  // defaults, so success is unset, no cache effect remains and the analytics action is empty: the
  // pairs post nothing and count nothing. Restoring AdMob's rows would give a load a second answer
  // after the adapter's own. The rename makes a bridge "opened" mean that playback has started.
  row.translation.put({kRewarded, "loaded", "", "", std::nullopt})
      .put({kRewarded, "noads", "", "", std::nullopt})
      .renameStatus(kRewarded, "show_video_started", "opened").withoutCache();
  row.extraPanelButtons = {{{"Check integration", {.operation = "check_integration"}}}};
  return row;
}

NetworkRow kidozRow() {
  NetworkRow row = networkRowBase("kidoz", "Kidoz", "KidozEvent", kFullScreen);
  row.hearsSystemEvents = false;
  row.checksEventIdentity = false;
  row.initCalls = {{.operation = "init", .values = {V::Pid, V::Sid}, .needs = {Need::Pid, Need::Sid}}};
  row.load_interstitial = {.operation = "load_interstitial", .analytics = "interstitial_load"};
  row.show_interstitial = {.show = {.operation = "show_interstitial", .analytics = "interstitial_show"}};
  row.load_rewarded_video = {.operation = "load_video", .analytics = "rewarded_load"};
  // All the rewarded calls of Kidoz go without ids, since Pid and Sid are sent once in init; the
  // question therefore asks about rewarded videos in general.
  row.readiness = Readiness::Bridge;
  row.is_rewarded_video_ready = {.operation = "is_video_loaded", .reply = Reply::AtOnce};
  row.show_rewarded_video = {.show = {.operation = "show_video", .analytics = "rewarded_show"}};
  const auto I = kInterstitialEvent;
  const auto R = kVideoEvent;
  const auto P = kPanelEvent;
  // The panel has its own `type` and its own manager event, kPanelEvent, although kFullScreen does
  // not list it as a format. In the table below a panel "loaded" posts panel_event with action
  // "preload" and success true, and "failed" posts the same action with false, so a caller tells
  // them apart by success and not by action. No rewarded row posts "playback_ended" with false: a
  // video left early gives "closed" without a "reward" before it.
  const char* const panel = "panelView";
  // Kidoz's rewarded video speaks the words of its interstitial ("loaded", "failed",
  // "displayed", "closed") plus "reward" for a playback watched to its end; no other words of
  // its bridge are known, so the table holds these and ignores the rest.
  row.translation = TranslationTable({
      {kInterstitial, "loaded", I, "preload", true, false, C::None, "interstitial_loaded"},
      {kInterstitial, "failed", I, "preload", false, false, C::None, "interstitial_noads"},
      {kInterstitial, "displayed", I, "displayed", std::nullopt, false, C::None, "interstitial_displayed"},
      {kInterstitial, "closed", I, "closed", std::nullopt, false, C::None, "interstitial_closed"},
      {kRewarded, "loaded", R, "preload", true, false, C::None, "rewarded_loaded"},
      {kRewarded, "failed", R, "preload", false, false, C::None, "rewarded_noads"},
      {kRewarded, "displayed", R, "displayed", std::nullopt, false, C::None, "rewarded_displayed"},
      {kRewarded, "reward", R, "playback_ended", true, false, C::None, "rewarded_finished"},
      {kRewarded, "closed", R, "closed", std::nullopt, false, C::None, "rewarded_closed"},
      {panel, "loaded", P, "preload", true, false, C::None, "panel_loaded"},
      {panel, "failed", P, "preload", false, false, C::None, "panel_noads"},
      {panel, "closed", P, "closed", std::nullopt, false, C::None, "panel_closed"},
      {panel, "displayed", P, "displayed", std::nullopt, false, C::None, "panel_displayed"},
  });
  row.initButtonLabel = "Kidoz Init";
  return row;
}

NetworkRow unityadsRow() {
  NetworkRow row = networkRowBase("unityads", "Unity Ads", "UnityAdsEvent", {Format::InterstitialVideo, Format::RewardedVideo});
  row.dumpTitle = "UNITY ADS EVENT:";
  row.hearsSystemEvents = false;
  row.initNeeds = {Need::Pid};
  row.listenerNeedsBridge = true;
  row.initCalls = {{.operation = "init", .values = {V::Pid, V::TestMode, V::GdprConsent, V::GdprRequest}}};
  // analyticsFirst puts the count before the call, so the action is counted even if the bridge
  // then fails the load. The action is "interstitial_load", because this network's skippable video
  // takes the interstitial's place.
  row.load_video = {.operation = "load_skippable_video", .values = {V::Sid}, .needs = {Need::Bridge, Need::Sid},
                    .analytics = "interstitial_load", .analyticsFirst = true};
  // The zone is needed by the question, so the show's analytics goes out even without one.
  row.show_video = {.check = {.operation = "is_skippable_video_loaded", .values = {V::Sid}, .needs = {Need::Sid},
                              .reply = Reply::AtOnce},
                    .show = {.operation = "show_skippable_video", .values = {V::Sid}, .analytics = "interstitial_show",
                             .analyticsFirst = true}};
  row.load_rewarded_video = {.operation = "load_video", .values = {V::Sid}, .needs = {Need::Sid}, .analytics = "rewarded_load"};
  row.readiness = Readiness::Bridge;
  // The zone is needed by the question as well as by the load and the show, so without one the
  // bridge is not asked at all.
  row.is_rewarded_video_ready = {.operation = "is_video_loaded", .values = {V::Sid}, .needs = {Need::Sid},
                                 .reply = Reply::AtOnce};
  row.show_rewarded_video = {.show = {.operation = "show_video", .values = {V::Sid}, .needs = {Need::Sid},
                                      .analytics = "rewarded_show"}};
  const auto I = kInterstitialEvent;
  const auto R = kVideoEvent;
  // The skippable video reports under the type "interstitial", so its rows use kInterstitial
  // although the format is InterstitialVideo. Its "finished" becomes action "closed". A rewarded
  // video ends with one action and two outcomes: "show_video_finished" posts "playback_ended" with
  // true, "show_video_aborted" the same with false. There is no rewarded "closed" row, so the
  // manager learns of the end from "playback_ended" alone.
  row.translation = TranslationTable({
      {kInterstitial, "loaded", I, "preload", true, false, C::None, "interstitial_loaded"},
      {kInterstitial, "noads", I, "preload", false, false, C::None, "interstitial_noads"},
      {kInterstitial, "displayed", I, "displayed", std::nullopt, false, C::None, "interstitial_displayed"},
      {kInterstitial, "finished", I, "closed", std::nullopt, false, C::None, "interstitial_closed"},
      {kRewarded, "loaded", R, "preload", true, false, C::None, "rewarded_loaded"},
      {kRewarded, "noads", R, "preload", false, false, C::None, "rewarded_noads"},
      {kRewarded, "show_video_started", R, "displayed", std::nullopt, false, C::None, "rewarded_displayed"},
      {kRewarded, "show_video_finished", R, "playback_ended", true, false, C::None, "rewarded_finished"},
      {kRewarded, "show_video_aborted", R, "playback_ended", false, false, C::None, "rewarded_aborted"},
  });
  return row;
}

NetworkRow vungleRow() {
  NetworkRow row = networkRowBase("vungle", "Vungle", "VungleEvent", kFullScreen);
  row.testsDebugMode = true;
  // `sid` is the list of every placement of the network's hooks.
  row.initCalls = {{.operation = "init", .values = {V::Pid, V::Sid, V::GdprConsent, V::GdprRequest},
                    .needs = {Need::Pid, Need::Sid}}};
  // On "itunes" a loaded-check timer starts before each load (lib_ads_vungle.cpp).
  row.load_interstitial = {.operation = "load_interstitial", .values = {V::Sid}, .needs = {Need::Bridge, Need::Sid},
                           .analytics = "interstitial_load"};
  // The shows need only Sid, while both loads also list Need::Bridge.
  row.show_interstitial = {.show = {.operation = "show_interstitial", .values = {V::Sid}, .needs = {Need::Sid},
                                    .analytics = "interstitial_show"}};
  row.load_rewarded_video = {.operation = "load_video", .values = {V::Sid}, .needs = {Need::Bridge, Need::Sid},
                             .analytics = "rewarded_load"};
  row.readiness = Readiness::Bridge;
  // Load, question and show all send Sid, so the answer concerns the same placement that is about
  // to be shown. Leaving it out of one of them would break that match.
  row.is_rewarded_video_ready = {.operation = "is_video_loaded", .values = {V::Sid}, .needs = {Need::Sid},
                                 .reply = Reply::AtOnce};
  row.show_rewarded_video = {.show = {.operation = "show_video", .values = {V::Sid}, .needs = {Need::Sid},
                                      .analytics = "rewarded_show"}};
  // AdMob's table with the video click is taken as it stands, as for AdColony, so a change to that
  // shared table reaches both networks directly.
  row.translation = admobTranslationWithVideoClick();
  return row;  // its logging and GDPR panel buttons relabel themselves, so the adapter adds them
}

}  // namespace lib_ads
