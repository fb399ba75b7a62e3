/*
 * Builds the ads manager from the app's settings, starts it after a delay and takes it down again.
 * The constructor only reads settings and wires the house banner's callbacks to the manager;
 * load() picks the provider libraries and sets the timer that leads to init(). The checks at the
 * end gate the ad operations: a format needs hooks in the road map and ads switched on, and to be
 * served it also needs a started manager and a finished warm-up. Saved state passes through data_,
 * which is written whole.
 */
#include "lib_ads/lib_ads_v2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/context.h"
#include "app/print_r.h"
#include "app/record.h"
#include "lib_ads/debug_panel.h"

namespace lib_ads {

namespace {

constexpr const char* kTag = "LIB_ADS_V2";
constexpr int64_t kMaxSuspendTime = 3600;
constexpr int64_t kMaxSuspendTimeDebug = 600;
constexpr int64_t kRetryWait = 60;
constexpr int64_t kRetryWaitDebug = 10;

// Warm-up delay of each format after a settings update, in seconds, with its setting.
struct PreloadTime {
  const char* format;
  const char* setting;
  double seconds;
};
constexpr PreloadTime kPreloadTimes[] = {
    {kBanner, "preload_time_banner", 1},
    {kInterstitial, "preload_time_interstitial", 17},
    {kVideo, "preload_time_video", 20},
    {kPanel, "preload_time_panel", 5},
};

// A missing key and a value that is not a text both give nothing, so a caller can tell them from
// an empty text.
std::optional<std::string> textSetting(const engine::Json& settings, const char* key) {
  const auto found = settings.find(key);
  if (found == settings.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

// 60.0 gives "60" and 2.5 gives "2.5". The 1e15 bound keeps the cast within a long long; larger
// values, infinities and NaN take the "%.14g" branch, so 1e15 itself reads "1e+15".
std::string numberText(double value) {
  char buffer[32];
  if (std::floor(value) == value && std::fabs(value) < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
  } else {
    std::snprintf(buffer, sizeof buffer, "%.14g", value);
  }
  return buffer;
}

// Members are made in the order the class declares them, which the house banner relies on: it
// takes the downloader from bridges_, as the parameter has been moved from by then, and copies
// store_ and appId_.
LibAdsV2::LibAdsV2(app::Context& context, ManagerBridges bridges)
    : lib_ads_utils_(context),
      context_(context),
      bridges_(std::move(bridges)),
      store_(app::textOr(context.zobrik_settings, "targetPlatform", "")),
      appId_(app::textOr(context.zobrik_settings, "more_games_app_id", "")),
      adsSound_(context, [this](std::string_view message) { log(message); }),
      bannerFrame_(context.engine.graphics()),
      houseBanner_(context, store_, appId_,
                   {.downloader = bridges_.downloader.get(),
                    .layer = [this]() -> engine::Group& { return bannerLayer(); },
                    .edge = [this] { return bannerEdge(); },
                    .wanted = [this] { return !zobrik_banner_disabled_ && !keep_banner_hidden(); },
                    .dataRenewed =
                        [this] {
                          // Stored and saved at once, so the age test in show_zobrik_banner still
                          // holds after a restart.
                          data_["last_banner_update"] = now();
                          saveData();
                        },
                    .log = [this](std::string_view message) { log(message); }}),
      debugPanelSwitch_(context) {
  const engine::Json& s = context.zobrik_settings;
  provider_mode_ = textSetting(s, "ads_provider_mode");
  banners_disabled_ = app::isTrue(s, "banners_disabled");
  show_rewarded_ = app::isTrue(s, "force_show_rewarded");
  debug_ = app::isTrue(s, "debug");
  // Read as a double and kept within an int, since the settings may hold any number.
  const double threshold = app::numberOr(s, "change_scene_max_counter", kDefaultChangeSceneMaxCounter);
  // NaN would pass through clamp unchanged and has no int value, so anything not finite becomes 0
  // first. A fraction is cut: 7.9 gives 7, -3 gives 0 and 5e12 gives 1000000000.
  change_scene_max_counter_ = static_cast<int>(std::clamp(std::isfinite(threshold) ? threshold : 0.0, 0.0, 1e9));
  MAX_SUSPEND_TIME_ = debug_ ? kMaxSuspendTimeDebug : kMaxSuspendTime;
  RETRY_WAIT_ = debug_ ? kRetryWaitDebug : kRetryWait;
  for (const PreloadTime& time : kPreloadTimes) PRELOAD_TIMES_[time.format] = app::numberOr(s, time.setting, time.seconds);
}

// The timers and listeners are released here because their callbacks reach back into the manager.
LibAdsV2::~LibAdsV2() {
  engine::Timers& timers = context_.engine.timers();
  timers.cancel(autoinitTimer_);
  timers.cancel(checkAdidTimer_);
  timers.cancel(showAnswerTimer_);
  for (const auto& [format, handle] : preload_timers_) timers.cancel(handle);
  engine::Events& events = context_.engine.events();
  events.removeListener(systemListener_);
  for (const auto& [name, id] : resultListeners_) events.removeListener(id);
  // The house banner's data request also calls back into this manager. This body runs before any
  // member is destroyed, so houseBanner_ still exists while the requests are cancelled.
  if (bridges_.downloader) bridges_.downloader->cancelAll();
}

void LibAdsV2::load() {
  provider_libs_ = providerLibsFor(provider_mode_, builtinConfig(), store_);
  engine::Json map = engine::Json::object();
  for (const auto& [key, module] : provider_libs_) map[key] = module;
  logValue("provider_libs:", map);
  if (bridges_.nativeUtils) bridges_.nativeUtils->setDebugMode(debug_);
  listenForDebugPanel();
  // A second load() replaces the waiting timer, so init() does not run twice for it.
  context_.engine.timers().cancel(autoinitTimer_);
  autoinitTimer_ = context_.engine.timers().performWithDelay(kAutoStartDelayMs, [this](const engine::TimerEvent&) {
    autoinitTimer_ = 0;
    registerSystemListener();
    init();
  });
}

void LibAdsV2::log(std::string_view message) const { context_.log.line(kTag, message); }

void LibAdsV2::logValue(std::string_view header, const engine::Json& value) const {
  // Tested before anything is formatted, since a whole road map or settings document may be passed
  // in.
  if (!context_.debug()) return;
  log(header);
  app::print_r(context_.log, value);
}

engine::Json LibAdsV2::roadMapRecord() const {
  engine::Json record = engine::Json::object();
  for (const auto& [format, map] : roadMap_) record[format] = map.toJson();
  return record;
}

int64_t LibAdsV2::now() const { return context_.now(); }

// Read from the settings at every call, not copied by the constructor, so a changed "showAds"
// counts from the next check on.
bool LibAdsV2::showAds() const { return app::isTrue(context_.zobrik_settings, "showAds"); }

void LibAdsV2::saveData() { context_.persistence.saveTable(data_, kDataFile); }

// A format without hooks is off whatever the settings say. "force_show_rewarded" opens videos
// alone, and banners_disabled_ is not looked at here, so banner code tests it separately.
bool LibAdsV2::ad_unit_enabled(const std::string& format) const {
  if (!roadMap_.contains(format)) return false;
  return showAds() || (format == kVideo && show_rewarded_);
}

bool LibAdsV2::can_serve(const std::string& format) const {
  if (!initialized_) {
    log("Not initialized - cant serve ads!");
    return false;
  }
  if (!ad_unit_enabled(format)) {
    log("Ads disabled - cant serve ads!");
    return false;
  }
  // Three cases count as not ready: no warm-up map yet, a format not in it, and an entry that is
  // false. The order matters, as the map must exist before it is searched and hold the format
  // before at() reads it.
  if (!can_serve_ads_ || !can_serve_ads_->contains(format) || !can_serve_ads_->at(format)) {
    log(format + " not ready yet - cant serve ads!");
    return false;
  }
  return true;
}

// An unknown provider, one whose library was not loaded and one not initialised yet all give
// false.
bool LibAdsV2::is_provider_ready(const std::string& provider) const {
  const auto record = providers_data_.find(provider);
  return record != providers_data_.end() && record->second.lib != nullptr && record->second.initialized;
}

}  // namespace lib_ads
