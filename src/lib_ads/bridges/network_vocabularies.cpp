// The sandbox's words for every network besides AdMob: each bridge's event name, its status
// words by ad type, and the names of the operations it offers.
#include "lib_ads/bridges/vocabularies.h"

namespace lib_ads::bridges {

namespace {

using O = SandboxOp;
using Ops = std::map<std::string, SandboxOp>;

// AdMob's words, which most bridges share.
const StatusWords kInterstitialWords{.shown = "opened", .closed = "closed", .clicked = "clicked"};
// No closed word is set here, so the default of StatusWords holds for it; SandboxBridge posts no
// event for an empty closed word.
const StatusWords kVideoWords{.shown = "show_video_started", .clicked = "clicked", .finished = "show_video_finished",
                              .error = "show_video_error", .aborted = "show_video_aborted"};
const StatusWords kBannerWords{.clicked = "clicked"};

// Left is the name an adapter calls, right is what SandboxBridge::call does for it. A name absent
// from a bridge's table is not offered, and calling it returns null.
const Ops kInterstitialOps{{"load_interstitial", O::LoadInterstitial}, {"is_interstitial_loaded", O::IsInterstitialLoaded},
                           {"show_interstitial", O::ShowInterstitial}};
const Ops kVideoOps{{"load_video", O::LoadVideo}, {"is_video_loaded", O::IsVideoLoaded}, {"show_video", O::ShowVideo}};
const Ops kBannerOps{{"load_banner", O::LoadBanner}, {"show_banner", O::ShowBanner}, {"hide_banner", O::HideBanner}};
// In SandboxBridge these act on the same loaded flag and load timer as the interstitial
// operations, and are reported with the interstitial words.
const Ops kSkippableOps{{"load_skippable_video", O::LoadSkippableVideo},
                        {"is_skippable_video_loaded", O::IsSkippableVideoLoaded},
                        {"show_skippable_video", O::ShowSkippableVideo}};

// Builds the common starting point, which most functions below then adjust by adding operations or
// by changing or clearing words.
BridgeVocabulary speaking(const char* key, const char* network, const char* eventName, std::vector<Ops> operations) {
  BridgeVocabulary v;
  v.providerKey = key;
  v.network = network;
  v.eventName = eventName;
  v.interstitial = kInterstitialWords;
  v.video = kVideoWords;
  v.banner = kBannerWords;
  v.operations = {{"SetDebugMode", O::Accept}, {"init", O::Init}};
  for (const Ops& group : operations) v.operations.insert(group.begin(), group.end());
  return v;
}

BridgeVocabulary adcolony() {
  BridgeVocabulary v = speaking("adcolony", "AdColony", "AdColonyEvent", {kInterstitialOps, kVideoOps});
  v.operations["set_test_mode"] = O::Accept;
  // A non-empty initType makes init post an event, here with type "init" and status "success".
  v.initType = "init";
  v.initStatus = "success";
  return v;
}

BridgeVocabulary applovin() {
  BridgeVocabulary v = speaking("applovin", "AppLovin", "ApplovinEvent", {kInterstitialOps, kVideoOps});
  v.operations["set_test_mode"] = O::Accept;
  v.interstitial.shown = "displayed";
  // An empty word silences its event: a video closed early is then not reported as aborted.
  v.video.aborted.clear();
  return v;
}

BridgeVocabulary chartboost() {
  BridgeVocabulary v = speaking("chartboost", "Chartboost", "ChartboostEvent", {kVideoOps});
  // The interstitial operations go by shorter names here, which is why kInterstitialOps is not
  // passed above.
  v.operations.insert({{"load", O::LoadInterstitial}, {"isLoaded", O::IsInterstitialLoaded},
                       {"show", O::ShowInterstitial}, {"SetSDKLogging", O::Accept}});
  v.noFillCarriesInfo = false;
  return v;
}

BridgeVocabulary ironsource() {
  BridgeVocabulary v = speaking("ironsource", "ironSource", "IronsourceEvent", {kInterstitialOps, kVideoOps});
  // The adapter cannot ask for a video: with loadsVideoItself set, the bridge loads one at init
  // and another after each video closes.
  v.operations.erase("load_video");
  v.operations["check_integration"] = O::Accept;
  v.video.shown = "opened";
  v.loadsVideoItself = true;
  return v;
}

BridgeVocabulary kidoz() {
  BridgeVocabulary v = speaking("kidoz", "Kidoz", "KidozEvent", {kInterstitialOps, kVideoOps});
  // Assigning the whole struct drops the words speaking() filled in, so a field not named here,
  // such as clicked, returns to its default.
  v.interstitial = {.noFill = "failed", .shown = "displayed", .closed = "closed"};
  v.video = {.noFill = "failed", .shown = "displayed", .closed = "closed", .finished = "reward"};
  v.noFillCarriesInfo = false;
  return v;
}

BridgeVocabulary unityads() {
  BridgeVocabulary v = speaking("unityads", "Unity Ads", "UnityAdsEvent", {kSkippableOps, kVideoOps});
  // These words serve the skippable video, as no interstitial operations are offered: "displayed"
  // when it starts, "finished" when it closes, watched through or not.
  v.interstitial = {.shown = "displayed", .closed = "finished"};
  v.video = {.shown = "show_video_started", .finished = "show_video_finished", .aborted = "show_video_aborted"};
  v.noFillCarriesInfo = false;
  return v;
}

BridgeVocabulary vungle() {
  BridgeVocabulary v = speaking("vungle", "Vungle", "VungleEvent", {kInterstitialOps, kVideoOps});
  v.operations.insert({{"set_logging", O::Accept}, {"set_gdpr_status", O::Accept}});
  return v;
}

BridgeVocabulary avocarrot() {
  BridgeVocabulary v = speaking("avocarrot", "Avocarrot", "AvocarrotEvent", {kInterstitialOps, kBannerOps});
  // is_interstitial_ready is a second name beside is_interstitial_loaded, while the video check
  // goes by is_video_ready alone, so kVideoOps is not used.
  v.operations.insert({{"is_interstitial_ready", O::IsInterstitialLoaded}, {"load_video", O::LoadVideo},
                       {"is_video_ready", O::IsVideoLoaded}, {"show_video", O::ShowVideo},
                       {"set_test_devices", O::SetTestDevices}, {"list_test_devices", O::ListTestDevices}});
  v.interstitial.shown = "displayed";
  // A failing video then closes without an error event, and without an aborted one, which is held
  // back for failures.
  v.video.error.clear();
  v.bannerEdgeValue = 1;  // load_banner(unit, edge, size)
  return v;
}

BridgeVocabulary fyber() {
  BridgeVocabulary v = speaking("fyber", "Fyber", "FyberEvent", {kInterstitialOps, kVideoOps, kBannerOps});
  // Unlike hide_banner, this removes the banner's view and clears its loaded flag.
  v.operations["destroy_banner"] = O::DestroyBanner;
  v.interstitial = {.shown = "displayed", .closed = "show_interstitial_closed", .clicked = "show_interstitial_clicked"};
  v.video.clicked.clear();
  v.bannerEdgeValue = 0;  // load_banner(edge, orientation)
  return v;
}

BridgeVocabulary inmobi() {
  BridgeVocabulary v = speaking("inmobi", "InMobi", "InMobiEvent", {kInterstitialOps, kVideoOps, kBannerOps});
  v.bannerEdgeValue = 1;  // load_banner(unit, edge)
  return v;
}

BridgeVocabulary mobvista() {
  // Interstitials and skippable videos share one slot: load_skippable_video cancels a
  // load_interstitial still under way, and either show uses up the loaded ad.
  return speaking("mobvista", "Mobvista", "MobvistaEvent", {kInterstitialOps, kSkippableOps, kVideoOps});
}

BridgeVocabulary mytarget() {
  BridgeVocabulary v = speaking("mytarget", "myTarget", "MyTargetEvent", {kInterstitialOps, kVideoOps, kBannerOps});
  v.bannerEdgeValue = 1;  // load_banner(unit, edge)
  return v;
}

BridgeVocabulary onemobile() {
  BridgeVocabulary v = speaking("onemobile", "OneMobile", "OnemobileEvent", {kInterstitialOps, kBannerOps});
  // Counted from 0: in load_banner("s", "p", "bottom", size) value 2 is "bottom"; a missing or
  // non-string value gives "top".
  v.bannerEdgeValue = 2;  // load_banner(site, placement, edge, size)
  return v;
}

BridgeVocabulary smaato() {
  BridgeVocabulary v = speaking("smaato", "Smaato", "SmaatoEvent", {kInterstitialOps, kSkippableOps, kVideoOps, kBannerOps});
  v.bannerEdgeValue = 2;  // load_banner(publisher, space, edge, size)
  return v;
}

BridgeVocabulary startapp() {
  BridgeVocabulary v = speaking("startapp", "StartApp", "StartAppEvent", {kInterstitialOps, kVideoOps, kBannerOps});
  v.bannerEdgeValue = 0;  // load_banner(edge)
  return v;
}

BridgeVocabulary superawesome() {
  BridgeVocabulary v = speaking("superawesome", "SuperAwesome", "SuperawesomeEvent",
                                {kInterstitialOps, kSkippableOps, kVideoOps});
  v.operations.insert({{"set_test_mode", O::Accept}, {"set_parental_gate_mode", O::Accept}});
  v.interstitial.shown = "displayed";
  v.video.aborted.clear();
  return v;
}

}  // namespace

// A function added above has to be listed here too. AdsSandbox looks a network up by providerKey
// and takes the first match, so each key must be unique.
std::vector<BridgeVocabulary> networkVocabularies() {
  return {adcolony(), applovin(), avocarrot(), chartboost(), fyber(),    inmobi(),   ironsource(), kidoz(),
          mobvista(), mytarget(), onemobile(), smaato(),     startapp(), superawesome(), unityads(), vungle()};
}

}  // namespace lib_ads::bridges
