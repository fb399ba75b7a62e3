#include "lib_ads/house/house_ads.h"

#include "app/context.h"
#include "app/log.h"
#include "app/maker_servers.h"
#include "app/record.h"
#include "lib_ads/house/cipher.h"
#include "lib_ads/house/requests.h"
#include "lib_ads/house/template_layout.h"
#include "lib_ads/panel_column.h"

namespace house {

using engine::HttpResponse;
using engine::Json;

namespace {

constexpr std::string_view kLogTag = "LIB_ADS_ZOBRIK";
constexpr const char* kProviderEvent = "ZobrikAdsEvent";
constexpr const char* kCacheDirectory = "xpcache";
// Used only when the settings record lacks its key.
constexpr const char* kZeroUuid = "00000000-0000-0000-0000-000000000000";

// The manager event and analytics action for each status of the controller.
struct Translation {
  const char* status;
  const char* action;           // null: no manager event
  // When empty, the manager event carries no "success" field at all.
  std::optional<bool> success;
  const char* analytics;
};
constexpr Translation kTranslations[] = {
    {"loaded", "preload", true, "interstitial_loaded"},
    {"noads", "preload", false, "interstitial_noads"},
    {"displayed", "displayed", std::nullopt, "interstitial_displayed"},
    {"clicked", "clicked", std::nullopt, "interstitial_clicked"},
    {"closed", "closed", std::nullopt, "interstitial_closed"},
};

std::vector<StorePrefix> storePrefixes(const Json& settings) {
  std::vector<StorePrefix> prefixes;
  const auto found = settings.find("house_ads_store_prefixes");
  if (found == settings.end() || !found->is_array()) return prefixes;
  for (const Json& pair : *found) {
    // Entries that are not a pair of strings are skipped one by one, so a malformed entry does not
    // cost the others.
    if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
      prefixes.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    }
  }
  return prefixes;
}

// The checks run from the outside in, each making the next one valid: the key is looked up only in
// an object, and the text read only from a string.
bool hasText(const Json& record, const char* key) {
  return record.is_object() && record.contains(key) && record[key].is_string() && !record[key].get<std::string>().empty();
}

}  // namespace

// adid_ has to be set first, because encryptWithId reads it for both of the identifiers that
// follow. An encryption that fails leaves its identifier empty instead of stopping the
// construction.
HouseAds::HouseAds(HouseEnvironment environment) : env_(std::move(environment)) {
  const Json& settings = env_.context.zobrik_settings;
  adid_ = env_.advertisingId && !env_.advertisingId->empty()
              ? *env_.advertisingId
              : app::textOr(settings, "house_ads_fallback_id", kZeroUuid);
  aaid_ = encryptWithId(adid_).value_or("");
  asku_ = encryptWithId(adid_ + app::textOr(settings, "sku", "")).value_or("");
  suffix_ = env_.context.metrics.suffix;
  // Dividing by the scale turns the screen size into layout units: a width of 1080 at scale 3
  // gives 360.
  const engine::Letterbox& box = env_.context.engine.letterbox();
  // Kept in double for the request, where the size is written with 14 digits.
  visibleW_ = box.screenWidth / box.scale;
  visibleH_ = box.screenHeight / box.scale;
  screen_ = {static_cast<float>(visibleW_), static_cast<float>(visibleH_)};
}

// Both callbacks capture `this`, so they are withdrawn before the object goes. interstitial_ is
// declared last and therefore destroyed first, while env_ and adid_, which its callbacks use,
// still exist.
HouseAds::~HouseAds() {
  env_.context.engine.events().removeListener(listener_);
  env_.context.engine.http().cancel(referrerRequest_);
}

std::optional<std::string> HouseAds::encryptWithId(const std::string& plain) const {
  return encryptToBase64(plain, adid_);
}

std::string HouseAds::endpoint() const {
  return app::makerUrl(env_.context.zobrik_settings, app::MakerServer::HouseAds, kEndpointPath);
}

void HouseAds::log(std::string_view message) const { env_.context.log.line(kLogTag, message); }

void HouseAds::analytics(std::string_view action) const {
  // Without a logger the action is dropped silently.
  if (env_.logAdEvent) env_.logAdEvent({{"category", std::string("ads_") + kProviderKey}, {"action", action}});
}

void HouseAds::postManagerEvent(const std::string& action, std::optional<bool> success, const Json& cause,
                                const Json& extra) {
  Json event = {{"name", "interstitial_event"}, {"provider", kProviderKey}, {"action", action}};
  if (success) event["success"] = *success;
  if (!cause.is_null()) event["_event"] = cause;
  // Written last, so a key in `extra` replaces a field of the same name set above.
  for (const auto& [key, value] : extra.items()) event[key] = value;
  env_.context.engine.events().post("interstitial_event", event);
}

void HouseAds::init(const Json& params) {
  log("init");
  Json event = {{"name", "lib_ads_event"}, {"action", "initialize"}, {"provider", kProviderKey}};
  if (initialized_) {
    event["info"] = "Already inititalized";
  } else {
    analytics("init");
    const engine::Files& files = env_.context.engine.files();
    const bool documents = !files.folders().documents.empty();
    if (documents && (!files.makeDirectory(kCacheDirectory) || !files.makeDirectory(kTemplateFolder))) {
      event["info"] = "Cache directory error";
    } else {
      // Without a documents folder nothing can be cached; loads then fail at their downloads.
      if (!documents) event["info"] = "Documents directory error";
      initialized_ = true;
      computeInstalledApps();
      env_.context.engine.events().removeListener(listener_);
      listener_ = env_.context.engine.events().addListener(kProviderEvent, [this](const Json& e) { on_adsRequest(e); });
      sendInstallReport();
    }
  }
  event["success"] = initialized_;
  event["ADID"] = adid_;
  event["AAID"] = aaid_;
  const Json pid = params.is_object() && params.contains("pid") ? params["pid"] : Json();
  event["AppId"] = pid.is_string() ? pid.get<std::string>() : pid.is_null() ? std::string() : pid.dump();
  env_.context.engine.events().post("lib_ads_event", event);
}

void HouseAds::computeInstalledApps() {
  // Cleared first, so that a missing package list leaves an empty text and not an earlier one.
  installedApps_.clear();
  const auto packages = env_.packages ? env_.packages() : std::nullopt;
  if (!packages) return;
  const InstalledApps apps = installedAppsText(*packages, storePrefixes(env_.context.zobrik_settings));
  if (apps.cut) log("to many installed apps");
  installedApps_ = apps.text;
}

void HouseAds::sendInstallReport() {
  const auto record = env_.context.utils.loadTable(kReferrerFile);
  // A missing file counts as not yet accepted, and the report is sent.
  if (record && app::isTrue(*record, "checked")) {
    log("referrer already checked");
    return;
  }
  const std::string url = endpoint() + "?ref=ref&asku=" + asku_;
  // The id is kept so that the destructor can cancel a request still under way.
  referrerRequest_ = env_.context.engine.http().get({.url = url}, [this](const HttpResponse& r) { onInstallReport(r); });
}

void HouseAds::onInstallReport(const HttpResponse& response) {
  referrerRequest_ = 0;
  if (!response.ok) {
    log("on_referrer_request error: " + response.error);
    return;
  }
  if (response.status != 200 && response.status != 304) {
    log("on_referrer_request status error: " + std::to_string(response.status));
    return;
  }
  const auto answer = engine::parseJson(response.body);
  if (!answer || !answer->is_object() || !app::isTrue(*answer, "success")) {
    log("on_referrer_request data error: " + app::bodyText(response.body));
    return;
  }
  env_.context.utils.saveTable({{"checked", true}}, kReferrerFile);
}

std::unique_ptr<InterstitialController> HouseAds::makeController(const std::string& appId) {
  const Json& settings = env_.context.zobrik_settings;
  const engine::DeviceInfo& device = env_.context.engine.native().device();
  // The request takes the size in double, while the setup below gets the float screen_. The API
  // level is filled in on Android only.
  RequestFacts facts{
      .endpoint = endpoint(),
      .orientation = app::textOr(settings, "orientation", "portrait"),
      .edition = app::textOr(settings, "targetPlatform", ""),
      .aaid = aaid_,
      .W = visibleW_,
      .H = visibleH_,
      .appId = appId,
      .suffix = suffix_,
      .appVersion = app::textOr(settings, "app_version", ""),
      .appVersionString = device.appVersion,
      .build = device.build,
      .apiLevel = device.platform == "android" ? std::optional<int>(device.apiLevel) : std::nullopt,
  };
  // The two callbacks capture `this`, so the controller must not outlive the provider; holding it
  // in interstitial_ ensures that.
  ControllerSetup setup{
      .app_id = appId,
      .request_url = baseRequestUrl(facts),
      .installed_apps = installedApps_,
      .scheme = app::textOr(settings, "network_mode", "https://"),
      .suffix = suffix_,
      .screen = screen_,
      .clickAsku = [this](const std::string& sku) { return encryptWithId(adid_ + sku); },
      .log = [this](std::string_view message) { log(message); },
  };
  return std::make_unique<InterstitialController>(env_.context, std::move(setup));
}

void HouseAds::load_interstitial(const Json& hook) {
  log("load_interstitial");
  if (!initialized_) {
    postManagerEvent("preload", false, nullptr, {{"info", "not initialized"}});
    return;
  }
  // The house-ads server has no creative for an empty id; the load is answered at once so
  // that the manager's walk moves on.
  if (!hasText(hook, "pid")) {
    postManagerEvent("preload", false, nullptr, {{"info", "no id"}});
    return;
  }
  analytics("interstitial_load");
  if (!interstitial_) interstitial_ = makeController(hook["pid"].get<std::string>());
  if (interstitial_->is_ready()) {
    postManagerEvent("preload", true, nullptr, {{"info", "already loaded"}});
    return;
  }
  interstitial_->load_creative(hook);
}

void HouseAds::show_interstitial(const Json& /*hook*/) {
  log("show_interstitial");
  // With nothing ready the call ends here, and neither an event nor an analytics action follows.
  if (!interstitial_ || !interstitial_->is_ready()) return;
  analytics("interstitial_show");
  interstitial_->show_creative();
}

// Asking has a side effect: each call also posts an "is_loaded" event with the answer as its
// "success".
bool HouseAds::is_interstitial_loaded() {
  const bool ready = interstitial_ && interstitial_->is_ready();
  postManagerEvent("is_loaded", ready, nullptr);
  return ready;
}

void HouseAds::on_adsRequest(const Json& event) {
  env_.context.utils.print_r(event, "ZOBRIK ADS EVENT:");
  // Name, provider and type must all match; a missing field reads as "" and fails the test.
  if (app::textOr(event, "name", "") != kProviderEvent || app::textOr(event, "provider", "") != kProviderKey ||
      app::textOr(event, "type", "") != "interstitial") {
    return;
  }
  const std::string status = app::textOr(event, "status", "");
  for (const Translation& t : kTranslations) {
    // A status that is not in the table matches no row, so it posts nothing.
    if (status != t.status) continue;
    Json extra = Json::object();
    // Only "noads" passes its "info" on as a field of the manager event; for the other statuses it
    // can be found inside "_event", which holds the whole original.
    if (status == "noads" && event.contains("info")) extra["info"] = event["info"];
    postManagerEvent(t.action, t.success, event, extra);
    analytics(t.analytics);
  }
}

void HouseAds::onSystemEvent(const Json& event) { log(app::textOr(event, "type", "")); }

// The hook the panel's buttons use: the app's id on the house-ads server, the one the
// controller was made with once there is a controller.
Json HouseAds::panelHook() const {
  return {{"pid", interstitial_ ? interstitial_->app_id : app::textOr(env_.context.zobrik_settings, "more_games_app_id", "")}};
}

engine::GroupPtr HouseAds::test(float x, float y) {
  lib_ads::PanelGroups groups{
      {{"Init", [this] { init(panelHook()); }}},
      {{"Load interstitial", [this] { load_interstitial(panelHook()); }},
       {"Show interstitial", [this] { show_interstitial(panelHook()); }},
       {"Interstitial Ready",
        [this] { log(std::string("is_interstitial_loaded: ") + (is_interstitial_loaded() ? "true" : "false")); }}},
  };
  return lib_ads::panelColumn(env_.context.engine.graphics(), groups, x, y);
}

}  // namespace house
