// HTTP GET requests and downloads, one contract over two platforms: libcurl's multi interface
// on the desktop (platform/desktop/http.cpp) and the browser's fetch() in the browser build
// (platform/web/http.cpp). Their shared bookkeeping (ids, cancel, delivery order, the running
// transfers' timeouts) is engine/http_transfers.h, whose contract both builds test.
//
// Nothing here blocks the frame: transfers run inside libcurl or the browser, `poll()` is
// called once a frame on the event thread and every finished transfer's callback runs there,
// between frames, like any other event. Every request has a total timeout and a body size cap,
// and goes only to the servers the run allows (allowOnly). On the desktop certificates are
// always verified (the system's authorities plus the run's `caFile`), every request also has a
// connect timeout, and redirects are followed one checked step at a time: only to http and
// https addresses, from an https address only to https, and only to allowed servers. The
// browser verifies with its own authorities (`caFile` is kept but unused) and refuses every
// redirect, since it would connect before saying where the redirect leads.
//
// In headless desktop runs the engine calls `waitForAll()` before it polls in a frame: every
// transfer started before that frame has then finished (or timed out) and is delivered in it,
// so that an answer arrives at the same virtual time on every run; the browser cannot wait
// inside a frame, so there both waits return at once and answers come between frames as they
// arrive. Callbacks that finish in one poll run in the order their requests were made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/http_address.h"

namespace engine {

struct HttpRequest {
  // An http or https address. Bytes that may not stand in a URL (blanks, control bytes, bytes
  // past ASCII, and " < > \ ^ ` { | }) are sent percent-encoded; the rest goes as given. An
  // address without a host ("https:///path": no server configured for it) fails at once, at
  // the next poll, without a name lookup.
  std::string url;
  long connectTimeoutMs = 10000;
  long timeoutMs = 20000;                 // the whole transfer
  size_t maxBodyBytes = 8 * 1024 * 1024;  // a longer body fails the transfer
};

struct HttpResponse {
  // True when a whole answer arrived (any status); false on a transport failure, a timeout,
  // a body past the cap, a refused certificate or a redirect to another scheme (https to
  // http included).
  bool ok = false;
  long status = 0;                             // 0 without an answer
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;                            // empty for downloads
  std::string error;                           // set when !ok: what went wrong, for log lines
  std::filesystem::path file;                  // downloads: the file written (empty when none)
  std::string url;                             // the address asked for
};

using HttpId = uint64_t;

// A text as one value of an address's query: everything but letters, digits and "-._~" is
// percent-encoded, so that a value can never add keys of its own or change the address.
std::string queryValue(std::string_view text);

class Http {
 public:
  using Done = std::function<void(const HttpResponse&)>;

  explicit Http(std::filesystem::path caFile = {});
  ~Http();
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // Starts a GET; `done` runs once from a later poll(), never inside this call.
  HttpId get(const HttpRequest& request, Done done);
  // Starts a GET whose body goes to `target`. The file appears under its final name only
  // when the whole body arrived with a 2xx status (written under its staged name beside it,
  // stagedPathFor() in files.h, then renamed); otherwise nothing is left behind and `file` is
  // empty. A kill mid-transfer leaves only the staged file, which start-up cleaning removes.
  HttpId download(const HttpRequest& request, const std::filesystem::path& target, Done done);
  // Stops a transfer; its callback never runs. Unknown or finished ids are ignored, so
  // cancel is idempotent and safe inside a callback.
  void cancel(HttpId id);
  void cancelAll();

  // Moves transfers on and runs the callbacks of the finished ones.
  void poll();
  // Transfers whose callback has not run yet (running or waiting for the next poll).
  size_t inFlight() const;
  // Transfers libcurl is still working on.
  size_t running() const;
  // Waits (in real time) until some transfer in flight has finished or `maxMs` passed.
  void waitForActivity(long maxMs);
  // Waits (in real time) until every running transfer has finished; bounded by the longest
  // timeout among them. Their callbacks run at the next poll().
  void waitForAll();

  const std::filesystem::path& caFile() const;

  // The only servers requests may reach from now on (http_address.h). An address, or a
  // redirect, naming another server or carrying a user part fails without any connection,
  // its error naming the host; the refusal is also logged once per host. Until this is
  // called any server is reached.
  void allowOnly(ServerList servers);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
