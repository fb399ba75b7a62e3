// Rewarded videos: showing the ready one, asking whether one can be shown now (with the view
// limits per view hook name and their history in the data file), and the listener for the
// providers' video results.
#include "app/context.h"
#include "app/record.h"
#include "lib_ads/lib_ads_v2.h"

namespace lib_ads {

using engine::Json;

namespace {

// Delay before the banner comes back once a playback is over.
constexpr double kBannerReturnSeconds = 1;
constexpr double kVideoRetrySeconds = 3;
constexpr double kVideoReloadSeconds = 1;

// An event without an action yields an empty string, which matches no branch of on_video_event and
// ends in its last log line.
std::string actionOf(const Json& event) { return event.contains("action") ? textForm(event["action"]) : ""; }

}  // namespace

// The view limits are not tested here: withinViewLimits runs from is_video_ready, so a caller that
// wants them kept asks that first.
void LibAdsV2::show_video(const std::optional<std::string>& viewHookName) {
  if (!can_serve(kVideo)) return;
  const auto found = roadMap_.find(kVideo);
  if (found == roadMap_.end()) return;
  FormatRoadMap& map = found->second;
  Json* hook = map.current();
  if (!hook || !map.ready() || !is_provider_ready(providerOf(*hook)) || typeOf(*hook) != "rewarded_video") return;
  ProviderLibrary& library = *providers_data_.at(providerOf(*hook)).lib;
  if (!library.offers(ProviderOp::ShowRewardedVideo)) return;
  // Hidden only after every check has passed, so a refused show leaves the banner and panel alone.
  // endVideoPlayback sets the timer for the banner's return.
  hide_banner({.keepState = true});
  hide_panel(true);
  // The view counts from the start of the show, so a video closed early still uses up the limit. A
  // reserved name loses only the count; the video is shown regardless.
  if (viewHookName && !VideoViews::record(data_, *viewHookName, now())) {
    log("show_video - view hook name is a key of the data file, view not recorded: " + *viewHookName);
  } else if (viewHookName) {
    saveData();
  }
  // Set before the provider is called: an end reported from inside show_rewarded_video would
  // otherwise be dropped as stray.
  videoViews_.started();
  library.show_rewarded_video(*hook);
  // Sets the counter back to 0, so the next preload walk starts at position 1.
  show_bookkeeping(map);
}

// The first condition that fails is logged and decides the answer. With checkOnly a missing video
// sets no reload timer, but the view limits still apply to one that is ready.
bool LibAdsV2::is_video_ready(const std::optional<std::string>& viewHookName, bool checkOnly) {
  bool ready = false;
  const auto found = roadMap_.find(kVideo);
  Json* hook = found == roadMap_.end() ? nullptr : found->second.current();
  ProviderLibrary* library = nullptr;
  if (!can_serve(kVideo)) {
    log("is_video_ready - cant serve video");
  } else if (found == roadMap_.end()) {
    log("is_video_ready - bad video roadmap");
  } else if (!hook) {
    log("is_video_ready - bad hook_settings");
  } else if (!is_provider_ready(providerOf(*hook))) {
    log("is_video_ready - bad provider");
  } else if (typeOf(*hook) != "rewarded_video") {
    log("is_video_ready - bad type");
  } else if (library = providers_data_.at(providerOf(*hook)).lib; !library->offers(ProviderOp::IsRewardedVideoReady)) {
    log("is_video_ready - missing check function");
  } else {
    ready = library->is_rewarded_video_ready(*hook);
    if (!ready && checkOnly) {
      log("is_video_ready - check only");
    } else if (!ready && auto_load_video_) {
      log("is_video_ready - no video, preload new one");
      set_preload_timer(kVideo, kVideoReloadSeconds);
    } else if (!ready) {
      log("is_video_ready - autoload video is off");
    } else if (viewHookName) {
      // Reaching a limit turns the answer to false without a reload, since a video is already
      // loaded.
      ready = withinViewLimits(*hook, *viewHookName);
    }
  }
  log(std::string("is_video_ready: ") + (ready ? "true" : "false"));
  return ready;
}

// The views of a view hook name against its hook's limits, counted over the pruned history.
bool LibAdsV2::withinViewLimits(const Json& hook, const std::string& viewHookName) {
  const auto limits = hook.find(viewHookName);
  if (limits == hook.end() || !limits->is_object()) return true;
  const std::optional<double> perDay = numericField(*limits, "shows_per_day");
  const std::optional<double> perHour = numericField(*limits, "shows_per_hour");
  if (!perDay && !perHour) return true;
  const std::optional<VideoViews::Counts> counts = VideoViews::prune(data_, viewHookName, now());
  if (!counts) return true;
  // Pruning has rewritten the history whatever the answer will be, so it is saved before the
  // limits are tested.
  saveData();
  const int dayCount = counts->day;
  const int hourCount = counts->hour;
  log("rewarded views last day:  " + std::to_string(dayCount));
  log("rewarded views last hour: " + std::to_string(hourCount));
  // The counts hold views already shown, so reaching the limit refuses the next one. With now =
  // 100000 and views at 10000, 20000 and 98000, the first is 90000 s old and dropped, leaving day
  // 2 and hour 1: shows_per_day 3 passes, shows_per_hour 1 refuses.
  if (perDay && *perDay <= dayCount) {
    log("too many rewarded views last day");
    return false;
  }
  if (perHour && *perHour <= hourCount) {
    log("too many rewarded views last hour");
    return false;
  }
  return true;
}

// The end of a playback, successful or not, as the app hears it; the banner comes back and,
// with auto_load_video, the next video is loaded.
void LibAdsV2::endVideoPlayback(bool success) {
  context_.engine.events().dispatch(
      "rewarded_video_event", Json{{"name", "rewarded_video_event"}, {"action", "playback_ended"}, {"success", success}});
  if (auto_load_video_) set_preload_timer(kVideo, kVideoRetrySeconds);
  set_preload_timer(kBanner, kBannerReturnSeconds);
}

void LibAdsV2::on_video_event(const Json& event) {
  logValue("-- VIDEO EVENT", event);
  const std::string action = actionOf(event);
  if (action == "preload") {
    const FormatRoadMap* map = roadMap_.contains(kVideo) ? &roadMap_.at(kVideo) : nullptr;
    // Worked out before on_load_result, which clears listen_to; tested afterwards, no answer would
    // match and the app would never hear of a load.
    const bool counted = map && map->counter > 0 && map->listen_to && event.contains("provider") &&
                         textForm(event["provider"]) == *map->listen_to;
    on_load_result(kVideo, event);
    if (!counted) return;
    const bool success = app::isTrue(event, "success");
    context_.engine.events().dispatch(
        "rewarded_video_event", Json{{"name", "rewarded_video_event"}, {"action", "preload"}, {"success", success}});
    set_preload_timer(kVideo);
    // on_load_result walks on by itself only for interstitials, so a failed video load gets its
    // next try from this timer.
    if (!success && auto_load_video_) set_preload_timer(kVideo, kVideoRetrySeconds);
  } else if (action == "playback_ended") {
    // The end may come after the close of its video: it is passed on all the same, once.
    const std::optional<bool> afterClose = videoViews_.ended(app::isTrue(event, "success"));
    if (!afterClose) {
      log("video playback_ended without a video playing, ignoring event");
      return;
    }
    global_last_ad_shown_ = now();
    was_tried_before_ = true;
    // Reads the reward that ended() has just stored, so it must run before endPassedOn, which
    // clears it for a late end. After an end in normal order the reward stays until the close.
    endVideoPlayback(videoViews_.rewarded_video_success());
    videoViews_.endPassedOn(*afterClose);
    on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", true}});
  } else if (action == "closed") {
    const std::optional<bool> rewarded = videoViews_.closed();
    if (!rewarded) {
      log("video closed without a video open, ignoring event");
      return;
    }
    // A video closed while playing is reported as unsuccessful at once; if its end then arrives
    // with success, the app gets a second playback_ended with true. A close after a rewarded end
    // sends nothing more.
    if (!*rewarded) endVideoPlayback(false);
    on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", true}});
  } else if (action == "displayed") {
    if (!videoViews_.displayed()) {
      log("video displayed without a video shown, ignoring event");
      return;
    }
    on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", false}});
  } else {
    log("video event not handled: " + action);
  }
}

}  // namespace lib_ads
