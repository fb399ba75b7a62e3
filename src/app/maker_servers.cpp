/*
 * Carries the server hosts from a JSON resource into the settings and builds request addresses
 * from there. The table kHosts ties each enum value to its settings key and struct field, and
 * loops over it load, store, list and override the hosts. loadMakerServerHosts only fills a
 * struct; setMakerServerHosts must copy that into the settings before makerUrl, hasMakerServer or
 * makerServerHosts can see it. serverOverrides changes no settings itself: it returns KEY=VALUE
 * texts.
 */
#include "app/maker_servers.h"

#include <algorithm>
#include <cctype>

#include "engine/json.h"
#include "engine/log.h"

namespace app {

namespace {

constexpr std::string_view kSecureScheme = "https://";
constexpr std::string_view kPlainScheme = "http://";

struct ServerHost {
  MakerServer server;
  std::string_view key;
  // A pointer to member, so that one loop can reach the matching field of any MakerServerHosts as
  // `hosts.*h.host`.
  std::string MakerServerHosts::*host;
};

const ServerHost kHosts[] = {
    {MakerServer::Ads, kAdsServerHostKey, &MakerServerHosts::ads},
    {MakerServer::HouseAds, kHouseAdsServerHostKey, &MakerServerHosts::houseAds},
    {MakerServer::Consent, kConsentServerHostKey, &MakerServerHosts::consent},
    {MakerServer::Web, kWebServerHostKey, &MakerServerHosts::web},
};

const ServerHost& hostOf(MakerServer server) {
  for (const ServerHost& h : kHosts) {
    if (h.server == server) return h;
  }
  // Reached only by a value without a row in kHosts, which would then use the ads host: a new
  // MakerServer needs its row.
  return kHosts[0];
}

std::string textOr(const engine::Json& settings, std::string_view key, std::string_view fallback) {
  const auto found = settings.find(std::string(key));
  if (found == settings.end() || !found->is_string()) return std::string(fallback);
  return found->get<std::string>();
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  // The length test comes first because std::equal reads prefix.size() characters of `text`
  // unchecked.
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// A host, with an optional port and leading path: no scheme, blanks, query, fragment or user part.
bool plausibleHost(std::string_view rest) {
  if (rest.empty() || rest.front() == '/' || rest.find("://") != std::string_view::npos) return false;
  return std::none_of(rest.begin(), rest.end(), [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c)) ||
           c == '?' || c == '#' || c == '@' || c == '\\';
  });
}

}  // namespace

MakerServerHosts loadMakerServerHosts(const engine::Files& files) {
  MakerServerHosts hosts;
  const std::string file(kMakerServersFile);
  const auto text = files.read(kMakerServersFile, engine::Folder::Resources);
  if (!text) return hosts;  // a build without servers of its own: every request fails at once
  const auto document = engine::parseJson(*text);
  if (!document || !document->is_object()) {
    engine::warn(file + " is not a JSON object; no maker server is configured");
    return hosts;
  }
  for (const ServerHost& h : kHosts) {
    const auto found = document->find(std::string(h.key));
    if (found == document->end()) continue;
    // An empty text is accepted without a warning: it means that no server is configured.
    if (!found->is_string() || (!found->get<std::string>().empty() && !plausibleHost(found->get<std::string>()))) {
      engine::warn(file + ": \"" + std::string(h.key) + "\" is not a host (\"host[:port]/\"); that server is left unset");
      continue;
    }
    std::string host = found->get<std::string>();
    // makerUrl joins host and path with nothing between them, so "localhost:8080" is kept as
    // "localhost:8080/".
    if (!host.empty() && host.back() != '/') host += '/';
    hosts.*h.host = std::move(host);
  }
  return hosts;
}

void setMakerServerHosts(engine::Json& settings, const MakerServerHosts& hosts) {
  // Empty hosts are written too, replacing whatever value the key had.
  for (const ServerHost& h : kHosts) settings[std::string(h.key)] = hosts.*h.host;
}

std::vector<std::string> makerServerHosts(const engine::Json& settings) {
  std::vector<std::string> hosts;
  for (const ServerHost& h : kHosts) {
    // Equal hosts are not merged: after a `--server` override the same one is listed four times.
    if (std::string host = textOr(settings, h.key, ""); !host.empty()) hosts.push_back(std::move(host));
  }
  return hosts;
}

bool hasMakerServer(const engine::Json& settings, MakerServer server) {
  return !textOr(settings, hostOf(server).key, "").empty();
}

std::string makerUrl(const engine::Json& settings, MakerServer server, std::string_view path) {
  const std::string host = textOr(settings, hostOf(server).key, "");
  // No host: "https:///path", which names no server and is refused before any lookup.
  return textOr(settings, "network_mode", kSecureScheme) + (host.empty() ? "/" : host) + std::string(path);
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
