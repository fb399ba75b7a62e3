// The kit's control endpoints, "/_kit/fault" and "/_kit/reset". They change what every client
// of the kit is answered, so a web page must never reach them: they take POST only, from a
// program of this machine (a loopback address and no browser's Origin or Sec-Fetch-Site
// header), or from anywhere with the token the kit prints at start (an "X-Kit-Token" header
// or a "token" field).
#pragma once

#include <string>

#include <httplib.h>

namespace maker_server {

class Faults;

// A new random token, in hexadecimal.
std::string newControlToken();

// Whether `request` may use the control endpoints.
bool controlAllowed(const httplib::Request& request, const std::string& token);

void registerControl(httplib::Server& server, Faults& faults, const std::string& token);

}  // namespace maker_server
