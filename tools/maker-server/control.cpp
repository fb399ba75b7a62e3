/*
 * Guards and serves the two endpoints that set and reset faults. A POST passes the access check
 * first, by token or by origin, and only then reaches the handler that changes the shared Faults
 * object. The handlers hold that object by reference, so it must outlive the server's use of them.
 */
#include "control.h"

#include <map>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "faults.h"

namespace maker_server {

namespace {

constexpr size_t kTokenBytes = 16;

bool loopback(const std::string& address) {
  return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

// An empty token matches nothing, so a failed newControlToken opens no access. CRYPTO_memcmp takes
// the same time wherever the bytes differ, and needs the equal sizes checked before it.
bool sameToken(const std::string& given, const std::string& token) {
  return !token.empty() && given.size() == token.size() && CRYPTO_memcmp(given.data(), token.data(), token.size()) == 0;
}

}  // namespace

std::string newControlToken() {
  unsigned char bytes[kTokenBytes];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  static const char* kHex = "0123456789abcdef";
  std::string token;
  // High half first: byte 0x3f becomes "3f", so 16 bytes give 32 characters.
  for (const unsigned char b : bytes) token += {kHex[b >> 4], kHex[b & 15]};
  return token;
}

bool controlAllowed(const httplib::Request& request, const std::string& token) {
  // A missing header or field reads as an empty string, which sameToken refuses.
  if (sameToken(request.get_header_value("X-Kit-Token"), token) ||
      sameToken(request.get_param_value("token"), token)) {
    return true;
  }
  // A browser names the page that sent a request; a test or a script of this machine does not.
  return loopback(request.remote_addr) && !request.has_header("Origin") && !request.has_header("Sec-Fetch-Site");
}

void registerControl(httplib::Server& server, Faults& faults, const std::string& token) {
  // Wraps a handler so that it runs only after the access check. The token is copied, so the
  // caller's string need not outlive this call.
  auto guarded = [token](auto act) {
    return [token, act](const httplib::Request& request, httplib::Response& response) {
      if (!controlAllowed(request, token)) {
        response.status = 403;
        response.set_content("the kit's control takes requests from this machine's programs, or with its token\n",
                             "text/plain");
        return;
      }
      act(request, response);
    };
  };
  auto setFault = [&faults](const httplib::Request& request, httplib::Response& response) {
    // The map keeps one value per name. The token is removed because it grants access and is no
    // part of the fault's description.
    std::map<std::string, std::string> fields(request.params.begin(), request.params.end());
    fields.erase("token");
    std::string error;
    const auto fault = faultFrom(fields, error);
    if (!request.has_param("path") || !fault) {
      response.status = 400;
      response.set_content((fault ? "path= is needed" : error) + "\n", "text/plain");
      return;
    }
    faults.set(request.get_param_value("path"), *fault);
    response.set_content("ok\n", "text/plain");
  };
  auto reset = [&faults](const httplib::Request& request, httplib::Response& response) {
    faults.reset(request.has_param("path") ? request.get_param_value("path") : "");
    response.set_content("ok\n", "text/plain");
  };
  auto postOnly = [](const httplib::Request&, httplib::Response& response) {
    response.status = 405;
    response.set_header("Allow", "POST");
    response.set_content("the kit's control takes POST only\n", "text/plain");
  };
  // GET is answered 405 without looking at the token, and changes no fault.
  for (const char* path : {"/_kit/fault", "/_kit/reset"}) server.Get(path, postOnly);
  server.Post("/_kit/fault", guarded(setFault));
  server.Post("/_kit/reset", guarded(reset));
}

}  // namespace maker_server
