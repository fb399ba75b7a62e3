// The preload timers, showing an interstitial, and the listeners for the providers'
// interstitial and video results.
#include "app/context.h"
#include "app/record.h"
#include "lib_ads/lib_ads_v2.h"

namespace lib_ads {

using engine::Json;

namespace {

constexpr double kBannerReturnSeconds = 1;
constexpr double kVideoRetrySeconds = 3;

std::string actionOf(const Json& event) { return event.contains("action") ? textForm(event["action"]) : ""; }

}  // namespace

void LibAdsV2::set_preload_timer(const std::string& format, std::optional<double> seconds) {
  engine::Timers& timers = context_.engine.timers();
  if (const auto pending = preload_timers.find(format); pending != preload_timers.end()) {
    log("removing preload timer for: " + format);
    timers.cancel(pending->second);
    preload_timers.erase(pending);
  }
  if (!ad_unit_enabled(format) || !seconds) return;
  const double delay = *seconds;
  log("setting preload timer for: " + format + " in " + numberText(delay) + " sec");
  preload_timers[format] = timers.performWithDelay(
      1000 * delay, [this, format, delay](const engine::TimerEvent&) { on_preload_timer(format, delay); });
}

void LibAdsV2::on_preload_timer(const std::string& format, double seconds) {
  preload_timers.erase(format);
  log("preload_timer fired for: " + format + " after " + numberText(seconds) + " sec");
  if (!initialized || !road_map.contains(format) || !can_serve_ads) return;
  (*can_serve_ads)[format] = true;
  if (format == kInterstitial) preload_interstitial();
  if (format == kVideo) preload_video();
  if (format == kPanel) preload_panel();
  if (format == kBanner) show_banner({.advance = false, .keepState = true});
}

bool LibAdsV2::is_interstitial_available() {
  if (interstitials_disabled) {
    log("is_interstitial_available - interstitials disabled");
    return false;
  }
  if (!can_serve(kInterstitial)) return false;
  return road_map.at(kInterstitial).ready();
}

bool LibAdsV2::show_interstitial(const std::string& hookName, bool force, bool disablePanelOnce) {
  if (interstitials_disabled) {
    log("show_interstitial - interstitials disabled");
    return false;
  }
  if (!is_valid_hook_name(hookName)) {
    log("show_interstitial() - bad hook name: " + hookName);
    return false;
  }
  if (!can_serve(kInterstitial)) return false;
  const auto found = road_map.find(kInterstitial);
  if (found == road_map.end()) {
    log("no interstitial road_map");
    return false;
  }
  FormatRoadMap& map = found->second;
  if (!map.ready()) {
    preload_interstitial();
    return false;
  }
  Json& hook = *map.current();
  if (!force && !should_show_interstitial(hook)) return false;
  const std::string provider = providerOf(hook);
  if (!is_provider_ready(provider)) return false;
  hide_banner({.destroy = false, .keepState = true});
  hide_panel(true);
  panel_disabled_on_next_show = disablePanelOnce;
  ProviderLibrary& library = *providers_data.at(provider).lib;
  const std::string type = typeOf(hook);
  if (type == "interstitial_video" && library.offers(ProviderOp::ShowVideo)) {
    library.show_video(hook);
  } else if (type == "interstitial" && library.offers(ProviderOp::ShowInterstitial)) {
    library.show_interstitial(hook);
  } else {
    return false;
  }
  show_bookkeeping(map);
  return true;
}

void LibAdsV2::on_interstitial_event(const Json& event) {
  logValue("-- INTERSTITIAL EVENT", event);
  const std::string action = actionOf(event);
  if (action == "preload") {
    on_load_result(kInterstitial, event);
  } else if (action == "closed") {
    global_last_ad_shown = now();
    set_preload_timer(kBanner, kBannerReturnSeconds);
    set_preload_timer(kInterstitial, NEXT_PRELOAD_DELAY[kInterstitial]);
    context_.engine.events().dispatch("interstitialClose", Json{{"name", "interstitialClose"}});
    on_ios_ads_event(true);
  } else if (action == "displayed" && textForm(event.value("provider", Json(""))) != "zobrik") {
    on_ios_ads_event(false);
  }
}

void LibAdsV2::on_video_event(const Json& event) {
  logValue("-- VIDEO EVENT", event);
  const std::string action = actionOf(event);
  auto announce = [this](const char* what, bool success) {
    context_.engine.events().dispatch("rewarded_video_event",
                                      Json{{"name", "rewarded_video_event"}, {"action", what}, {"success", success}});
  };
  auto retryLater = [this] {
    if (auto_load_video) set_preload_timer(kVideo, kVideoRetrySeconds);
  };
  if (action == "preload") {
    const FormatRoadMap* map = road_map.contains(kVideo) ? &road_map.at(kVideo) : nullptr;
    const bool counted = map && map->counter > 0 && map->listen_to && event.contains("provider") &&
                         textForm(event["provider"]) == *map->listen_to;
    on_load_result(kVideo, event);
    if (!counted) return;
    const bool success = app::isTrue(event, "success");
    announce("preload", success);
    set_preload_timer(kVideo);
    if (!success) retryLater();
  } else if (action == "playback_ended") {
    global_last_ad_shown = now();
    was_tried_before = true;
    rewarded_video_success = app::isTrue(event, "success");
    announce("playback_ended", rewarded_video_success);
    retryLater();
    set_preload_timer(kBanner, kBannerReturnSeconds);
    on_ios_ads_event(true);
  } else if (action == "closed") {
    if (!rewarded_video_success) {
      announce("playback_ended", false);
      retryLater();
      set_preload_timer(kBanner, kBannerReturnSeconds);
    }
    rewarded_video_success = false;
    on_ios_ads_event(true);
  } else if (action == "displayed") {
    rewarded_video_success = false;
    on_ios_ads_event(false);
  }
}

// The sound handling around full-screen ads on the "itunes" store comes with showing ads on
// screen; until then an ad on screen changes no sound.
void LibAdsV2::on_ios_ads_event(bool /*adGone*/) {}

}  // namespace lib_ads
