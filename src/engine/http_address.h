// What both HTTP implementations (libcurl on the desktop, fetch() in the browser) do alike to an
// address before it is sent. queryValue(), the encoder for values put into a query, is declared
// in http.h beside the requests it serves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// ASCII letters made lower case (header names, schemes).
std::string lowerCase(std::string text);

// The address with the bytes that may not stand in a URL (blanks, control bytes, bytes past
// ASCII and the few characters URLs leave out) percent-encoded, so that a value put into a
// query as plain text (a version string with a blank, say) is sent instead of refused.
// Everything else, "%" included, is sent as given.
std::string sendableUrl(std::string_view url);

// False for an address whose authority holds no host ("https:///path", "http://:80/",
// "https://user@/"). libcurl would take the first path segment of "https:///path" for the host
// and look it up; such an address names no server, so it is never handed over.
bool namesAHost(std::string_view url);
// What a request to such an address fails with.
inline constexpr const char* kNoHostError = "no server configured for this address (it names no host); not sent";

// The server an http or https address connects to, as "host:port" in lower case, the port
// being the scheme's own (80, 443) when the address gives none; empty for anything else.
std::string serverOf(std::string_view url);

// The servers a run may connect to. Each entry is "host" or "host:port" (a configured host
// such as "127.0.0.1:8443/" may keep its trailing path); a host without a port stands for the
// default ports of http and https.
class ServerList {
 public:
  ServerList() = default;
  explicit ServerList(const std::vector<std::string>& servers);
  // Empty when `url` may be fetched; otherwise why not, naming the host: an address with a
  // user part ("user:pw@host") or one naming a server not in the list.
  std::string refusal(std::string_view url) const;
  bool empty() const { return servers_.empty(); }

 private:
  std::vector<std::string> servers_;  // "host:port"
};

}  // namespace engine
