// Where the maker's servers are: the ads server, the house-ads server, the consent server and
// the web server of the cross-promotion. Each address is the settings' `network_mode`
// ("https://" or "http://"), the server's host and the endpoint's path.
//
// The hosts are settings (`ads_server_host`, `house_ads_server_host`, `consent_server_host`,
// `web_server_host`, each "host[:port]/" with an optional leading path). A run given
// `--server URL` sends every request to that one server: start-up then sets `network_mode`
// to the URL's scheme and every host to the rest of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"

namespace app {

enum class MakerServer { Ads, HouseAds, Consent, Web };

// The settings keys of the hosts and their built-in values.
inline constexpr std::string_view kAdsServerHostKey = "ads_server_host";
inline constexpr std::string_view kHouseAdsServerHostKey = "house_ads_server_host";
inline constexpr std::string_view kConsentServerHostKey = "consent_server_host";
inline constexpr std::string_view kWebServerHostKey = "web_server_host";
inline constexpr std::string_view kDefaultAdsServerHost = "ads.frostella.app/";
inline constexpr std::string_view kDefaultHouseAdsServerHost = "xp.frostella.app/";
inline constexpr std::string_view kDefaultConsentServerHost = "consent.frostella.app/";
inline constexpr std::string_view kDefaultWebServerHost = "www.frostella.app/";

// The full address of `path` (for example "ads/get_settings_v3.php") on `server`, without
// a query. A missing or non-text `network_mode` or host key reads as its built-in value.
std::string makerUrl(const engine::Json& settings, MakerServer server, std::string_view path);

// The settings overrides that point every maker server at `url` ("https://127.0.0.1:8443"):
// "network_mode=https://" and each host key; empty when `url` is not an http or https URL.
std::vector<std::string> serverOverrides(std::string_view url);

}  // namespace app
