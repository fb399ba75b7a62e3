// The walks over the road map: the preload walk of interstitials and videos with its caps,
// retry wait and skip queue, the load results, the show bookkeeping with shared counts, and
// the rotation of banners and panels.
#include "app/context.h"
#include "app/record.h"
#include "lib_ads/lib_ads_v2.h"

namespace lib_ads {

using engine::Json;

namespace {

// The log words that differ between the interstitial and the video walk.
struct WalkWords {
  const char* counterSet;
  const char* capPrefix;
  const char* capSkip;
  const char* sameProviderSkip;
  const char* noCounter;
  const char* otherProvider;
};

const WalkWords kInterstitialWords{
    "set interstitial preload counter: ",
    "CAP for ",
    "skipping interstitial due to reached CAP for provider: ",
    "skipping interstitial due to same last shown provider: ",
    "interstitial counter not set, exiting listener",
    "interstitial providers dont match, ignoring preload event",
};
const WalkWords kVideoWords{
    "set video preload counter: ",
    "video CAP for ",
    "skipping rewarded_video due to reached CAP for provider: ",
    "skipping rewarded video due to same last shown provider: ",
    "rewarded video counter not set, exiting listener",
    "rewarded video providers dont match, ignoring preload event",
};

// Any format other than video gets the interstitial wording.
const WalkWords& wordsFor(const std::string& format) { return format == kVideo ? kVideoWords : kInterstitialWords; }

// The library operation that loads a hook of this type within the walk's format.
std::optional<ProviderOp> loadOpFor(const std::string& format, const std::string& type) {
  // A type that does not belong to the format gives nullopt, and the caller then calls no library.
  if (format == kInterstitial && type == "interstitial") return ProviderOp::LoadInterstitial;
  if (format == kInterstitial && type == "interstitial_video") return ProviderOp::LoadVideo;
  if (format == kVideo && type == "rewarded_video") return ProviderOp::LoadRewardedVideo;
  if (format == kBanner && type == "banner") return ProviderOp::LoadBanner;
  if (format == kPanel && type == "panel") return ProviderOp::LoadPanel;
  return std::nullopt;
}

void callLoad(ProviderLibrary& library, ProviderOp op, const Json& hook) {
  switch (op) {
    case ProviderOp::LoadInterstitial: library.load_interstitial(hook); break;
    case ProviderOp::LoadVideo: library.load_video(hook); break;
    case ProviderOp::LoadRewardedVideo: library.load_rewarded_video(hook); break;
    case ProviderOp::LoadBanner: library.load_banner(hook); break;
    case ProviderOp::LoadPanel: library.load_panel(hook); break;
    default: break;
  }
}

}  // namespace

void LibAdsV2::preload_interstitial() {
  if (interstitials_disabled_) {
    log("preload_interstitial - interstitials disabled");
    return;
  }
  preload(kInterstitial);
}

void LibAdsV2::preload_video() { preload(kVideo); }

void LibAdsV2::preload(const std::string& format) {
  // A started manager whose plan has no hooks of the format says so, rather than that ads are off.
  const auto found = roadMap_.find(format);
  if (initialized_ && found == roadMap_.end()) {
    log("no " + format + " road_map");
    return;
  }
  if (!can_serve(format)) return;
  FormatRoadMap& map = found->second;
  const int count = static_cast<int>(map.hooks.size());
  // Every step moves one position on and a cycle ends where it began, so a walk takes at most
  // one pass plus the skip queue; the bound only guards against a broken invariant.
  for (int step = 0; step < 4 * count + 4; ++step) {
    int position = map.counter + 1 > count ? 1 : map.counter + 1;
    if (position == map.starting_id || map.mode == "skipped") {
      log("stop preload loop at counter: " + std::to_string(position) + " - mode: " + map.mode.value_or("nil"));
      map.starting_id.reset();
      if (map.skipped.empty()) {
        bool capReached = false;
        for (const Json& hook : map.hooks) capReached |= displayedOf(hook) >= capOf(hook, DEFAULT_CAP_[format]);
        const double delay = capReached ? NEXT_PRELOAD_DELAY_[format] : ROUND_RETRY_DELAY;
        reset_road_map(format);
        set_preload_timer(format, delay);
        return;
      }
      map.mode = "skipped";
      map.last_provider_shown.reset();
      position = map.skipped.front();
      map.skipped.pop_front();
      log("Trying skipped hook: " + std::to_string(position));
    }
    map.counter = position;
    if (!map.starting_id) map.starting_id = position;
    log(wordsFor(format).counterSet + std::to_string(position));

    Json& hook = map.hooks[static_cast<size_t>(position - 1)];
    const std::string provider = providerOf(hook);
    if (!eligibleForPreload(map, position, format) || !is_provider_ready(provider)) continue;
    map.listen_to = provider;
    ProviderLibrary& library = *providers_data_.at(provider).lib;
    const std::optional<ProviderOp> op = loadOpFor(format, typeOf(hook));
    if (op && library.offers(*op)) callLoad(library, *op, hook);
    return;  // waits for the load result, or rests here when there is nothing to call
  }
}

bool LibAdsV2::eligibleForPreload(FormatRoadMap& map, int position, const std::string& format) {
  const WalkWords& words = wordsFor(format);
  const Json& hook = map.hooks[static_cast<size_t>(position - 1)];
  const std::string provider = providerOf(hook);
  const double displayed = displayedOf(hook);
  const double cap = capOf(hook, DEFAULT_CAP_[format]);
  log(words.capPrefix + provider + ": " + numberText(displayed) + "/" + numberText(cap));
  if (displayed >= cap) {
    log(words.capSkip + provider);
    return false;
  }
  const auto lastTry = hook.find("last_try");
  if (!app::isTrue(hook, "success") && lastTry != hook.end() && lastTry->is_number() &&
      static_cast<double>(now()) - lastTry->get<double>() < static_cast<double>(RETRY_WAIT_)) {
    return false;
  }
  const auto fpe = hook.find("fpe");
  const bool firstProviderRule = fpe != hook.end() && fpe->is_number() && fpe->get<double>() == 1;
  if (firstProviderRule && map.last_provider_shown == provider) {
    map.skipped.push_back(position);
    log(words.sameProviderSkip + provider);
    return false;
  }
  return true;
}

void LibAdsV2::on_load_result(const std::string& format, const Json& event) {
  const auto found = roadMap_.find(format);
  if (found == roadMap_.end()) return;
  FormatRoadMap& map = found->second;
  const WalkWords& words = wordsFor(format);
  if (map.counter <= 0) {
    log(words.noCounter);
    return;
  }
  if (!event.contains("provider") || !map.listen_to || textForm(event["provider"]) != *map.listen_to) {
    log(words.otherProvider);
    return;
  }
  map.listen_to.reset();
  set_preload_timer(format);
  const bool success = app::isTrue(event, "success");
  if (Json* hook = map.current()) {
    (*hook)["last_try"] = now();
    (*hook)["success"] = success;
  }
  if (success) {
    map.starting_id.reset();
    return;
  }
  if (format == kInterstitial) {
    preload_interstitial();
  }
}

void LibAdsV2::show_bookkeeping(FormatRoadMap& map) {
  Json* hook = map.current();
  if (!hook) return;
  map.last_provider_shown = providerOf(*hook);
  // A show in the normal pass drops the positions queued so far. In "skipped" mode the queue and
  // the mode stay, so the next preload goes on with what is left of it.
  if (map.mode != "skipped") {
    map.skipped.clear();
    map.mode.reset();
  }
  const double displayed = displayedOf(*hook) + 1;
  (*hook)["displayed"] = displayed;
  // Hooks with the same non-zero "mid" share one count. If hooks 1 and 3 both have mid 7 and hook
  // 1 goes from 1 to 2, hook 3 is set to 2 as well, not increased from its own value.
  const Json mid = hook->value("mid", Json(0));
  if (mid != Json(0)) {
    log("is multi " + textForm(mid));
    for (size_t i = 0; i < map.hooks.size(); ++i) {
      Json& other = map.hooks[i];
      if (&other == hook || other.value("mid", Json(0)) != mid) continue;
      other["displayed"] = displayed;
      log("found multi " + std::to_string(i + 1));
    }
  }
  // Leaves no current hook, and the next walk begins at position 1.
  map.counter = 0;
}

// Banners and panels: one position that moves when asked to advance or when none is current;
// no caps, no skip queue, no shared counts. False when the walk came full circle.
bool LibAdsV2::rotate(const std::string& format, bool advance) {
  const auto found = roadMap_.find(format);
  if (found == roadMap_.end()) return false;
  FormatRoadMap& map = found->second;
  const bool banner = format == kBanner;
  const int count = static_cast<int>(map.hooks.size());
  bool move = advance || map.counter == 0;
  // At most the current hook and one full circle; the bound only guards the invariant.
  for (int step = 0; step < 2 * count + 2; ++step) {
    if (move) {
      const int position = map.counter + 1 > count ? 1 : map.counter + 1;
      if (position == map.starting_id) {
        map.starting_id.reset();
        log(std::string(banner ? "stop show banner loop at counter: " : "stop load panel loop at counter: ") +
            std::to_string(position));
        if (banner) set_preload_timer(kBanner, ROUND_RETRY_DELAY);
        return false;
      }
      map.counter = position;
      if (!map.starting_id) map.starting_id = position;
      log(std::string(banner ? "set show banner counter: " : "set show panel counter: ") + std::to_string(position));
    }
    move = true;
    const Json& hook = *map.current();
    const auto lastTry = hook.find("last_try");
    const bool waiting = !app::isTrue(hook, "success") && lastTry != hook.end() && lastTry->is_number() &&
                         static_cast<double>(now()) - lastTry->get<double>() < static_cast<double>(RETRY_WAIT_);
    const std::string provider = providerOf(hook);
    if (waiting || !is_provider_ready(provider)) continue;
    ProviderLibrary& library = *providers_data_.at(provider).lib;
    const std::optional<ProviderOp> op = loadOpFor(format, typeOf(hook));
    if (op && library.offers(*op)) callLoad(library, *op, hook);
    return true;
  }
  return true;
}

void LibAdsV2::preload_panel(bool advance) {
  if (!roadMap_.contains(kPanel)) {
    log("no panel road_map");
    return;
  }
  if (!can_serve(kPanel)) return;
  rotate(kPanel, advance);
}

}  // namespace lib_ads
