// Start-up and refresh of the manager: init and its stops, the advertising id, loading the
// data file and the settings document, the download and its caching, applying a document,
// the provider libraries' init, and the system events with the restart after a long
// suspension.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "app/context.h"
#include "app/log.h"
#include "app/maker_servers.h"
#include "app/print_r.h"
#include "app/record.h"
#include "lib_ads/lib_ads_v2.h"

namespace lib_ads {

namespace {

constexpr const char* kInitEvent = "lib_ads_v2_event";
constexpr const char* kSimulatorWarning = "WARNING: LIB_ADS NOT AVAILABLE ON SIMULATOR! EXITING ...";
constexpr int64_t kSecondsPerHour = 3600;

bool isHttpAddress(std::string_view url) { return url.starts_with("https://") || url.starts_with("http://"); }

}  // namespace

// Listeners find an "info" member only when there is something to tell; a successful start carries
// none.
void LibAdsV2::dispatchInit(const std::string& result, const std::string& info) {
  engine::Json event{{"name", kInitEvent}, {"phase", "init"}, {"result", result}};
  if (!info.empty()) event["info"] = info;
  context_.engine.events().dispatch(kInitEvent, event);
}

// The old listener goes first, so calling this again, as remove_ads does, does not make each
// system event arrive twice.
void LibAdsV2::registerSystemListener() {
  engine::Events& events = context_.engine.events();
  events.removeListener(systemListener_);
  systemListener_ = events.addSystemListener([this](engine::SystemEvent event) { on_system_event(event); });
}

void LibAdsV2::init() {
  if (!adsOn()) {
    log("ads disabled");
    dispatchInit("ads_disabled", "ads_disabled");
    return;
  }
  if (context_.engine.native().device().simulator && !skipSimulatorCheck_) {
    context_.log.always(kSimulatorWarning);
    dispatchInit("ads_disabled", "is_simulator");
    return;
  }
  if (!provider_mode_) {
    log("NO PROVIDER MODE SPECIFIED! EXITING ...");
    dispatchInit("ads_disabled", "no_provider_mode");
    return;
  }
  if (initialized_) {
    log("lib_ads already initialized");
    return;
  }
  // Set before the id and the settings are there, so a second init() during polling or download
  // stops at the check above. To start again, the flag must be cleared first, as remove_ads and
  // restartAfterSuspend do.
  initialized_ = true;
  obtain_advertising_id();
}

// Leads to start_with_settings on each path: at once when an id is stored or there is no native
// helper, otherwise through pollAdvertisingId.
void LibAdsV2::obtain_advertising_id() {
  if (lib_ads_utils_.load_adid() || !bridges_.nativeUtils) {
    start_with_settings();
    return;
  }
  bridges_.nativeUtils->requestAdvertisingId();
  // A poll left from an earlier start would call start_with_settings a second time.
  context_.engine.timers().cancel(checkAdidTimer_);
  checkAdidTimer_ = context_.engine.timers().performWithDelay(
      kAdvertisingIdPollMs, [this](const engine::TimerEvent& tick) { pollAdvertisingId(tick.count); },
      kAdvertisingIdPolls);
}

void LibAdsV2::pollAdvertisingId(int poll) {
  const std::optional<std::string> id = bridges_.nativeUtils->advertisingId();
  const bool hasId = id && !id->empty();
  log(std::to_string(poll) + ". Advertising ID Zobrik: " + (hasId ? *id : "nil"));
  // Waits on while polls remain. The last poll goes through without an id, so a device that gives
  // none delays the start but does not block it.
  if (!hasId && poll < kAdvertisingIdPolls) return;
  context_.engine.timers().cancel(checkAdidTimer_);
  checkAdidTimer_ = 0;
  if (hasId) {
    // The second argument separates the device's own id (false) from a UUID made as a substitute
    // (true). If neither can be had, nothing is saved and the start goes on.
    lib_ads_utils_.save_adid(*id, false);
  } else if (const std::optional<std::string> uuid = bridges_.nativeUtils->makeUuid(); uuid && !uuid->empty()) {
    lib_ads_utils_.save_adid(*uuid, true);
    log("Advertising ID Zobrik (UUID): " + *uuid);
  }
  start_with_settings();
}

// The data file and the settings are loaded before should_update_settings, which needs
// "last_update" from the one and "uh" from the other.
void LibAdsV2::start_with_settings() {
  lastSuspended_ = now();
  // Spacing is counted from the start, as if an ad had just been shown.
  global_last_ad_shown_ = now();
  cancel_timers();
  // While this is empty, on_preload_timer returns early; on_settings_updated fills it again.
  can_serve_ads_.reset();
  load_data_file();
  load_settings();
  if (should_update_settings()) {
    get_remote_settings();
  } else {
    on_settings_updated();
  }
}

// Stops the start-up and preload timers. The timer that waits for a provider's answer to a show is
// left running, so an open interstitial can still be settled.
void LibAdsV2::cancel_timers() {
  engine::Timers& timers = context_.engine.timers();
  timers.cancel(autoinitTimer_);
  autoinitTimer_ = 0;
  timers.cancel(checkAdidTimer_);
  checkAdidTimer_ = 0;
  for (const auto& [format, handle] : preload_timers_) {
    log("cancel preload timer: " + format);
    timers.cancel(handle);
  }
  preload_timers_.clear();
}

void LibAdsV2::load_data_file() {
  if (context_.persistence.fileExists(kDataFile)) {
    // An unreadable file, or one that holds no object, counts as empty; it is overwritten at the
    // next saveData().
    data_ = context_.persistence.loadTable(kDataFile).value_or(engine::Json::object());
    if (!data_.is_object()) data_ = engine::Json::object();
    return;
  }
  data_ = engine::Json::object();
  saveData();
}

void LibAdsV2::load_settings() {
  if (context_.persistence.fileExists(kSettingsFile)) {
    std::optional<engine::Json> cached = context_.persistence.loadTable(kSettingsFile);
    // This also refuses a file cached for another app id or without a list for this store, and the
    // built-in document takes over.
    if (cached && is_valid_settings(*cached, store_, appId_)) {
      settings_ = std::move(*cached);
      // The cached file holds the provider keys as the server sent them, so parse_settings has to
      // remap them again.
      settingsRemapped_ = false;
      log("remote settings file loaded");
      return;
    }
  }
  settings_ = builtinSettings();
  settingsRemapped_ = false;
  log("default settings file loaded");
}

// Without a numeric "last_update" the answer is yes. With "uh" at 6 the limit is 21600 seconds: an
// update 3600 seconds ago is recent enough, one 21600 seconds ago is not. A missing "uh" makes the
// limit 0, so the settings are fetched at each start.
bool LibAdsV2::should_update_settings() {
  bool update = true;
  if (const auto last = data_.find("last_update"); last != data_.end() && last->is_number()) {
    // Read as a double: the data file is outside input too, and may hold any number.
    const double since = std::fabs(static_cast<double>(now()) - last->get<double>());
    log("Time since last settings update: " + numberText(since));
    const double hours = numericField(settings_, "uh").value_or(0);
    if (!debug_ && since < kSecondsPerHour * hours) update = false;
  }
  // Checked last, so it overrules debug mode too.
  if (remoteSettingsDisabled_) {
    log("get_remote_settings FORCE DISABLED !!!");
    update = false;
  }
  log(std::string("Should update settings: ") + (update ? "true" : "false"));
  return update;
}

std::optional<std::string> LibAdsV2::settingsUrl() {
  engine::Json version = 0;
  // The first entry's "v" stands for the version of the whole document, 0 if there is none.
  // parse_settings erases entries from this same list, so the address is built before it runs;
  // later another entry might come first.
  if (is_valid_settings(settings_, store_, appId_)) {
    const engine::Json& list = settings_["s"][store_];
    if (!list.empty() && list[0].contains("v")) version = list[0]["v"];
  }
  log("Settings version: " + textForm(version));
  if (store_.empty() || appId_.empty()) return std::nullopt;
  const engine::DeviceInfo& device = context_.engine.native().device();
  std::string url = downloadSettingsUrl_.value_or(
      app::makerUrl(context_.zobrik_settings, app::MakerServer::Ads, kSettingsPath));
  url += "?app=" + engine::queryValue(appId_) + "&store=" + engine::queryValue(store_) + "&version=" + engine::queryValue(textForm(version)) +
         "&app_version=" + engine::queryValue(app::textOr(context_.zobrik_settings, "app_version", "")) +
         "&app_version_string=" + engine::queryValue(device.appVersion) + "&build=" + engine::queryValue(device.build);
  if (device.platform == "android") url += "&api=" + std::to_string(device.apiLevel);
  return url;
}

void LibAdsV2::get_remote_settings() {
  const std::optional<std::string> url = settingsUrl();
  if (!url) return;
  log("Download url: " + *url);
  // When nothing can be sent, the start goes on with the settings already loaded.
  if (!isHttpAddress(*url) || !bridges_.downloader) {
    log("not an http or https address, nothing sent");
    log("Remote settings download error!");
    on_settings_updated();
    return;
  }
  bridges_.downloader->get(*url, [this](const engine::HttpResponse& response) { on_remote_settings(response); });
}

void LibAdsV2::on_remote_settings(const engine::HttpResponse& response) {
  // A server error is no answer either: the next start asks again.
  if (!response.ok || response.status < 200 || response.status > 299) {
    log("Remote settings download error!");
    on_settings_updated();
    return;
  }
  // Stamped before the body is looked at: an answer that is no valid document still counts as an
  // update, and the next request waits its hours. The error branch above leaves the stamp alone.
  data_["last_update"] = now();
  saveData();
  std::optional<engine::Json> document = engine::parseJson(response.body);
  // A document is printed as a record; anything else only by its size, since a body that is
  // not JSON may be anything, binary bytes too.
  if (document) {
    logValue("Remote settings:", *document);
  } else {
    log("Remote settings: not a JSON document (" + std::to_string(response.body.size()) + " bytes)");
  }
  if (document && is_valid_settings(*document, store_, appId_)) {
    // Saved before parse_settings remaps and removes entries, so the file keeps what those steps
    // take out. Reading it back through load_settings makes this run use the same document as the
    // next start.
    if (context_.persistence.saveTable(*document, kSettingsFile)) {
      load_settings();
    } else {
      settings_ = std::move(*document);  // kept for this run although it could not be cached
      settingsRemapped_ = false;
    }
    log("Settings updated!");
  } else {
    log("No updated settings!");
  }
  on_settings_updated();
}

// Applies settings_, whichever way it was obtained. An invalid document ends here: no road map is
// built, no init event is sent, and can_serve_ads_ stays empty.
void LibAdsV2::on_settings_updated() {
  if (!is_valid_settings(settings_, store_, appId_)) return;
  // Any positive number is held as it is: a double holds every finite number a document can
  // carry, and a fraction of a second keeps the spacing on.
  const std::optional<double> tba = numericField(settings_, "tba");
  // A "tba" of "0.5" sets half a second; zero, a negative number or unreadable text brings the
  // default back.
  if (tba && *tba > 0) {
    MIN_TIME_BETWEEN_ADS_ = *tba;
    log("Setting MIN_TIME_BETWEEN_ADS to: " + numberText(MIN_TIME_BETWEEN_ADS_));
  } else {
    MIN_TIME_BETWEEN_ADS_ = DEFAULT_MIN_TIME_BETWEEN_ADS;
    log("Setting MIN_TIME_BETWEEN_ADS to default: " + numberText(MIN_TIME_BETWEEN_ADS_));
  }
  // Comes before the steps below, which read the road map and the provider records it builds.
  parse_settings();
  logValue("road_map:", roadMapRecord());
  // Listeners are in place before init_providers, so a result sent from inside a provider's init
  // is not lost.
  registerResultListeners();
  if (roadMap_.contains(kBanner)) {
    show_banner_border(true);
    show_zobrik_banner(true);
  }
  if (adsOn()) init_providers();
  // Starts as an empty map; a format is marked as servable when its preload timer fires.
  can_serve_ads_.emplace();
  for (const std::string& format : kFormats) set_preload_timer(format, PRELOAD_TIMES_[format]);
  dispatchInit("initialized");
}

// Runs again after each restart, so the old listeners are removed first; otherwise one result
// would be handled twice. Formats without a road map get no listener.
void LibAdsV2::registerResultListeners() {
  engine::Events& events = context_.engine.events();
  for (const auto& [name, id] : resultListeners_) events.removeListener(id);
  resultListeners_.clear();
  auto listen = [&](const std::string& name, auto handler) {
    // The handler is captured by value because the listener outlives this call.
    resultListeners_[name] = events.addListener(name, [this, handler](const engine::Json& event) { (this->*handler)(event); });
  };
  if (roadMap_.contains(kBanner)) {
    listen("banner_event", &LibAdsV2::on_banner_event);
  }
  if (roadMap_.contains(kInterstitial)) listen("interstitial_event", &LibAdsV2::on_interstitial_event);
  if (roadMap_.contains(kVideo)) listen("video_event", &LibAdsV2::on_video_event);
  if (roadMap_.contains(kPanel)) listen("panel_event", &LibAdsV2::on_panel_event);
  resultListeners_["ads_response"] =
      events.addListener("ads_response", [this](const engine::Json& event) { logValue("-- ADS RESPONSE EVENT", event); });
}

// A null library, one without an Init operation, or parameters that are no object end in the log
// line; the other providers are still started.
void LibAdsV2::init_providers() {
  for (auto& [key, record] : providers_data_) {
    if (record.initialized) {
      log("provider already initialized: " + key);
    } else if (record.lib && record.lib->offers(ProviderOp::Init) && record.init_params.is_object()) {
      record.lib->init(record.init_params);
      // Marks that init was called, not that the provider reported success.
      record.initialized = true;
      log("initializing provider: " + key);
    } else {
      log("provider initialization failed: " + key);
    }
  }
}

void LibAdsV2::on_system_event(engine::SystemEvent event) {
  const std::string type = engine::systemEventName(event);
  log("system event: " + type);
  const engine::Json payload{{"name", "system"}, {"type", type}};
  // Providers hear of the event before the switch: a resume may restart the manager, and
  // parse_settings then clears the very map this loop walks.
  for (auto& [key, record] : providers_data_) {
    if (record.lib && record.lib->offers(ProviderOp::OnSystemEvent)) record.lib->onSystemEvent(payload);
  }
  switch (event) {
    case engine::SystemEvent::ApplicationExit: cancel_timers(); break;
    case engine::SystemEvent::ApplicationSuspend: lastSuspended_ = now(); break;
    case engine::SystemEvent::ApplicationResume:
      // The pause must be longer than MAX_SUSPEND_TIME_; one of exactly that length does not
      // restart. With no suspend time known, 0 is used and the whole clock value counts as the
      // pause.
      if (adsOn() && now() - lastSuspended_.value_or(0) > MAX_SUSPEND_TIME_) restartAfterSuspend();
      break;
    case engine::SystemEvent::ApplicationStart: break;
  }
}

void LibAdsV2::restartAfterSuspend() {
  log("Too long in suspend - REINIT LIB_ADS_V2");
  cancel_timers();
  hide_banner({.destroy = true, .keepState = true});
  hide_panel(true);
  // Without this, init() would take the manager for running and return.
  initialized_ = false;
  init();
}

}  // namespace lib_ads
