// Start-up: runs once, in a fixed order, and hands over to the scene "menu".
#pragma once

#include "app/context.h"

namespace app {

class StartUp {
 public:
  static constexpr double kMenuFadeMs = 200;
  static constexpr float kMusicVolume = 0.3f;

  explicit StartUp(Context& context) : context_(context) {}

  // The steps after the settings record (which the context builds first of all).
  void run();

 private:
  void logLoading();
  void loadModules();
  void loadAds();
  void handleErrors();
  void loadSession();
  void publishSnow();
  void hideStatusBar();
  void measureScreen();
  void chooseSuffix();
  void loadSounds();
  void startAnalytics();
  void installBackKey();
  void gotoMenu();
  void reportMakerServers();

  Context& context_;
};

// The back-key handler: true when the key was taken (it always is, unless blocked or not the
// back key of this platform).
bool handleBackKey(Context& context, const engine::KeyEvent& key);

}  // namespace app
