/*
 * Encodes addresses for sending and reduces them to a "host:port" form by which servers are
 * compared. authorityOf() does the splitting and serverOf() the normalising; ServerList stores its
 * entries through serverOf() and refusal() puts the requested address through it too, so both
 * sides of the comparison are spelled alike.
 */
#include "engine/http_address.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/http.h"

namespace engine {

std::string lowerCase(std::string text) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // a plain char past ASCII can have.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string sendableUrl(std::string_view url) {
  constexpr std::string_view kLeftOut = "\"<>\\^`{|}";
  constexpr const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(url.size());
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || kLeftOut.find(c) != std::string_view::npos) {
      out += '%';
      // High four bits first, then the low four: a blank, 0x20, becomes "%20". The unsigned byte
      // keeps both indices within 0 to 15.
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

bool namesAHost(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return true;  // not an address at all: libcurl says so
  std::string_view authority = url.substr(scheme + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  return !authority.empty() && authority.front() != ':';
}

namespace {

struct Authority {
  std::string scheme;  // lower case
  std::string user;    // what stands before "@", when anything does
  bool hasUser = false;
  std::string host;    // lower case; an IPv6 address keeps its brackets
  std::string port;    // as given; empty when none
};

std::optional<Authority> authorityOf(std::string_view url) {
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  Authority a;
  a.scheme = lowerCase(std::string(url.substr(0, schemeEnd)));
  std::string_view rest = url.substr(schemeEnd + 3);
  // A backslash ends the authority as a slash does, which is how browsers read http and https
  // addresses.
  rest = rest.substr(0, rest.find_first_of("/?#\\"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) {
    a.hasUser = true;
    a.user = std::string(rest.substr(0, at));
    rest.remove_prefix(at + 1);
  }
  std::string_view host = rest, port;
  // An IPv6 address contains colons itself, so its port is looked for only behind the bracket:
  // "[::1]:8080" gives the host "[::1]" and the port "8080".
  if (rest.starts_with('[')) {
    const auto close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = rest.substr(0, close + 1);
    if (close + 1 < rest.size()) {
      if (rest[close + 1] != ':') return std::nullopt;
      port = rest.substr(close + 2);
    }
  } else if (const auto colon = rest.rfind(':'); colon != std::string_view::npos) {
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
  }
  a.host = lowerCase(std::string(host));
  a.port = std::string(port);
  // A trailing dot names the same host to a resolver; compare without it.
  if (!a.host.empty() && a.host.back() == '.') a.host.pop_back();
  return a;
}

std::string defaultPort(const std::string& scheme) {
  if (scheme == "https") return "443";
  if (scheme == "http") return "80";
  return "";
}

}  // namespace

std::string serverOf(std::string_view url) {
  const auto a = authorityOf(url);
  if (!a || a->host.empty()) return "";
  std::string port = a->port.empty() ? defaultPort(a->scheme) : a->port;
  // Still empty here means a scheme without a default port. Such an address, or one whose port is
  // not all digits, has no server form.
  if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos) return "";
  // "0443" and "443" are one port.
  port.erase(0, std::min(port.find_first_not_of('0'), port.size() - 1));
  return a->host + ":" + port;
}

ServerList::ServerList(const std::vector<std::string>& servers) {
  for (const std::string& entry : servers) {
    if (entry.empty()) continue;
    const std::string plain = entry.substr(0, entry.find('/'));
    if (plain.empty()) continue;
    const auto a = authorityOf("x://" + plain);
    if (!a || a->host.empty()) continue;
    if (a->port.empty()) {
      servers_.push_back(serverOf("http://" + plain));
      servers_.push_back(serverOf("https://" + plain));
    } else {
      // The scheme does not matter here, since the entry's own port overrides the default.
      servers_.push_back(serverOf("https://" + plain));
    }
  }
  // serverOf() returns an empty string for an entry with an unusable port such as "host:abc";
  // those are dropped.
  std::erase(servers_, std::string());
}

std::string ServerList::refusal(std::string_view url) const {
  const auto a = authorityOf(url);
  if (!a) return "";  // not an address: libcurl says so
  // Tested before the list, so a user part is refused even when the host is a configured one.
  if (a->hasUser) return "refused an address with a user part (host " + a->host + "); not sent";
  const std::string server = serverOf(url);
  if (server.empty()) return "";  // no host or no usable port: refused elsewhere
  // Whole strings must match, port included: an entry "example.com:443" covers neither
  // "example.com:80" nor "a.example.com:443".
  if (std::find(servers_.begin(), servers_.end(), server) != servers_.end()) return "";
  return "refused a connection to " + server + ": not a configured server";
}

std::string queryValue(std::string_view text) {
  constexpr const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // "%" is encoded too, so a text must pass through here once only: "a&b" becomes "a%26b", and a
    // second pass would make it "a%2526b".
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

}  // namespace engine
