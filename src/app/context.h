// The application context: the system's global names, made by start-up and reachable from
// every module. A test makes its own context, so tests never share state.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/ad_bridges.h"
#include "app/ads_service.h"
#include "app/analytics.h"
#include "app/console.h"
#include "app/database.h"
#include "app/error_handler.h"
#include "app/lib_overlay.h"
#include "app/load_save.h"
#include "app/log.h"
#include "app/persistence.h"
#include "app/screen_metrics.h"
#include "app/settings.h"
#include "app/snow_properties.h"
#include "app/sound_registry.h"
#include "app/utils.h"
#include "app/zobrik_lib.h"
#include "engine/engine.h"
#include "engine/json.h"

namespace app {

// What start-up is told about the run: the edition, the debug switch and the settings the
// command line overrides.
struct LaunchOptions {
  std::string edition = "play";
  bool debug = false;
  std::vector<std::string> settingOverrides;  // KEY=VALUE
};

class Context {
 public:
  Context(engine::Engine& engine, const LaunchOptions& launch, std::ostream& logOut);

  engine::Engine& engine;

  // The settings record, built before anything else reads it.
  engine::Json zobrik_settings;
  Log log;
  Persistence persistence;
  LoadSave load_save;
  Database database;
  Session session;
  // Google Analytics and Firebase Analytics; started by start-up when the edition shows ads.
  Analytics analytics;
  Utils utils;

  // Screen metrics: scale, suffix, sizeMultiply, physicalW, physicalH and the visible area.
  ScreenMetrics metrics;
  static constexpr int screenW = 320;
  static constexpr int screenH = 480;
  std::unique_ptr<LibOverlay> lib_overlay;

  std::unique_ptr<SoundRegistry> sounds;
  std::unique_ptr<AdsService> lib_ads = std::make_unique<AdsService>();
  // The maker's native library; absent (null) in builds without it.
  std::unique_ptr<ZobrikLib> zobrikLib;
  // The ad networks' native bridges this build carries (the ads sandbox on the desktop);
  // absent in a build without the native ad plugins.
  std::unique_ptr<NativeAdPlugins> ad_plugins;
  // The debug console and the unhandled-error handler, made by utils.handleErrors().
  std::unique_ptr<Console> console;
  std::unique_ptr<ErrorHandler> errorHandler;
  SnowProperties snowProperties;

  // Set while a house ad is open; absent at start.
  std::optional<bool> KEY_EVENT_BLOCKED;
  // The menu's music switch, kept between menu visits; absent until the menu sets it.
  std::optional<bool> music_state;
  // The transition of every scene change that names one.
  std::string effect = "crossFade";

  bool debug() const { return log.enabled(); }
  int64_t now() const { return engine.clock().epochSeconds(); }

  // The global placement pair (the workshop's), pinning a y to the visible top or bottom.
  double calcY(double y) const { return metrics.calcY(y); }
  double calcYBottom(double y) const { return metrics.calcYBottom(y); }

  // The sound functions; channel 0 pauses or resumes every channel.
  int playSound(const std::string& name, int loops = 0, int channel = 0);
  void stopSound(int channel, std::optional<int> fadeMs = std::nullopt);
  void pauseSound(int channel);
  void resumeSound(int channel);
  void setMasterVolume(double volume);
};

}  // namespace app
