// Start-up: runs once, in a fixed order, and hands over to the scene "menu". Its steps go in
// a few groups (addSteps), each of which the browser runs in a task of its own.
#pragma once

#include "app/context.h"
#include "engine/start_up_steps.h"

namespace app {

class StartUp {
 public:
  static constexpr double kMenuFadeMs = 200;
  static constexpr float kMusicVolume = 0.3f;

  explicit StartUp(Context& context) : context_(context) {}

  // The steps after the settings record (which the context builds first of all), all now.
  void run();
  // The same steps, listed for the engine to run (a few at a time, in the browser).
  void addSteps(engine::StartUpSteps& steps);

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
  void makeSounds();
  void loadSound(const char* name, const char* file);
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
