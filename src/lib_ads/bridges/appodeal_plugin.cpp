/*
 * Plays a self-caching ad plugin on engine timers. An init call starts a timed load per ad type;
 * the outcome is drawn at random and kept in loaded_, which isLoaded answers from and show
 * requires. Showing an interstitial or a rewarded video uses up the loaded ad, and closing it
 * starts the next load. Events leave through report(), which defers the listener call, so the
 * listener has to be set by the time that timer fires.
 */
#include "lib_ads/bridges/appodeal_plugin.h"

#include <random>

namespace lib_ads::bridges {

namespace {

const char* const kInterstitial = "interstitial";
const char* const kRewarded = "rewardedVideo";
const char* const kBanner = "banner";

// A missing, non-string or out-of-range value reads as empty text, which is no ad type, so show
// and isLoaded then find nothing loaded.
std::string textAt(const engine::Json& values, std::size_t index) {
  return values.is_array() && index < values.size() && values[index].is_string() ? values[index].get<std::string>()
                                                                                    : std::string();
}

}  // namespace

AppodealPlugin::AppodealPlugin(engine::Engine& engine, SandboxNetwork behaviour, engine::GroupPtr layer,
                               std::function<app::VisibleArea()> visible)
    : engine_(engine), behaviour_(behaviour), views_(engine, std::move(layer), std::move(visible), "Appodeal") {}

AppodealPlugin::~AppodealPlugin() {
  // The load and report callbacks capture this, so none may fire once the plugin is gone.
  for (const auto& [type, timer] : cacheTimers_) engine_.timers().cancel(timer);
  for (engine::TimerHandle timer : reportTimers_) engine_.timers().cancel(timer);
}

bool AppodealPlugin::offers(std::string_view operation) const {
  return operation == "init" || operation == "isLoaded" || operation == "show" || operation == "hide";
}

bool AppodealPlugin::loaded(const std::string& type) const {
  auto found = loaded_.find(type);
  return found != loaded_.end() && found->second;
}

engine::Json AppodealPlugin::call(std::string_view operation, const engine::Json& values) {
  calls_.push_back({std::string(operation), values});
  const std::string type = textAt(values, 0);
  if (operation == "init") {
    const engine::Json options = values.is_array() && !values.empty() ? values[0] : engine::Json::object();
    engine::Json types = options.is_object() ? options.value("supportedAdTypes", engine::Json()) : engine::Json();
    if (!types.is_array()) types = {kBanner, kInterstitial, kRewarded};
    report("", "init");
    // Entries that are not strings are skipped here, and cache() ignores unknown names; a type
    // listed twice just restarts its load.
    for (const engine::Json& t : types) {
      if (t.is_string()) cache(t.get<std::string>());
    }
  } else if (operation == "isLoaded") {
    return loaded(type);
  } else if (operation == "show") {
    show(type, values.is_array() && values.size() > 1 ? values[1] : engine::Json::object());
  } else if (operation == "hide" && type == kBanner) {
    views_.setBannerVisible(false);
  }
  return nullptr;
}

void AppodealPlugin::ask(std::string_view operation, const engine::Json& values, Answer answer) {
  // The operation really runs here, and its result is fixed before the answer is sent. Only
  // isLoaded can yield true; the others return null, which does not equal true.
  const bool value = call(operation, values) == true;
  reportTimers_.push_back(engine_.timers().performWithDelay(0, [answer, value](const engine::TimerEvent&) {
    if (answer) answer(value);
  }));
}

const SandboxFill& AppodealPlugin::fillOf(const std::string& type) const {
  if (type == kBanner) return behaviour_.banner;
  if (type == kRewarded) return behaviour_.rewardedVideo;
  return behaviour_.interstitial;
}

// The plugin's own caching: one load per type at a time, reported as it ends.
void AppodealPlugin::cache(const std::string& type) {
  if (type != kBanner && type != kInterstitial && type != kRewarded) return;
  engine_.timers().cancel(cacheTimers_[type]);
  cacheTimers_[type] = engine_.timers().performWithDelay(fillOf(type).delayMs, [this, type](const engine::TimerEvent&) {
    std::uniform_real_distribution<double> chance(0, 1);
    // The draw lies between 0 and 1: with a fillRate of 0.25, a draw of 0.1 loads the ad and 0.6
    // fails.
    loaded_[type] = chance(engine_.random()) < fillOf(type).fillRate;
    report(type, loaded_[type] ? "loaded" : "failed");
  });
}

void AppodealPlugin::show(const std::string& type, const engine::Json& options) {
  if (!loaded(type)) return;
  // A banner's loaded flag stays set, so it can be hidden and shown again without another load.
  if (type == kBanner) {
    const std::string edge = options.is_object() ? options.value("yAlign", "top") : "top";
    views_.showBanner(edge, [this] { report(kBanner, "clicked"); });
    return;
  }
  if (type == kInterstitial) {
    // Checked before the flag is cleared, so a refused show leaves the loaded ad available.
    if (views_.interstitialOpen()) return;
    loaded_[type] = false;
    views_.showInterstitial([this] {
      report(kInterstitial, "closed");
      cache(kInterstitial);
    });
    report(kInterstitial, "displayed");
    if (behaviour_.interstitialViewer.does == ViewerDoes::Close) {
      reportTimers_.push_back(engine_.timers().performWithDelay(
          behaviour_.interstitialViewer.afterMs, [this](const engine::TimerEvent&) { views_.closeInterstitial(); }));
    }
    return;
  }
  if (views_.videoOpen()) return;
  loaded_[type] = false;
  // The reward comes from the first callback; the second reports closed and reloads whether or not
  // the video ran to its end.
  views_.showVideo(
      behaviour_.videoSeconds, true,
      [this] { report(kRewarded, "playbackEnded", {{"amount", 1}, {"name", "reward"}}); },
      [this](bool) {
        report(kRewarded, "closed");
        cache(kRewarded);
      });
  report(kRewarded, "playbackBegan");
}

// The listener is called on the next turn of the loop, as a plugin's callback would be.
void AppodealPlugin::report(const std::string& type, const std::string& phase, const engine::Json& data) {
  engine::Json event = {{"type", type}, {"phase", phase}};
  if (!data.is_null()) event["data"] = data;
  // Drops the handles of timers that are no longer active, or the list would grow with each event.
  std::erase_if(reportTimers_, [this](engine::TimerHandle timer) { return !engine_.timers().isActive(timer); });
  reportTimers_.push_back(engine_.timers().performWithDelay(0, [this, event](const engine::TimerEvent&) {
    if (listener_) listener_(event);
  }));
}

}  // namespace lib_ads::bridges
