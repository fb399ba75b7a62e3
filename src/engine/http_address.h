// What both HTTP implementations (libcurl on the desktop, fetch() in the browser) do alike to an
// address before it is sent. queryValue(), the encoder for values put into a query, is declared
// in http.h beside the requests it serves.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace engine
