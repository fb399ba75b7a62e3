// `utils`: the shared utilities of the shell (placement variants, artwork and sound suffixes,
// the JSON state files and the session, the rate dialog, analytics, the error handler and the
// debug aids). The pure value helpers (copy_table, rgb2unit, formatTime, get_timezone,
// testNetworkConnection) are free functions in app/helpers.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "app/diagnostics.h"
#include "app/helpers.h"
#include "app/mem_usage.h"
#include "app/rate_dialog.h"
#include "engine/files.h"
#include "engine/json.h"

namespace app {

class Context;

class Utils {
 public:
  explicit Utils(Context& context);

  // False at start; the menu sets it when it is left, so the rate dialog never shows on the
  // first menu visit after a start.
  bool showRateDialog = false;

  // Placement from the visible area's top edge: calcY adds `ads_offset` (50 when absent)
  // while ads show; calcYBottom works from the bottom; calcYHalfAds adds 25 (part of the
  // utilities' published operations; no scene of this app calls it).
  double calcY(double y) const;
  double calcYBottom(double y) const;
  double calcYHalfAds(double y) const;

  // The artwork suffix, size multiplier and scale, worked out afresh. Part of the utilities'
  // published interface; start-up reads the screen metrics directly.
  std::tuple<std::string, double, double> getSuffix() const;
  // ".caf" in the "itunes" edition, ".ogg" in every other.
  std::string get_sfx_suffix() const;

  bool saveTable(const engine::Json& record, std::string_view fileName) const;
  std::optional<engine::Json> loadTable(std::string_view fileName,
                                        engine::Folder folder = engine::Folder::Documents) const;
  bool fileExists(std::string_view fileName, engine::Folder folder = engine::Folder::Documents) const;
  bool saveSession() const;

  // The rate dialog (app/rate_dialog.h): true when it showed. "Rate" leaves the app through
  // `check` (the parental gate).
  bool rateDialog(LeaveAppCheck check);

  // Analytics (app/analytics.h).
  bool init_google_analytics();
  bool init_firebase_analytics();
  bool logEvent(const engine::Json& category, const engine::Json& action, const engine::Json& label = nullptr);
  bool logScreen(const engine::Json& name);
  bool log(const engine::Json& event, const engine::Json& category) const;

  // Creates the debug console (font size kErrorConsoleFontSize) when there is none yet, then
  // stops listening for unhandled errors when `remove` is true, or listens for them.
  static constexpr float kErrorConsoleFontSize = 6;
  void handleErrors(bool remove = false);

  void print_r(const engine::Json& value, std::string_view prefix = {}) const;

  // Debug aids (app/diagnostics.h, app/mem_usage.h).
  void show_loading(bool on) { diagnostics_.show_loading(on); }
  void simulateAds(engine::TouchListener listener = nullptr) { diagnostics_.simulateAds(std::move(listener)); }
  void removeSimulateAds() { diagnostics_.removeSimulateAds(); }
  engine::GroupPtr grid(double dx = Diagnostics::kGridStep, double dy = Diagnostics::kGridStep) {
    return diagnostics_.grid(dx, dy);
  }
  void screenshotButton(int mode = static_cast<int>(ScreenshotMode::Screen)) { diagnostics_.screenshotButton(mode); }
  void memUsage(std::string_view label = {}) { memory_.memUsage(label); }
  void monitorMem(bool stop = false) { memory_.monitorMem(stop); }

  Diagnostics& diagnostics() { return diagnostics_; }

 private:
  Context& context_;
  Diagnostics diagnostics_;
  MemoryMonitor memory_;
};

}  // namespace app
