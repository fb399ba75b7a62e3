#include "app/settings.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/maker_servers.h"
#include "engine/json.h"
#include "engine/log.h"

namespace app {

using engine::Json;

namespace {

constexpr const char* kAppVersion = "1.37";
constexpr const char* kAppName = "Frostella";
constexpr const char* kSessionDataFile = "session.dat";

constexpr std::string_view kAmazon = "amazon";
constexpr std::string_view kPlay = "play";
constexpr std::string_view kItunes = "itunes";
constexpr std::string_view kWindows = "windows";

constexpr const char* kSecureScheme = "https://";
constexpr const char* kPlainScheme = "http://";
// Android 4.4 (API level 19) has no TLS 1.2 by default, so it reaches the maker's servers over
// plain HTTP.
constexpr int kPlainHttpApiLevel = 19;

constexpr int kRateAfterDays = 1;
constexpr int kRateAfterFirstRun = 600;
constexpr int kRateAfterFirstRunAdsFreeItunes = 3600;
// The banner band the iOS edition keeps free at the top of the canvas, in points.
constexpr int kItunesAdsOffset = 50;

constexpr const char* kHouseAdsFallbackId = "00000000-0000-0000-0000-000000000000";

constexpr const char* kAdsAppId = "frostella";
constexpr const char* kAdsFreeAppId = "frostella_ads_free";

constexpr const char* kGallerySaveMessage = "Image of your Ice Cream was saved to Photo library.";
constexpr const char* kRateDialogTitle = "Rate Frostella";
constexpr const char* kRateDialogMessage =
    "If you enjoy using Frostella, would you mind taking a moment to rate it? It wouldn't take "
    "more than a minute. Thanks for your support!";

bool isTrue(const Json& record, const char* key) {
  const auto found = record.find(key);
  return found != record.end() && found->is_boolean() && found->get<bool>();
}

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The edition itself, whether it shows ads, and the flags that follow from it.
void setEditionBasics(Json& settings, const SettingsOptions& options) {
  const std::string& edition = options.edition;
  settings["app_version"] = kAppVersion;
  settings["targetPlatform"] = edition;
  settings["debug"] = options.debug;
  if (edition == kAmazon) settings["showAds"] = false;
  if (edition == kPlay || edition == kItunes) settings["showAds"] = true;
  settings["child_directed"] = true;
  settings["dff"] = false;
  settings["ads_free"] = !isTrue(settings, "showAds");
  settings["dff_interstitials"] = edition == kPlay;
  settings["ads_test_mode"] = options.debug;
  settings["orientation"] = "portrait";
}

// Outside "play" analytics follow showAds, and stay absent when it is absent.
void setAnalytics(Json& settings, const std::string& edition) {
  if (edition == kPlay) {
    settings["google_analytics"] = false;
    settings["google_firebase"] = true;
    return;
  }
  const auto showAds = settings.find("showAds");
  if (showAds != settings.end()) settings["google_analytics"] = *showAds;
}

void setNetworkMode(Json& settings, const SettingsOptions& options) {
  const bool plainHttp =
      lowerCase(options.platform) == "android" && options.apiLevel == kPlainHttpApiLevel;
  settings["network_mode"] = plainHttp ? kPlainScheme : kSecureScheme;
}


void setRateDefaults(Json& settings) {
  settings["rateDialog"] = true;
  settings["rate_after_days"] = kRateAfterDays;
  settings["rate_after_first_run"] = kRateAfterFirstRun;
}

// The ads placement per edition. Editions without a branch here ("windows", "velmora", any
// other) get none of these keys.
void setEditionAds(Json& settings, const std::string& edition) {
  if (edition == kAmazon || edition == kPlay) {
    settings["ads_provider_mode"] = "config";
    settings["ads_offset"] = 0;
    settings["banners_disabled"] = true;
    if (edition == kPlay) settings["crosspromo_version"] = "v2";
  } else if (edition == kItunes) {
    settings["ads_provider_mode"] = "config";
    settings["ads_offset"] = kItunesAdsOffset;
    settings["banners_disabled"] = false;
    if (isTrue(settings, "ads_free")) {
      settings["parental_gate"] = true;
      settings["rate_after_first_run"] = kRateAfterFirstRunAdsFreeItunes;
    }
  }
}

// Runs after setEditionAds, so an ads-free "amazon" loses the provider mode it was given there.
void applyAdsFree(Json& settings) {
  if (!isTrue(settings, "ads_free")) return;
  settings.erase("ads_provider_mode");
  settings["ads_offset"] = 0;
}

// "windows" takes the ads variant although it leaves showAds absent.
void setStoreIdentity(Json& settings, const std::string& edition, const StoreIdentity& identity) {
  const bool adsVariant = isTrue(settings, "showAds") || edition == kWindows;
  const StoreVariant& variant = adsVariant ? identity.ads : identity.adsFree;
  settings["more_games_app_id"] = adsVariant ? kAdsAppId : kAdsFreeAppId;
  settings["sku"] = variant.sku;
  settings["AmazonURL"] = variant.AmazonURL;
  settings["AndroidURL"] = variant.AndroidURL;
  settings["IOSURL"] = variant.IOSURL;
  settings["WindowsReviewURL"] = identity.WindowsReviewURL;
}

void setMessages(Json& settings) {
  settings["gallery_save_message"] = kGallerySaveMessage;
  settings["rate_dialog_title"] = kRateDialogTitle;
  settings["rate_dialog_message"] = kRateDialogMessage;
}

// The house ads' configuration. The fallback id stands in for the advertising id (and so is the
// cipher's password) while the device has none; the server knows it as "no id". The store-id
// prefixes of the maker's apps are sent in the installed-apps text by their short codes.
void setHouseAds(Json& settings) {
  settings["house_ads_fallback_id"] = kHouseAdsFallbackId;
  settings["house_ads_store_prefixes"] = Json::array({Json::array({"com.zobrik.", "z."}),
                                                     Json::array({"com.zobrikgames.", "g."})});
}

// The review page is one of the store pages setStoreIdentity chose; an edition not named
// here (such as the partner edition) gets neither a review page nor a tracking id.
void setReviewAndTracking(Json& settings, const std::string& edition,
                          const StoreIdentity& identity) {
  const char* reviewKey = nullptr;
  if (edition == kAmazon) reviewKey = "AmazonURL";
  if (edition == kPlay) reviewKey = "AndroidURL";
  if (edition == kItunes) reviewKey = "IOSURL";
  if (edition == kWindows) reviewKey = "WindowsReviewURL";
  if (reviewKey != nullptr) {
    Json review = settings.at(reviewKey);
    settings["ReviewURL"] = std::move(review);
  }

  if (edition == kAmazon || edition == kPlay || edition == kItunes) {
    settings["gaId"] = identity.gaId;
  } else if (edition == kWindows) {
    settings["gaId"] = "";
  }
}

void readMember(const Json& document, const char* key, std::string& value) {
  const auto found = document.find(key);
  if (found == document.end()) return;
  if (found->is_string()) {
    value = found->get<std::string>();
    return;
  }
  engine::warn(std::string(kStoreIdentityFile) + ": \"" + key +
               "\" is not a text; using the built-in value");
}

void readVariant(const Json& document, const char* key, StoreVariant& variant) {
  const auto found = document.find(key);
  if (found == document.end()) return;
  if (!found->is_object()) {
    engine::warn(std::string(kStoreIdentityFile) + ": \"" + key +
                 "\" is not an object; using the built-in values");
    return;
  }
  readMember(*found, "sku", variant.sku);
  readMember(*found, "AmazonURL", variant.AmazonURL);
  readMember(*found, "AndroidURL", variant.AndroidURL);
  readMember(*found, "IOSURL", variant.IOSURL);
}

}  // namespace

StoreIdentity loadStoreIdentity(const engine::Files& files) {
  StoreIdentity identity;
  const auto text = files.read(kStoreIdentityFile, engine::Folder::Resources);
  if (!text) {
    engine::warn(std::string(kStoreIdentityFile) + " is missing; using the built-in values");
    return identity;
  }
  const auto document = engine::parseJson(*text);
  if (!document || !document->is_object()) {
    engine::warn(std::string(kStoreIdentityFile) +
                 " is not a JSON object; using the built-in values");
    return identity;
  }
  readVariant(*document, "ads", identity.ads);
  readVariant(*document, "ads_free", identity.adsFree);
  readMember(*document, "WindowsReviewURL", identity.WindowsReviewURL);
  readMember(*document, "gaId", identity.gaId);
  return identity;
}

// In this order: later rules read what earlier ones set (ads_free, the chosen store pages).
Json buildSettings(const SettingsOptions& options) {
  Json settings = Json::object();
  setEditionBasics(settings, options);
  setAnalytics(settings, options.edition);
  setNetworkMode(settings, options);
  // The build's maker servers (none by default); `--server` points all of them at one server.
  setMakerServerHosts(settings, options.servers);
  setRateDefaults(settings);
  setEditionAds(settings, options.edition);
  applyAdsFree(settings);
  settings["session_data_file"] = kSessionDataFile;
  settings["appName"] = kAppName;
  setStoreIdentity(settings, options.edition, options.identity);
  setMessages(settings);
  setReviewAndTracking(settings, options.edition, options.identity);
  setHouseAds(settings);
  return settings;
}

std::vector<std::string> applyOverrides(Json& settings,
                                        const std::vector<std::string>& keyEqualsValue) {
  std::vector<std::string> refused;
  for (const std::string& item : keyEqualsValue) {
    const auto equals = item.find('=');
    if (equals == std::string::npos || equals == 0) {
      refused.push_back(item);
      continue;
    }
    const std::string key = item.substr(0, equals);
    const std::string text = item.substr(equals + 1);
    auto value = engine::parseJson(text);
    if (!value) {
      settings[key] = text;
    } else if (value->is_null()) {
      settings.erase(key);
    } else {
      settings[key] = std::move(*value);
    }
  }
  return refused;
}

}  // namespace app
