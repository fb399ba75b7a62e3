// Rewarded videos: showing the ready one, asking whether one can be shown now (with the view
// limits per view hook name and their history in the data file), and the listener for the
// providers' video results.
#include <algorithm>

#include "app/context.h"
#include "app/record.h"
#include "lib_ads/lib_ads_v2.h"

namespace lib_ads {

using engine::Json;

namespace {

constexpr double kBannerReturnSeconds = 1;
constexpr double kVideoRetrySeconds = 3;
constexpr double kVideoReloadSeconds = 1;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kSecondsPerHour = 3600;

// The data record's own keys, which a view history must not overwrite.
constexpr const char* kDataKeys[] = {"last_update", "last_banner_update", "last_suspend"};

std::string actionOf(const Json& event) { return event.contains("action") ? textForm(event["action"]) : ""; }

bool isDataKey(const std::string& name) {
  return std::any_of(std::begin(kDataKeys), std::end(kDataKeys), [&](const char* key) { return name == key; });
}

// The view times of a history as stored; anything in it that is not a time is left out.
std::vector<double> viewTimes(const Json& history) {
  std::vector<double> times;
  if (!history.is_array()) return times;
  for (const Json& time : history) {
    if (time.is_number()) times.push_back(time.get<double>());
  }
  return times;
}

}  // namespace

void LibAdsV2::show_video(const std::optional<std::string>& viewHookName) {
  if (!can_serve(kVideo)) return;
  const auto found = roadMap_.find(kVideo);
  if (found == roadMap_.end()) return;
  FormatRoadMap& map = found->second;
  Json* hook = map.current();
  if (!hook || !map.ready() || !is_provider_ready(providerOf(*hook)) || typeOf(*hook) != "rewarded_video") return;
  ProviderLibrary& library = *providers_data.at(providerOf(*hook)).lib;
  if (!library.offers(ProviderOp::ShowRewardedVideo)) return;
  hide_banner({.keepState = true});
  hide_panel(true);
  if (viewHookName && isDataKey(*viewHookName)) {
    log("show_video - view hook name is a key of the data file, view not recorded: " + *viewHookName);
  } else if (viewHookName) {
    Json& history = data[*viewHookName];
    if (!history.is_array()) history = Json::array();
    history.push_back(now());
    saveData();
  }
  videoShow_ = VideoShow::Playing;
  library.show_rewarded_video(*hook);
  show_bookkeeping(map);
}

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
  } else if (library = providers_data.at(providerOf(*hook)).lib; !library->offers(ProviderOp::IsRewardedVideoReady)) {
    log("is_video_ready - missing check function");
  } else {
    ready = library->is_rewarded_video_ready(*hook);
    if (!ready && checkOnly) {
      log("is_video_ready - check only");
    } else if (!ready && auto_load_video) {
      log("is_video_ready - no video, preload new one");
      set_preload_timer(kVideo, kVideoReloadSeconds);
    } else if (!ready) {
      log("is_video_ready - autoload video is off");
    } else if (viewHookName) {
      ready = withinViewLimits(*hook, *viewHookName);
    }
  }
  log(std::string("is_video_ready: ") + (ready ? "true" : "false"));
  return ready;
}

// A view counts for the day while it is less than 86400 s old and for the hour while it is
// less than 3600 s old, so a limit of three a day frees a view 24 hours after it was shown:
// one exactly 86400 s old is dropped from the history. Keeping it one second longer would
// make "three a day" mean three in a day and a second.
bool LibAdsV2::withinViewLimits(const Json& hook, const std::string& viewHookName) {
  const auto limits = hook.find(viewHookName);
  if (limits == hook.end() || !limits->is_object()) return true;
  const std::optional<double> perDay = numericField(*limits, "shows_per_day");
  const std::optional<double> perHour = numericField(*limits, "shows_per_hour");
  if ((!perDay && !perHour) || isDataKey(viewHookName) || !data.contains(viewHookName)) return true;
  const auto current = static_cast<double>(now());
  Json pruned = Json::array();
  int dayCount = 0;
  int hourCount = 0;
  for (const double time : viewTimes(data[viewHookName])) {
    if (current - time >= kSecondsPerDay) continue;
    pruned.push_back(time);
    ++dayCount;
    if (current - time < kSecondsPerHour) ++hourCount;
  }
  data[viewHookName] = std::move(pruned);
  saveData();
  log("rewarded views last day:  " + std::to_string(dayCount));
  log("rewarded views last hour: " + std::to_string(hourCount));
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
  if (auto_load_video) set_preload_timer(kVideo, kVideoRetrySeconds);
  set_preload_timer(kBanner, kBannerReturnSeconds);
}

void LibAdsV2::on_video_event(const Json& event) {
  logValue("-- VIDEO EVENT", event);
  const std::string action = actionOf(event);
  if (action == "preload") {
    const FormatRoadMap* map = roadMap_.contains(kVideo) ? &roadMap_.at(kVideo) : nullptr;
    const bool counted = map && map->counter > 0 && map->listen_to && event.contains("provider") &&
                         textForm(event["provider"]) == *map->listen_to;
    on_load_result(kVideo, event);
    if (!counted) return;
    const bool success = app::isTrue(event, "success");
    context_.engine.events().dispatch(
        "rewarded_video_event", Json{{"name", "rewarded_video_event"}, {"action", "preload"}, {"success", success}});
    set_preload_timer(kVideo);
    if (!success && auto_load_video) set_preload_timer(kVideo, kVideoRetrySeconds);
  } else if (action == "playback_ended") {
    // The end may come after the close of its video: it is passed on all the same, once.
    if (videoShow_ != VideoShow::Playing && videoShow_ != VideoShow::ClosedUnended) {
      log("video playback_ended without a video playing, ignoring event");
      return;
    }
    const bool afterClose = videoShow_ == VideoShow::ClosedUnended;
    videoShow_ = afterClose ? VideoShow::None : VideoShow::Ended;
    global_last_ad_shown = now();
    was_tried_before = true;
    rewarded_video_success = app::isTrue(event, "success");
    endVideoPlayback(rewarded_video_success);
    // A closed video's flag must not carry over to the next one.
    if (afterClose) rewarded_video_success = false;
    on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", true}});
  } else if (action == "closed") {
    if (videoShow_ == VideoShow::None || videoShow_ == VideoShow::ClosedUnended) {
      log("video closed without a video open, ignoring event");
      return;
    }
    videoShow_ = videoShow_ == VideoShow::Playing ? VideoShow::ClosedUnended : VideoShow::None;
    if (!rewarded_video_success) endVideoPlayback(false);
    rewarded_video_success = false;
    on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", true}});
  } else if (action == "displayed") {
    if (videoShow_ == VideoShow::None || videoShow_ == VideoShow::ClosedUnended) {
      log("video displayed without a video shown, ignoring event");
      return;
    }
    rewarded_video_success = false;
    on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", false}});
  } else {
    log("video event not handled: " + action);
  }
}

}  // namespace lib_ads
