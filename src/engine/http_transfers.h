// The bookkeeping both platforms' Http share (platform/desktop/http.cpp over libcurl,
// platform/web/http.cpp over the browser's fetch): request ids, the transfers running and
// those finished, cancel, and delivery in the order the requests were made. The platform moves
// a transfer from running to finished when its answer is in; everything else is here, once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/http.h"

namespace engine {

// One request from its start until its callback has run or it was cancelled. A platform adds
// what it needs by deriving from it.
struct HttpTransfer {
  virtual ~HttpTransfer() = default;
  HttpId id = 0;
  HttpRequest request;
  Http::Done done;
  HttpResponse response;
  std::filesystem::path target;  // downloads only
};

class HttpTransfers {
 public:
  // What the platform does for a transfer being cancelled, before it is dropped: `running` is
  // true while the platform still works on it, false once its answer waits for delivery.
  using Stop = std::function<void(HttpTransfer& transfer, bool running)>;

  explicit HttpTransfers(Stop stop) : stop_(std::move(stop)) {}

  // A new transfer of the platform's type with the next id (ids are never reused), its
  // request, callback, address and (for downloads) target.
  template <class T>
  std::unique_ptr<T> make(const HttpRequest& request, Http::Done done, const std::filesystem::path* target) {
    auto t = std::make_unique<T>();
    t->id = nextId_++;
    t->request = request;
    t->done = std::move(done);
    t->response.url = request.url;
    if (target) t->target = *target;
    return t;
  }
  // Files a transfer that failed before it started; its callback runs at the next deliver().
  HttpId fail(std::unique_ptr<HttpTransfer> t, std::string error);
  // Files a transfer the platform has started.
  HttpId start(std::unique_ptr<HttpTransfer> t);
  // Takes a running transfer out to complete it: null when there is none by that id (it was
  // cancelled, or never was).
  std::unique_ptr<HttpTransfer> takeRunning(HttpId id);
  // Files a completed transfer for delivery.
  void finish(std::unique_ptr<HttpTransfer> t);

  // Drops a transfer: its callback never runs. Unknown or delivered ids are ignored.
  void cancel(HttpId id);
  void cancelAll();
  // Runs the callbacks of the transfers finished before this call, in request order. One
  // started by a callback waits for the next call; a callback may cancel one still waiting.
  void deliver();

  size_t inFlight() const { return running_.size() + finished_.size(); }
  size_t running() const { return running_.size(); }
  // The longest of the running transfers' connect and total timeouts (0 when none runs).
  long longestTimeoutMs() const;

 private:
  Stop stop_;
  HttpId nextId_ = 1;
  std::map<HttpId, std::unique_ptr<HttpTransfer>> running_;
  std::map<HttpId, std::unique_ptr<HttpTransfer>> finished_;
};

}  // namespace engine
