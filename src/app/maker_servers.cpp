/*
 * Builds the maker's addresses from settings, and turns one server URL into the settings that
 * redirect them all. Both directions walk the same table, which ties each server to its host key
 * and built-in host. The overrides are only KEY=VALUE texts: makerUrl sees them once they have
 * been put into the settings it is given.
 */
#include "app/maker_servers.h"

#include <algorithm>
#include <cctype>

namespace app {

namespace {

constexpr std::string_view kSecureScheme = "https://";
constexpr std::string_view kPlainScheme = "http://";

struct ServerHost {
  MakerServer server;
  std::string_view key;
  std::string_view builtIn;
};

// Each MakerServer value needs a row here, because makerUrl starts from the first row and keeps it
// when no row matches.
constexpr ServerHost kHosts[] = {
    {MakerServer::Ads, kAdsServerHostKey, kDefaultAdsServerHost},
    {MakerServer::HouseAds, kHouseAdsServerHostKey, kDefaultHouseAdsServerHost},
    {MakerServer::Consent, kConsentServerHostKey, kDefaultConsentServerHost},
    {MakerServer::Web, kWebServerHostKey, kDefaultWebServerHost},
};

std::string textOr(const engine::Json& settings, std::string_view key, std::string_view fallback) {
  const auto found = settings.find(std::string(key));
  if (found == settings.end() || !found->is_string()) return std::string(fallback);
  return found->get<std::string>();
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // The casts matter: std::tolower is undefined for a negative char, which a non-ASCII
           // byte can be.
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// A host, with an optional port and leading path: no blanks, query, fragment or user part.
bool plausibleHost(std::string_view rest) {
  if (rest.empty() || rest.front() == '/') return false;
  return std::none_of(rest.begin(), rest.end(), [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c)) ||
           c == '?' || c == '#' || c == '@' || c == '\\';
  });
}

}  // namespace

std::string makerUrl(const engine::Json& settings, MakerServer server, std::string_view path) {
  const ServerHost* host = &kHosts[0];
  for (const ServerHost& h : kHosts) {
    if (h.server == server) host = &h;
  }
  // Nothing is put between the parts, so the host setting must end in "/" and the path must not
  // begin with one.
  return textOr(settings, "network_mode", kSecureScheme) + textOr(settings, host->key, host->builtIn) +
         std::string(path);
}

std::vector<std::string> serverOverrides(std::string_view url) {
  std::string_view scheme;
  if (startsWithNoCase(url, kSecureScheme)) scheme = kSecureScheme;
  else if (startsWithNoCase(url, kPlainScheme)) scheme = kPlainScheme;
  else return {};
  std::string rest(url.substr(scheme.size()));
  if (!plausibleHost(rest)) return {};
  if (rest.back() != '/') rest += '/';
  std::vector<std::string> overrides{"network_mode=" + std::string(scheme)};
  for (const ServerHost& h : kHosts) overrides.push_back(std::string(h.key) + "=" + rest);
  return overrides;
}

}  // namespace app
