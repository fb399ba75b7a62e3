/*
 * Builds AdMob's vocabulary here and puts it first in the list that also takes in the vocabularies
 * of the other networks.
 */
#include "lib_ads/bridges/vocabularies.h"

namespace lib_ads::bridges {

BridgeVocabulary admobVocabulary() {
  BridgeVocabulary v;
  v.providerKey = "admob";
  v.network = "AdMob";
  v.eventName = "AdmobEvent";
  // Words left out keep their StatusWords defaults: `loaded` is still "loaded", and `error` stays
  // empty, so the bridge does not post it.
  v.interstitial = {.shown = "opened", .closed = "closed", .clicked = "clicked"};
  v.banner = {.clicked = "clicked"};
  v.video = {.shown = "show_video_started", .clicked = "left_app", .finished = "show_video_finished",
             .error = "show_video_error", .aborted = "show_video_aborted"};
  // Counted from 0: unit 0, test mode 1, child directed 2, dff 3, edge 4.
  v.bannerEdgeValue = 4;  // load_banner(unit, test mode, child directed, dff, edge, orientation)
  using O = SandboxOp;
  v.operations = {
      {"SetDebugMode", O::Accept},           {"init", O::Init},
      {"set_test_devices", O::SetTestDevices}, {"list_test_devices", O::ListTestDevices},
      {"load_interstitial", O::LoadInterstitial}, {"is_interstitial_loaded", O::IsInterstitialLoaded},
      {"show_interstitial", O::ShowInterstitial}, {"load_banner", O::LoadBanner},
      {"show_banner", O::ShowBanner},        {"hide_banner", O::HideBanner},
      {"load_video", O::LoadVideo},          {"is_video_loaded", O::IsVideoLoaded},
      {"show_video", O::ShowVideo},
  };
  return v;
}

std::vector<BridgeVocabulary> vocabularies() {
  std::vector<BridgeVocabulary> all{admobVocabulary()};
  // The returned list is a temporary that lives until the loop ends, so its elements can be moved
  // out.
  for (BridgeVocabulary& vocabulary : networkVocabularies()) all.push_back(std::move(vocabulary));
  return all;
}

}  // namespace lib_ads::bridges
