// An AdMob adapter on a headless engine, with the bridge it talks to chosen by the test: a
// scripted bridge that answers as told, the ads sandbox, or none. Manager events, analytics
// actions and debug log lines are collected for the checks.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/context.h"
#include "lib_ads/bridges/ads_sandbox.h"
#include "lib_ads/providers/lib_ads_admob.h"
#include "lib_ads/recording_bridge.h"
#include "support/headless_engine.h"

namespace lib_ads_test {

using engine::Json;

// A bridge that records every call, answers readiness questions as told (later ones only
// when released) and posts nothing by itself: the test plays the network.
class ScriptedBridge : public RecordingBridge {
 public:
  // Both flags are read when a question is asked, so a test sets them before the step that asks.
  bool interstitialLoaded = true;
  bool videoLoaded = true;

  Json call(std::string_view operation, const Json& values) override {
    record(operation, values);
    return nullptr;
  }
  // Any question other than `is_interstitial_loaded` gets the video flag.
  void ask(std::string_view operation, const Json& values, Answer answer) override {
    record(operation, values);
    const bool value = operation == "is_interstitial_loaded" ? interstitialLoaded : videoLoaded;
    // The value is captured now: changing a flag later does not alter an answer already queued.
    pending.push_back([answer, value] { answer(value); });
  }
};

class ScriptedPlugins : public app::NativeAdPlugins {
 public:
  // Hands out a pointer to its own member, so this object must outlive the adapter that uses it.
  // Other networks get null, meaning no bridge.
  app::NativeBridge* bridge(std::string_view key) override { return key == "admob" ? &admob : nullptr; }
  ScriptedBridge admob;
};

// The maker's native library's command form, recording each command.
class RecordingLibrary : public app::CommandLibrary {
 public:
  bool answer = true;
  bool offers(std::string_view object) const override { return object == "Admob"; }
  // The object's name is not recorded. Commands without a callback leave nothing pending, and the
  // answer is fixed when the command arrives.
  Json command(std::string_view, const Json& values, Answer callback) override {
    commands.push_back(values);
    if (callback) pending.push_back([callback, value = answer] { callback(value); });
    return nullptr;
  }
  void release() {
    // The list is moved out first because an answer may send a new command, as a show after
    // `isLoaded` does. Its callback then joins a fresh list and waits for the next release instead
    // of changing the one being walked.
    auto answers = std::move(pending);
    pending.clear();
    for (auto& a : answers) a();
  }
  // Expects each command to be an array that starts with a string; anything else throws and fails
  // the test.
  std::vector<std::string> words() const {
    std::vector<std::string> out;
    for (const Json& c : commands) out.push_back(c.at(0).get<std::string>());
    return out;
  }
  std::vector<Json> commands;
  std::vector<std::function<void()>> pending;
};

// `None` passes null plugins; together with `commandLibrary` it leads the adapter to the command
// form.
enum class Bridge { Scripted, Sandbox, None };

struct AdapterSetup {
  std::string edition = "play";
  Bridge bridge = Bridge::Scripted;
  bool debug = true;
  bool commandLibrary = false;
  test_support::DeviceProfile device{};
};

// Builds the adapter but does not call init, so each test decides when and with which parameters
// that happens.
class AdmobFixture {
 public:
  explicit AdmobFixture(AdapterSetup setup = {})
      : engine(setup.device), context(*engine, {setup.edition, setup.debug, {}}, log), sandbox(*engine, context.metrics) {
    context.metrics.visible = app::VisibleArea::limit(engine->letterbox());
    // All four kinds go into one list, which keeps their order of arrival across kinds.
    for (const char* name : {"interstitial_event", "video_event", "banner_event", "panel_event"}) {
      engine->events().addListener(name, [this](const Json& event) { managerEvents.push_back(event); });
    }
    // The cast gives the branches a common type, since the two plugin classes are unrelated
    // pointers otherwise.
    app::NativeAdPlugins* plugins = setup.bridge == Bridge::Scripted  ? static_cast<app::NativeAdPlugins*>(&scripted)
                                    : setup.bridge == Bridge::Sandbox ? &sandbox
                                                                      : nullptr;
    lib_ads::AdapterEnvironment env = lib_ads::basicEnvironment(context, plugins);
    // Keeps just the action, or an empty string when the record has none.
    env.logAdEvent = [this](const Json& record) { analytics.push_back(record.value("action", "")); };
    env.testDevices = [] { return Json::array({"TESTDEVICE1", "TESTDEVICE2"}); };
    if (setup.commandLibrary) env.zobrikLib = [this] { return &library; };
    // The hooks must be in place before the adapter is made, because its constructor already
    // chooses the bridge and may install the shim.
    env.installWindowsShim = [this] { windowsShimInstalled = true; };
    admob = std::make_unique<lib_ads::LibAdsAdmob>(env);
  }

  ScriptedBridge& bridge() { return scripted.admob; }
  lib_ads::bridges::SandboxBridge& sandboxBridge() { return *sandbox.sandboxBridge("admob"); }

  // A bridge event as the AdMob bridge posts it, delivered at once.
  void bridgeSays(const std::string& type, const std::string& status, Json extra = Json::object()) {
    Json event = {{"name", "AdmobEvent"}, {"provider", "admob"}, {"type", type}, {"status", status}};
    // Extra fields overwrite the standard ones, so `{"provider", "vungle"}` turns this into
    // another network's event.
    for (const auto& [key, value] : extra.items()) event[key] = value;
    engine->events().dispatch("AdmobEvent", event);
  }
  std::vector<std::string> actions() const {
    std::vector<std::string> out;
    for (const Json& e : managerEvents) out.push_back(e.at("name").get<std::string>() + " " + e.at("action").get<std::string>());
    return out;
  }
  // Leaves the calls recorded by the bridge and the library, so counts of those still include what
  // came before.
  void clear() {
    managerEvents.clear();
    analytics.clear();
    log.str("");
  }
  void wait(double ms) { engine->runFor(ms); }

  // The order of these members matters: the context takes the engine and the log, and the sandbox
  // takes the engine and the context's metrics. The adapter stands last so that it is destroyed
  // first, while everything it uses still exists.
  std::ostringstream log;
  test_support::HeadlessEngine engine;
  app::Context context;
  ScriptedPlugins scripted;
  lib_ads::bridges::AdsSandbox sandbox;
  RecordingLibrary library;
  bool windowsShimInstalled = false;
  std::vector<Json> managerEvents;
  std::vector<std::string> analytics;
  std::unique_ptr<lib_ads::LibAdsAdmob> admob;
};

// `pid` is the ad unit a load asks for and `sid` the app id init passes on.
inline const Json kHook = {{"pid", "unit-1"}, {"sid", "app-1"}};
inline const Json kInitParams = {{"pid", "unit-1"}, {"sid", "app-1"}};

}  // namespace lib_ads_test
