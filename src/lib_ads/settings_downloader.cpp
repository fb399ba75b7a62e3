/*
 * Sends GET requests with a time and size limit, and remembers the unanswered ones so that
 * cancelAll, which the destructor also calls, can cancel them before the object their callbacks
 * use is gone.
 */
#include "lib_ads/settings_downloader.h"

#include <memory>

namespace lib_ads {

void HttpSettingsDownloader::get(const std::string& url, Done done) {
  engine::HttpRequest request;
  request.url = url;
  request.timeoutMs = timeoutMs_;
  request.maxBodyBytes = kMaxBodyBytes;
  // The id is known only once `get` returns, so the callback reads it through this shared cell.
  auto id = std::make_shared<engine::HttpId>(0);
  *id = http_.get(request, [this, id, done = std::move(done)](const engine::HttpResponse& response) {
    pending_.erase(*id);
    done(response);
  });
  pending_.insert(*id);
}

void HttpSettingsDownloader::cancelAll() {
  for (const engine::HttpId id : pending_) http_.cancel(id);
  pending_.clear();
}

}  // namespace lib_ads
