/*
 * Moves transfers between two maps keyed by request id, each map owning what it holds. A platform
 * files a transfer with start(), takes it back with takeRunning() and hands it to finish(); fail()
 * skips the running stage. Ids only grow, so walking a map in key order is walking it in request
 * order.
 */
#include "engine/http_transfers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

HttpId HttpTransfers::fail(std::unique_ptr<HttpTransfer> t, std::string error) {
  t->response.ok = false;
  t->response.error = std::move(error);
  const HttpId id = t->id;
  finished_.emplace(id, std::move(t));
  return id;
}

HttpId HttpTransfers::start(std::unique_ptr<HttpTransfer> t) {
  const HttpId id = t->id;
  running_.emplace(id, std::move(t));
  return id;
}

std::unique_ptr<HttpTransfer> HttpTransfers::takeRunning(HttpId id) {
  auto found = running_.find(id);
  if (found == running_.end()) return nullptr;
  std::unique_ptr<HttpTransfer> t = std::move(found->second);
  running_.erase(found);
  return t;
}

void HttpTransfers::finish(std::unique_ptr<HttpTransfer> t) {
  const HttpId id = t->id;
  finished_.emplace(id, std::move(t));
}

void HttpTransfers::cancel(HttpId id) {
  for (auto* transfers : {&running_, &finished_}) {
    auto found = transfers->find(id);
    if (found == transfers->end()) continue;
    // Taken out first, so that whatever the platform's stop does cannot find it again.
    std::unique_ptr<HttpTransfer> t = std::move(found->second);
    transfers->erase(found);
    if (stop_) stop_(*t, transfers == &running_);
    return;
  }
}

void HttpTransfers::cancelAll() {
  // Ids are gathered first because cancel() erases from the maps being walked.
  std::vector<HttpId> ids;
  for (const auto& [id, t] : running_) ids.push_back(id);
  for (const auto& [id, t] : finished_) ids.push_back(id);
  for (HttpId id : ids) cancel(id);
}

void HttpTransfers::deliver() {
  // Callbacks may add or cancel transfers, so the loop works from a copied list of ids and looks
  // each one up again.
  std::vector<HttpId> due;
  for (const auto& [id, t] : finished_) due.push_back(id);
  for (HttpId id : due) {
    auto found = finished_.find(id);
    if (found == finished_.end()) continue;  // cancelled by an earlier callback
    std::unique_ptr<HttpTransfer> t = std::move(found->second);
    // Erased before the callback runs, so cancelling its own id there finds nothing; `t` keeps the
    // response alive until the callback returns.
    finished_.erase(found);
    if (t->done) t->done(t->response);
  }
}

long HttpTransfers::longestTimeoutMs() const {
  long longest = 0;
  for (const auto& [id, t] : running_) {
    longest = std::max(longest, std::max(t->request.timeoutMs, t->request.connectTimeoutMs));
  }
  return longest;
}

}  // namespace engine
