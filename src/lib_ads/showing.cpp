// The preload timers, showing an interstitial, the scene-change counter, the listener for
// the providers' interstitial results, and stopping every ad.
#include "app/context.h"
#include "app/record.h"
#include "lib_ads/lib_ads_v2.h"

namespace lib_ads {

using engine::Json;

namespace {

constexpr double kBannerReturnSeconds = 1;
constexpr const char* kHouseAds = "zobrik";
// How long a provider that took a show may stay silent. Some take the show and then have
// nothing to put up (an expired ad, nothing loaded, a creative that fails to draw) and say
// nothing; waiting for their "closed" would leave the banner hidden and the interstitials
// unloaded for the rest of the run.
constexpr double kShowAnswerMs = 10000;

// An event without "action" reads as "" and ends up in the "not handled" branch of the listener.
std::string actionOf(const Json& event) { return event.contains("action") ? textForm(event["action"]) : ""; }

// The library operation that shows a hook of this type as an interstitial, when it has one.
std::optional<ProviderOp> interstitialShowOp(const ProviderLibrary& library, const std::string& type) {
  // There is no falling back from one operation to the other: an "interstitial_video" hook gives
  // nothing when the library offers just ShowInterstitial.
  if (type == "interstitial_video" && library.offers(ProviderOp::ShowVideo)) return ProviderOp::ShowVideo;
  if (type == "interstitial" && library.offers(ProviderOp::ShowInterstitial)) return ProviderOp::ShowInterstitial;
  return std::nullopt;
}

}  // namespace

void LibAdsV2::set_preload_timer(const std::string& format, std::optional<double> seconds) {
  engine::Timers& timers = context_.engine.timers();
  if (const auto pending = preload_timers_.find(format); pending != preload_timers_.end()) {
    log("removing preload timer for: " + format);
    timers.cancel(pending->second);
    preload_timers_.erase(pending);
  }
  if (!ad_unit_enabled(format) || !seconds) return;
  const double delay = *seconds;
  log("setting preload timer for: " + format + " in " + numberText(delay) + " sec");
  preload_timers_[format] = timers.performWithDelay(
      1000 * delay, [this, format, delay](const engine::TimerEvent&) { on_preload_timer(format, delay); });
}

void LibAdsV2::on_preload_timer(const std::string& format, double seconds) {
  preload_timers_.erase(format);
  log("preload_timer fired for: " + format + " after " + numberText(seconds) + " sec");
  if (!initialized_ || !roadMap_.contains(format) || !can_serve_ads_) return;
  (*can_serve_ads_)[format] = true;
  if (format == kInterstitial) preload_interstitial();
  if (format == kVideo) preload_video();
  if (format == kPanel) preload_panel();
  if (format == kBanner) show_banner({.advance = false, .keepState = true});
}

bool LibAdsV2::is_interstitial_available() {
  if (interstitials_disabled_) {
    log("is_interstitial_available - interstitials disabled");
    return false;
  }
  if (!can_serve(kInterstitial)) return false;
  return roadMap_.at(kInterstitial).ready();
}

bool LibAdsV2::show_interstitial(const std::string& hookName, bool force, bool disablePanelOnce) {
  return show_interstitial(hookName, Json(force), disablePanelOnce);
}

bool LibAdsV2::show_interstitial(const std::string& hookName, const Json& force, bool disablePanelOnce) {
  if (interstitials_disabled_) {
    log("show_interstitial - interstitials disabled");
    return false;
  }
  if (!is_valid_hook_name(hookName)) {
    log("show_interstitial() - bad hook name: " + hookName);
    return false;
  }
  if (!can_serve(kInterstitial)) return false;
  const auto found = roadMap_.find(kInterstitial);
  if (found == roadMap_.end()) {
    log("no interstitial road_map");
    return false;
  }
  FormatRoadMap& map = found->second;
  if (!map.ready()) {
    preload_interstitial();
    return false;
  }
  Json& hook = *map.current();
  const bool forced = force.is_boolean() && force.get<bool>();
  if (!forced && !should_show_interstitial(hook)) return false;
  const std::string provider = providerOf(hook);
  if (!is_provider_ready(provider)) return false;
  // A library that cannot show this hook leaves the banner where it is: no close would ever
  // bring it back.
  ProviderLibrary& library = *providers_data_.at(provider).lib;
  const std::optional<ProviderOp> op = interstitialShowOp(library, typeOf(hook));
  if (!op) return false;
  hide_banner({.destroy = false, .keepState = true});
  hide_panel(true);
  panel_disabled_on_next_show_ = disablePanelOnce;
  interstitialOpen_ = true;
  interstitialDisplayed_ = false;
  if (*op == ProviderOp::ShowVideo) {
    library.show_video(hook);
  } else {
    library.show_interstitial(hook);
  }
  show_bookkeeping(map);
  // Started after the provider's call: an answer given inside it has already settled the show.
  if (interstitialOpen_ && !interstitialDisplayed_) awaitShowAnswer(provider);
  return true;
}

bool LibAdsV2::change_scene(const std::string& hookName) {
  if (interstitials_disabled_) {
    log("change scene - interstitials disabled");
    return false;
  }
  if (!roadMap_.contains(kInterstitial) || !can_serve(kInterstitial)) {
    log("change scene() - interstitals not ready");
    return false;
  }
  ++change_scene_counter_;
  log("Change scene " + std::to_string(change_scene_counter_) + " / " + std::to_string(change_scene_max_counter_));
  if (!showAds() || !initialized_ || change_scene_counter_ < change_scene_max_counter_) return false;
  if (!is_valid_hook_name(hookName)) {
    log("change scene() - bad hook name: " + hookName);
    return false;
  }
  // The spacing is decided here whether or not the ad is ready; a refusal keeps the counter
  // at the threshold, so the next change tries again.
  Json* hook = roadMap_.at(kInterstitial).current();
  if (!hook || !should_show_interstitial(*hook)) return false;
  change_scene_counter_ = 0;
  show_interstitial(hookName, Json(true));
  return true;
}

void LibAdsV2::on_interstitial_event(const Json& event) {
  logValue("-- INTERSTITIAL EVENT", event);
  const std::string action = actionOf(event);
  if (action == "preload") {
    on_load_result(kInterstitial, event);
  } else if (action == "closed") {
    if (!interstitialOpen_) {
      log("interstitial closed without one open, ignoring event");
      return;
    }
    interstitialClosed();
  } else if (action == "displayed") {
    if (!interstitialOpen_) {
      log("interstitial displayed without one shown, ignoring event");
      return;
    }
    // On screen: from now on only the player ends it, however long that takes.
    interstitialDisplayed_ = true;
    context_.engine.timers().cancel(showAnswerTimer_);
    showAnswerTimer_ = 0;
    // House ads do not mute the app.
    if (textForm(event.value("provider", Json(""))) != kHouseAds) {
      on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", false}});
    }
  } else {
    log("interstitial event not handled: " + action);  // "clicked", "is_loaded", or unknown
  }
}

void LibAdsV2::interstitialClosed() {
  context_.engine.timers().cancel(showAnswerTimer_);
  showAnswerTimer_ = 0;
  interstitialOpen_ = false;
  interstitialDisplayed_ = false;
  global_last_ad_shown_ = now();
  set_preload_timer(kBanner, kBannerReturnSeconds);
  set_preload_timer(kInterstitial, NEXT_PRELOAD_DELAY_[kInterstitial]);
  context_.engine.events().dispatch("interstitialClose", Json{{"name", "interstitialClose"}});
  on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", true}});
}

// A show that neither displays nor closes within kShowAnswerMs counts as closed: the banner
// comes back and the next interstitial is loaded. A "closed" that comes later is a stray one.
void LibAdsV2::awaitShowAnswer(const std::string& provider) {
  engine::Timers& timers = context_.engine.timers();
  timers.cancel(showAnswerTimer_);
  showAnswerTimer_ = timers.performWithDelay(kShowAnswerMs, [this, provider](const engine::TimerEvent&) {
    showAnswerTimer_ = 0;
    if (!interstitialOpen_ || interstitialDisplayed_) return;
    log("interstitial show not answered by " + provider + ", taken as closed");
    interstitialClosed();
  });
}

void LibAdsV2::remove_ads() {
  log("REMOVE ADS - STOP LIBRARY (begin)");
  cancel_timers();
  hide_banner({.destroy = true});
  hide_panel();
  initialized_ = false;
  context_.zobrik_settings["showAds"] = false;
  for (auto& [key, record] : providers_data_) {
    record.initialized = false;
    record.lib = nullptr;
  }
  log("REMOVE ADS - STOP LIBRARY (end)");
  if (!show_rewarded_) return;
  log("RESTARTING LIBRARY DUE ENABLED REWARDED VIDEOS");
  registerSystemListener();  // in case the ads are removed before the manager started itself
  init();
}

}  // namespace lib_ads
