// The manager's way to the maker's ads server: GET requests answered between frames. The
// engine's HTTP serves the app; tests answer by hand.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "engine/http.h"

namespace lib_ads {

class SettingsDownloader {
 public:
  using Done = std::function<void(const engine::HttpResponse&)>;
  virtual ~SettingsDownloader() = default;
  virtual void get(const std::string& url, Done done) = 0;
  virtual void cancelAll() = 0;
};

class HttpSettingsDownloader : public SettingsDownloader {
 public:
  // Settings documents are small; a longer answer is refused rather than read whole.
  static constexpr size_t kMaxBodyBytes = 256 * 1024;
  static constexpr long kTimeoutMs = 15000;

  explicit HttpSettingsDownloader(engine::Http& http, long timeoutMs = kTimeoutMs)
      : http_(http), timeoutMs_(timeoutMs) {}
  ~HttpSettingsDownloader() override { cancelAll(); }

  void get(const std::string& url, Done done) override;
  void cancelAll() override;

 private:
  engine::Http& http_;
  long timeoutMs_;
  std::set<engine::HttpId> pending_;
};

}  // namespace lib_ads
