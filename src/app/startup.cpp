#include "app/startup.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "app/maker_servers.h"
#include "app/music_start.h"
#include "app/print_r.h"
#include "app/record.h"
#include "app/screen_follow.h"
#include "engine/picture_steps.h"

namespace app {

namespace {

// The sounds every scene may play, by name and file base name.
struct StartupSound {
  const char* name;
  const char* file;
};
constexpr StartupSound kStartupSounds[] = {
    {"bg_music", "bg_music"}, {"button", "snd_button"}, {"camera", "camera"},
    {"lick", "lick"},         {"pop", "pop"},
};

constexpr std::pair<MakerServer, const char*> kMakerServerNames[] = {
    {MakerServer::Ads, "ads"}, {MakerServer::HouseAds, "house ads"}, {MakerServer::Consent, "consent notice"},
    {MakerServer::Web, "cross-promotion"}};

// Fourteen significant digits drop trailing zeros and hide binary rounding: 320 prints as "320"
// and 0.1 + 0.2 as "0.3". The longest result, with sign and exponent, fits the 32 bytes.
std::string number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.14g", value);
  return buffer;
}

}  // namespace

void StartUp::run() {
  engine::StartUpSteps steps;
  addSteps(steps);
  steps.runAll();
}

void StartUp::addSteps(engine::StartUpSteps& steps) {
  // The steps outlive this object: each holds a copy (a reference to the context).
  steps.add("settings and session", [self = *this]() mutable {
    self.logLoading();     // 2
    self.loadModules();    // 3
    self.loadAds();        // 4
    self.handleErrors();   // 5
    self.loadSession();    // 6
    self.publishSnow();    // 7
    self.hideStatusBar();  // 8
    self.measureScreen();  // 9
    self.chooseSuffix();   // 10, and the placement functions of 11
  });
  // 12 and 13: each sound a step of its own (a decode each).
  steps.add("sounds", [self = *this]() mutable { self.makeSounds(); });
  for (const StartupSound& sound : kStartupSounds) {
    steps.add(std::string("sound ") + sound.name, [self = *this, &sound]() mutable { self.loadSound(sound.name, sound.file); });
  }
  steps.add("music", [self = *this]() mutable { startMusic(self.context_, kMusicVolume); });
  steps.add("analytics and back key", [self = *this]() mutable {
    self.startAnalytics();  // 14
    self.installBackKey();  // 15
    followScreenSize(self.context_);
  });
  // The menu's pictures, read a step each, with the screen as the menu will have it.
  engine::addPictureSteps(steps, context_.engine.graphics(), "menu/");
  steps.add("menu", [self = *this]() mutable {
    self.gotoMenu();  // 16
    self.reportMakerServers();
  });
}

// A run without the maker's servers plays on offline; the log says why nothing arrives.
void StartUp::reportMakerServers() {
  std::string missing;
  for (const auto& [server, name] : kMakerServerNames) {
    if (!hasMakerServer(context_.zobrik_settings, server)) missing += (missing.empty() ? "" : ", ") + std::string(name);
  }
  if (missing.empty()) return;
  context_.log.plain("MAIN: no maker server configured (" + missing +
                     "): those requests fail at once, unsent; --server URL or the build's " +
                     std::string(kMakerServersFile) + " names one");
}

void StartUp::logLoading() {
  context_.log.plain("Xxxxxxxxxxxxx Loading Frostella " + textOr(context_.zobrik_settings, "app_version", "") +
                     " xxxxxxxxxxxxxX");
}

void StartUp::loadModules() {
  // The utilities, the particle system and the scene manager belong to the context and the
  // engine; what remains is the overlay that limits the visible area.
  const VisibleArea visible = screenMetricsFor(context_.engine.letterbox(), context_.zobrik_settings).visible;
  context_.metrics.visible = visible;
  context_.lib_overlay = std::make_unique<LibOverlay>(context_.engine.stage(), visible);
  // Photos and snapshots show the visible area, never the bars beyond it.
  context_.engine.setPictureArea({static_cast<float>(visible.left), static_cast<float>(visible.top),
                                  static_cast<float>(visible.right()), static_cast<float>(visible.bottom())});
}

// No step here creates lib_ads, so the context must already hold it when run() starts.
void StartUp::loadAds() { context_.lib_ads->load(); }

void StartUp::handleErrors() { context_.utils.handleErrors(); }

void StartUp::loadSession() {
  context_.session.load();
  print_r(context_.log, context_.session.record());
}

void StartUp::publishSnow() { context_.snowProperties = SnowProperties{}; }

void StartUp::hideStatusBar() {}  // the desktop and headless runs have no status bar

void StartUp::measureScreen() {
  // The old visible area is an input to the new metrics; measure() returns a separate object, so
  // the argument is read before the assignment overwrites it.
  context_.metrics = ScreenMetrics::measure(context_.engine.letterbox(), context_.metrics.visible);
  const ScreenMetrics& m = context_.metrics;
  context_.log.plain("*** scale: " + number(m.scale));
  context_.log.plain("*** physicalW: " + number(m.physicalW));
  context_.log.plain("*** physicalH: " + number(m.physicalH));
  context_.log.plain("*** model: " + context_.engine.native().device().model);
}

void StartUp::chooseSuffix() {
  const ScreenMetrics& m = context_.metrics;
  context_.log.plain("suffix: " + m.suffix);
  context_.log.plain("sizeMultiply: " + number(m.sizeMultiply));
}

void StartUp::makeSounds() {
  context_.sounds = std::make_unique<SoundRegistry>(context_.engine.audio(), context_.engine.files().folders().resources,
                                                    context_.utils.get_sfx_suffix());
}

void StartUp::loadSound(const char* name, const char* file) {
  // The music loads first, as the other sounds, when its file is in and it can be heard;
  // else when both are so (music_start.h).
  if (std::string_view(name) == "bg_music" && !musicCanStart(context_)) return;
  context_.sounds->load(name, file);
}

void StartUp::startAnalytics() {
  // An edition without ads sends no analytics at all.
  if (!isTrue(context_.zobrik_settings, "showAds")) return;
  context_.utils.init_google_analytics();
  context_.utils.init_firebase_analytics();
}

void StartUp::installBackKey() {
  // The listener captures the context and not this, so the StartUp object may go away after run(),
  // but the context must live as long as the listener can be called.
  Context& context = context_;
  context_.engine.events().addKeyListener([&context](const engine::KeyEvent& key) { return handleBackKey(context, key); });
}

void StartUp::gotoMenu() {
  // The transition is given twice, as text in the context and as the engine's effect; keep the two
  // in step.
  context_.effect = "crossFade";
  context_.engine.scenes().gotoScene("menu", {engine::SceneChange::Effect::CrossFade, kMenuFadeMs});
}

bool handleBackKey(Context& context, const engine::KeyEvent& key) {
  // An unset flag counts as not blocked.
  if (context.KEY_EVENT_BLOCKED.value_or(false)) {
    context.log.plain("MAIN: KEY_EVENT_BLOCKED");
    return false;
  }
  const std::string& platform = context.engine.native().device().platform;
  // The desktop stands in for a device with a back key (Escape); the simulator uses "q".
  const std::string backKey = platform == "simulator" ? "q" : "back";
  const bool hasBackKey = platform == "android" || platform == "desktop" || platform == "simulator";
  if (!hasBackKey || key.keyName != backKey) return false;
  // Only the press acts. Other phases of the back key skip this block but still return true, so
  // one press and release goes back once.
  if (key.phase == "down") {
    context.playSound("button");
    engine::Scenes& scenes = context.engine.scenes();
    engine::Scene* scene = scenes.current();
    // A scene with its own handler decides alone what back does. Without one the app returns to
    // the menu, and on the menu itself only the button sound plays.
    if (scene && scene->hasBackHandler()) {
      scene->onBackButtonPressed();
    } else if (scenes.currentName() != "menu") {
      scenes.gotoScene("menu");
    }
  }
  return true;
}

}  // namespace app
