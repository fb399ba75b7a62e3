// Where the maker's servers are: the ads server, the house-ads server, the consent server and
// the web server of the cross-promotion. Each address is the settings' `network_mode`
// ("https://" or "http://"), the server's host and the endpoint's path.
//
// The hosts are settings (`ads_server_host`, `house_ads_server_host`, `consent_server_host`,
// `web_server_host`, each "host[:port]/" with an optional leading path). The program names no
// host of its own: a build names its real servers in the resource file kMakerServersFile,
// which is shipped with every host empty. A run given `--server URL` sends every request to
// that one server: start-up then sets `network_mode` to the URL's scheme and every host to the
// rest of it.
//
// With no host for a server, its addresses name no host at all ("https:///path"), and the
// engine's HTTP fails such a request at once, without a name lookup: the game plays on
// offline, and nothing the app sends can reach a stranger's domain.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/files.h"
#include "engine/json_fwd.h"

namespace app {

enum class MakerServer { Ads, HouseAds, Consent, Web };

// The settings keys of the hosts.
inline constexpr std::string_view kAdsServerHostKey = "ads_server_host";
inline constexpr std::string_view kHouseAdsServerHostKey = "house_ads_server_host";
inline constexpr std::string_view kConsentServerHostKey = "consent_server_host";
inline constexpr std::string_view kWebServerHostKey = "web_server_host";

// The name the maker's catalogues give the web server in their picture addresses. It is only
// ever replaced by the web host the app is pointed at, never looked up.
inline constexpr std::string_view kCatalogueWebHost = "www.frostella.app/";

// Relative to the resource folder: a JSON object with the four host keys.
inline constexpr std::string_view kMakerServersFile = "config/maker_servers.json";

// The hosts of a build, each "" (no server) unless kMakerServersFile names one.
struct MakerServerHosts {
  std::string ads;
  std::string houseAds;
  std::string consent;
  std::string web;

  bool any() const { return !ads.empty() || !houseAds.empty() || !consent.empty() || !web.empty(); }
  bool operator==(const MakerServerHosts&) const = default;
};

// Reads kMakerServersFile from the resource folder. A missing or malformed file, or a host
// that is not a text or not a plain host ("host[:port]/[path/]"), leaves that server unset,
// with a warning; nothing throws.
MakerServerHosts loadMakerServerHosts(const engine::Files& files);

// Writes the four host keys into the settings.
void setMakerServerHosts(engine::Json& settings, const MakerServerHosts& hosts);

// The full address of `path` (for example "ads/get_settings_v3.php") on `server`, without
// a query. A missing or non-text `network_mode` reads as "https://"; a missing, empty or
// non-text host gives an address without a host, which is never sent.
std::string makerUrl(const engine::Json& settings, MakerServer server, std::string_view path);

// The hosts the settings name for the four servers ("host[:port]/"), empty ones left out: the
// only servers a run connects to.
std::vector<std::string> makerServerHosts(const engine::Json& settings);

// Whether the settings name a host for `server`.
bool hasMakerServer(const engine::Json& settings, MakerServer server);

// The settings overrides that point every maker server at `url` ("https://127.0.0.1:8443"):
// "network_mode=https://" and each host key; empty when `url` is not an http or https URL.
std::vector<std::string> serverOverrides(std::string_view url);

}  // namespace app
