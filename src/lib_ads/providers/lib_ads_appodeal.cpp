/*
 * Starts the ad plugin through the bridge and turns the contract's operations into its isLoaded,
 * show and hide calls. Control enters by init, which registers the listener and then starts the
 * plugin; later reports come back through that listener to on_adsRequest, which reshapes them for
 * the base class's table. Loads post their answer to the manager before they return, while
 * full-screen shows that reach the plugin are handed to awaitShow. No readiness is stored here, so
 * the plugin is asked again for every decision.
 */
#include "lib_ads/providers/lib_ads_appodeal.h"

#include "app/record.h"

namespace lib_ads {

namespace {

const char* const kInterstitial = "interstitial";
const char* const kRewarded = "rewardedVideo";
const char* const kBanner = "banner";

}  // namespace

LibAdsAppodeal::LibAdsAppodeal(AdapterEnvironment environment) : Adapter(std::move(environment), appodealRow()) {}

engine::Json LibAdsAppodeal::initOptions(const engine::Json& params) const {
  // Reading pid as text throws when it holds another type; init calls this only after checking
  // that it is a non-empty string.
  engine::Json options = {{"appKey", params.value("pid", "")}, {"testMode", settingTrue("ads_test_mode")},
                          {"autoCacheAds", true}};
  engine::Json types = engine::Json::array();
  // Pairs the app's format flags with the plugin's type words: with banner and rewarded_video on,
  // the list becomes banner, rewardedVideo.
  for (const auto& [flag, type] : {std::pair{"banner", kBanner}, {"interstitial", kInterstitial}, {"rewarded_video", kRewarded}}) {
    if (app::isTrue(params, flag)) types.push_back(type);
  }
  // With no format flag on, the key is left out instead of being sent as an empty list.
  if (!types.empty()) options["supportedAdTypes"] = types;
  return options;
}

void LibAdsAppodeal::init(const engine::Json& params) {
  // Read before the base init runs, since that call may change the answer; a repeated init must
  // not add a second listener or start the plugin again.
  const bool first = !initialized();
  Adapter::init(params);
  if (!first || !bridge() || !params.is_object() || !params.contains("pid") || !params["pid"].is_string() ||
      params["pid"].get<std::string>().empty()) {
    return;
  }
  // The plugin may outlive the adapter (the app drops its plugins first, or last): a report
  // that comes after the adapter is gone reaches nobody.
  bridge()->listen([this, alive = std::weak_ptr<int>(alive_)](const engine::Json& event) {
    if (!alive.expired()) on_adsRequest(event);
  });
  // Called after listen, so that a report made during the plugin's own start already finds the
  // listener.
  bridge()->call("init", engine::Json::array({initOptions(params)}));
}

engine::Json LibAdsAppodeal::edgeOptions(const engine::Json& hook) {
  return {{"yAlign", app::textOr(hook, "yAlign", "top")}};
}

// A null hook sends the type alone; any other hook adds a second argument with yAlign. A missing
// bridge, an operation not offered or an answer that is not a boolean all count as not loaded.
bool LibAdsAppodeal::isLoaded(const std::string& type, const engine::Json& hook) const {
  if (!bridge() || !bridge()->offers("isLoaded")) return false;
  engine::Json values = engine::Json::array({type});
  if (!hook.is_null()) values.push_back(edgeOptions(hook));
  const engine::Json answer = bridge()->call("isLoaded", values);
  return answer.is_boolean() && answer.get<bool>();
}

// True means that the call was made, not that an ad appeared: the plugin's answer is not read.
bool LibAdsAppodeal::show(const std::string& type, const engine::Json& hook) {
  if (!bridge()) return false;
  engine::Json values = engine::Json::array({type});
  if (!hook.is_null()) values.push_back(edgeOptions(hook));
  bridge()->call("show", values);
  return true;
}

void LibAdsAppodeal::load_interstitial(const engine::Json& /*hook*/) {
  log("load_interstitial");
  if (!bridge()) return;
  analytics("interstitial_load");
  postManagerEvent(kInterstitialEvent, "preload", isLoaded(kInterstitial), nullptr);
}

void LibAdsAppodeal::show_interstitial(const engine::Json& /*hook*/) {
  log("show_interstitial");
  if (!bridge()) return;
  analytics("interstitial_show");
  if (!isLoaded(kInterstitial)) {
    log("interstitial not available");
    return;
  }
  if (show(kInterstitial)) awaitShow(kInterstitialEvent);
}

void LibAdsAppodeal::load_rewarded_video(const engine::Json& /*hook*/) {
  log("load_rewarded_video");
  if (!bridge()) return;
  analytics("rewarded_load");
  postManagerEvent(kVideoEvent, "preload", isLoaded(kRewarded), nullptr);
}

bool LibAdsAppodeal::is_rewarded_video_ready(const engine::Json& /*hook*/) {
  log("is_rewarded_video_ready");
  const bool ready = isLoaded(kRewarded);
  log(std::string("is_rewarded_video_ready: ") + (ready ? "true" : "false"));
  return ready;
}

void LibAdsAppodeal::show_rewarded_video(const engine::Json& /*hook*/) {
  log("show_rewarded_video");
  if (!bridge()) return;
  analytics("rewarded_show");
  if (!isLoaded(kRewarded)) {
    log("rewardedVideo not available");
    return;
  }
  if (show(kRewarded)) awaitShow(kVideoEvent);
}

// The manager gets the first isLoaded answer, posted after the show attempt. show_banner asks the
// plugin once more by itself and posts nothing.
void LibAdsAppodeal::load_banner(const engine::Json& hook) {
  log("load_banner");
  if (!bridge()) return;
  analytics("banner_load");
  const bool loaded = isLoaded(kBanner, hook);
  if (loaded) {
    show_banner(hook);
  } else {
    log("banner not available - load");
  }
  postManagerEvent(kBannerEvent, "show", loaded, nullptr);
}

void LibAdsAppodeal::show_banner(const engine::Json& hook) {
  log("show_banner");
  if (isLoaded(kBanner)) {
    // An empty object replaces a missing hook, so the options are still sent, with yAlign at
    // "top".
    show(kBanner, hook.is_object() ? hook : engine::Json::object());
  } else {
    log("banner not available - show");
  }
}

void LibAdsAppodeal::hide_banner(const engine::Json& /*hook*/) {
  log("hide_banner");
  if (bridge()) bridge()->call("hide", engine::Json::array({kBanner}));
}

void LibAdsAppodeal::on_adsRequest(const engine::Json& event) {
  if (!event.is_object() || textField(event, "phase") == "init") return;
  // The table is read by type and status; the plugin's phase is its status.
  engine::Json reported = event;
  // Works on a copy and overwrites any status already there: type banner with phase loaded is
  // looked up as banner, loaded.
  reported["status"] = textField(event, "phase");
  Adapter::on_adsRequest(reported);
}

std::unique_ptr<Adapter> makeLibAdsAppodeal(AdapterEnvironment environment) {
  return std::make_unique<LibAdsAppodeal>(std::move(environment));
}

}  // namespace lib_ads
