// HTTP in the browser: the browser's fetch() with the engine's contract (see engine/http.h).
//
// Each request is a fetch() the page runs with an AbortController: its timeout and cancel
// abort it, and the body is read chunk by chunk so that one longer than the cap is stopped
// there. A finished request hands its answer to frostella_http_finished(), which only files it;
// callbacks run from poll(), between frames, in the order the requests were made. A download is
// written beside its target and renamed over it only when the whole body came with a 2xx
// status. The browser follows redirects itself and never lets an https page fetch plain http;
// once the run names its servers (allowOnly) redirects are refused, as the browser would
// connect to a redirect's host before telling where it leads.
// Nothing comes from the browser's HTTP cache ("no-store"): every request reaches the server,
// as on the desktop.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/http.h"
#include "engine/http_address.h"
#include "engine/http_transfers.h"
#include "engine/log.h"

namespace engine {

namespace {

EM_JS(void, startFetch, (int id, const char* address, double timeoutMs, double maxBytes, int followRedirects), {
  const url = UTF8ToString(address);
  const live = (Module.frostellaFetches = Module.frostellaFetches || new Map());
  const controller = new AbortController();
  let timedOut = false;
  const timer = setTimeout(() => { timedOut = true; controller.abort(); }, timeoutMs);
  live.set(id, controller);
  const finish = (ok, status, headers, body, error) => {
    clearTimeout(timer);
    if (!live.has(id)) return;  // cancelled
    live.delete(id);
    const text = (s) => {
      const size = lengthBytesUTF8(s) + 1;
      const at = _malloc(size);
      stringToUTF8(s, at, size);
      return at;
    };
    const headersAt = text(headers), errorAt = text(error);
    const bodyAt = _malloc(Math.max(body.length, 1));
    HEAPU8.set(body, bodyAt);
    _frostella_http_finished(id, ok ? 1 : 0, status, headersAt, bodyAt, body.length, errorAt);
    _free(headersAt);
    _free(errorAt);
    _free(bodyAt);
  };
  (async () => {
    let status = 0, headers = "";
    try {
      if (!/^https?:/i.test(url)) throw new Error('not an http or https address: ' + url);
      // HTTPS to the very host and port this plain-HTTP page came from cannot be answered
      // (that port speaks plain HTTP): it fails here, without a network error in the console.
      const target = new URL(url, location.href);
      if (target.protocol === 'https:' && location.protocol === 'http:' && target.host === location.host) {
        throw new Error('no HTTPS at ' + target.host + ' (the page came over plain HTTP)');
      }
      const response = await fetch(url, {signal: controller.signal, credentials: 'same-origin', cache: 'no-store',
                                          redirect: followRedirects ? 'follow' : 'error'});
      status = response.status;
      response.headers.forEach((value, name) => { headers += name + ': ' + value + '\n'; });
      const chunks = [];
      let total = 0;
      const reader = response.body ? response.body.getReader() : null;
      while (reader) {
        const part = await reader.read();
        if (part.done) break;
        total += part.value.length;
        if (total > maxBytes) {
          controller.abort();
          finish(false, status, headers, new Uint8Array(0), 'the body is longer than ' + maxBytes + ' bytes');
          return;
        }
        chunks.push(part.value);
      }
      const body = new Uint8Array(total);
      let at = 0;
      for (const chunk of chunks) { body.set(chunk, at); at += chunk.length; }
      finish(true, status, headers, body, "");
    } catch (e) {
      const why = timedOut ? 'timed out after ' + timeoutMs + ' ms' : (e && e.message) || String(e);
      finish(false, status, "", new Uint8Array(0), why);
    }
  })();
});

EM_JS(void, abortFetch, (int id), {
  const live = Module.frostellaFetches;
  const controller = live && live.get(id);
  if (!controller) return;
  live.delete(id);
  controller.abort();
});

// What a finished fetch is handed to (the Http that started it).
struct FetchSink {
  virtual void finish(HttpId id, bool ok, long status, std::string_view headers, std::string body,
                      std::string error) = 0;

 protected:
  ~FetchSink() = default;
};

}  // namespace

struct Http::Impl final : FetchSink {
  std::filesystem::path caFile;  // the browser trusts its own authorities only
  HttpTransfers transfers{[this](HttpTransfer& t, bool running) { stop(t, running); }};
  std::optional<ServerList> allowed;

  void finish(HttpId id, bool ok, long status, std::string_view headers, std::string body,
              std::string error) override;
  HttpId start(const HttpRequest& request, Done done, const std::filesystem::path* target);
  void writeDownload(HttpTransfer& t, std::string body);
  void stop(HttpTransfer& t, bool running);
};

namespace {

// The fetch ids the page knows, for the one Http that made each; ids are never reused.
std::map<int, std::pair<FetchSink*, HttpId>>& liveFetches() {
  static std::map<int, std::pair<FetchSink*, HttpId>> fetches;
  return fetches;
}
int nextFetchId = 1;

int fetchIdOf(const FetchSink* impl, HttpId id) {
  for (const auto& [fetchId, owner] : liveFetches()) {
    if (owner.first == impl && owner.second == id) return fetchId;
  }
  return 0;
}

}  // namespace

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void frostella_http_finished(int fetchId, int ok, int status, const char* headers,
                                                           const char* body, int length, const char* error) {
  auto& live = engine::liveFetches();
  const auto found = live.find(fetchId);
  if (found == live.end()) return;
  const auto [impl, id] = found->second;
  live.erase(found);
  impl->finish(id, ok != 0, status, headers, std::string(body, static_cast<size_t>(length)), error);
}

namespace engine {

void Http::Impl::finish(HttpId id, bool ok, long status, std::string_view headers, std::string body,
                        std::string error) {
  std::unique_ptr<HttpTransfer> t = transfers.takeRunning(id);
  if (!t) return;
  HttpResponse& r = t->response;
  r.ok = ok;
  r.status = status;
  r.error = ok ? "" : std::move(error);
  while (!headers.empty()) {
    const size_t end = headers.find('\n');
    const std::string_view line = headers.substr(0, end);
    headers = end == std::string_view::npos ? std::string_view{} : headers.substr(end + 1);
    const size_t colon = line.find(": ");
    if (colon != std::string_view::npos && colon > 0) {
      r.headers[lowerCase(std::string(line.substr(0, colon)))] = std::string(line.substr(colon + 2));
    }
  }
  if (!t->target.empty()) {
    writeDownload(*t, std::move(body));
  } else if (ok) {
    r.body = std::move(body);
  }
  transfers.finish(std::move(t));
}

// The body goes to a part file beside the target, renamed over it only when whole and 2xx.
void Http::Impl::writeDownload(HttpTransfer& t, std::string body) {
  HttpResponse& r = t.response;
  if (!r.ok || r.status < 200 || r.status > 299) return;
  std::error_code error;
  if (t.target.has_parent_path()) std::filesystem::create_directories(t.target.parent_path(), error);
  std::filesystem::path part = t.target;
  part += ".part" + std::to_string(t.id);
  std::FILE* out = std::fopen(part.c_str(), "wb");
  bool written = out && std::fwrite(body.data(), 1, body.size(), out) == body.size();
  if (out) written = std::fclose(out) == 0 && written;
  if (written) std::filesystem::rename(part, t.target, error);
  if (written && !error) {
    r.file = t.target;
    return;
  }
  r.ok = false;
  r.error = written ? "cannot rename the download to " + t.target.string() + ": " + error.message()
                    : "cannot write " + part.string();
  std::filesystem::remove(part, error);
}

Http::Http(std::filesystem::path caFile) : impl_(std::make_unique<Impl>()) {
  impl_->caFile = std::move(caFile);
}

Http::~Http() { cancelAll(); }

const std::filesystem::path& Http::caFile() const { return impl_->caFile; }

HttpId Http::Impl::start(const HttpRequest& request, Done done, const std::filesystem::path* target) {
  auto t = transfers.make<HttpTransfer>(request, std::move(done), target);
  // Delivered at the next poll, as every answer.
  if (!namesAHost(request.url)) return transfers.fail(std::move(t), kNoHostError);
  if (allowed) {
    if (std::string refused = allowed->refusal(request.url); !refused.empty()) {
      warnOnce("http refusal " + serverOf(request.url), refused);
      return transfers.fail(std::move(t), std::move(refused));
    }
  }
  const int fetchId = nextFetchId++;
  liveFetches()[fetchId] = {this, t->id};
  const HttpId id = transfers.start(std::move(t));
  const long timeout = std::max(request.timeoutMs, 1L);
  startFetch(fetchId, sendableUrl(request.url).c_str(), static_cast<double>(timeout),
             static_cast<double>(request.maxBodyBytes), allowed ? 0 : 1);
  return id;
}

HttpId Http::get(const HttpRequest& request, Done done) { return impl_->start(request, std::move(done), nullptr); }

HttpId Http::download(const HttpRequest& request, const std::filesystem::path& target, Done done) {
  return impl_->start(request, std::move(done), &target);
}

void Http::allowOnly(ServerList servers) { impl_->allowed = std::move(servers); }

// A running fetch is aborted; a download that finished but was not delivered keeps its file:
// it is whole.
void Http::Impl::stop(HttpTransfer& t, bool running) {
  if (!running) return;
  if (const int fetchId = fetchIdOf(this, t.id)) {
    liveFetches().erase(fetchId);
    abortFetch(fetchId);
  }
}

void Http::cancel(HttpId id) { impl_->transfers.cancel(id); }

void Http::cancelAll() { impl_->transfers.cancelAll(); }

void Http::poll() { impl_->transfers.deliver(); }

size_t Http::inFlight() const { return impl_->transfers.inFlight(); }

size_t Http::running() const { return impl_->transfers.running(); }

// The browser cannot wait inside a frame: answers come between frames as they arrive.
void Http::waitForActivity(long) {}

void Http::waitForAll() {}

}  // namespace engine
