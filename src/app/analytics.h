// Analytics: events and screen views reported to Google Analytics and Firebase Analytics.
//
// Both services are reached through one client interface, AnalyticsClient. The desktop and
// headless runs have no analytics library, so their client, AnalyticsFile, appends each call
// as one JSON line to a file in the documents folder: a person can read exactly what would
// have been sent. Nothing is started or sent in an edition without ads (`showAds` not true).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/log.h"
#include "engine/json.h"
#include "engine/native.h"

namespace app {

inline constexpr std::string_view kGoogleAnalytics = "google_analytics";
inline constexpr std::string_view kFirebaseAnalytics = "firebase_analytics";
// The desktop client's record of what would be sent, in the documents folder.
inline constexpr std::string_view kAnalyticsFile = "analytics.jsonl";

// Firebase's limits on parameter names and values, in characters.
inline constexpr size_t kFirebaseNameLength = 40;
inline constexpr size_t kFirebaseValueLength = 100;

// What an analytics service's client library is asked to do.
class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;

  // Google Analytics: {"appName", "trackingId"}; Firebase Analytics: {"debug"}.
  virtual void start(const engine::Json& setup) = 0;
  // Google Analytics: {"category", "action", "label"} (texts, label optional);
  // Firebase Analytics: {"name", "parameters": {...}}.
  virtual void event(const engine::Json& event) = 0;
  virtual void screen(const std::string& name) = 0;
  // Firebase Analytics only: a non-fatal error report.
  virtual void error(const std::string& text) = 0;
};

// Appends every call as one line: {"time", "service", "type", ...what the call was given}.
// A last line cut short (by a crash or a full disk) is ended first, so that each call starts
// a line of its own. A file that cannot be written loses the line, and says so once through
// `warn` (until a write succeeds again); analytics never stop the app.
class AnalyticsFile : public AnalyticsClient {
 public:
  using EpochSeconds = std::function<int64_t()>;
  using Warn = std::function<void(const std::string& message)>;

  // Without `warn`, warnings go to standard error.
  AnalyticsFile(std::filesystem::path file, std::string service, EpochSeconds now, Warn warn = {});

  void start(const engine::Json& setup) override;
  void event(const engine::Json& event) override;
  void screen(const std::string& name) override;
  void error(const std::string& text) override;

 private:
  void append(std::string_view type, const engine::Json& fields);
  // Adds `line` (ending in a line break) at the end of the file; the reason when it could not.
  std::string write(std::string line) const;

  std::filesystem::path file_;
  std::string service_;
  EpochSeconds now_;
  Warn warn_;
  bool failing_ = false;  // the last write failed and was reported
};

// A text made fit for Firebase: line breaks become spaces, then the text is cut to `limit`
// characters (whole UTF-8 characters, so the cut never splits one).
std::string prepareForFirebase(const engine::Json& value, size_t limit);

// The utilities' analytics operations.
class Analytics {
 public:
  // Makes the client of one service (kGoogleAnalytics or kFirebaseAnalytics).
  using ClientFactory = std::function<std::unique_ptr<AnalyticsClient>(std::string_view service)>;

  Analytics(const engine::Json& settings, const Log& log, const engine::DeviceInfo& device,
            ClientFactory makeClient);

  // Starts Google Analytics with `appName` and `gaId` when `gaId` is a text other than ""
  // and `google_analytics` is true; false otherwise. A second call does not start it again.
  bool init_google_analytics();
  // Starts Firebase Analytics in the debug mode `debug` when `google_firebase` is true and
  // the app is not running in the desktop simulator; false otherwise.
  bool init_firebase_analytics();

  // Reports an event to the services started. False, sending nothing, when `showAds` is not
  // true or the category or the action is missing (null).
  bool logEvent(const engine::Json& category, const engine::Json& action,
                const engine::Json& label = nullptr);
  // Reports a screen view; false when `showAds` is not true or no name is given.
  bool logScreen(const engine::Json& name);
  // The design-event reporter of a game-analytics service that this app does not start:
  // reports nothing and returns false.
  bool log(const engine::Json& event, const engine::Json& category) const;

  bool googleStarted() const { return google_ != nullptr; }
  bool firebaseStarted() const { return firebase_ != nullptr; }

 private:
  bool showsAds() const;
  std::string prepare(const engine::Json& value, size_t limit) const;
  void sendToFirebase(const engine::Json& category, const engine::Json& action, const engine::Json& label);

  const engine::Json& settings_;
  const Log& log_;
  const engine::DeviceInfo& device_;
  ClientFactory makeClient_;
  std::unique_ptr<AnalyticsClient> google_;
  std::unique_ptr<AnalyticsClient> firebase_;
};

}  // namespace app
