// Any network adapter on a headless engine, made through the adapter factories, over the ads
// sandbox or over a bridge the test plays. Manager events, analytics actions and debug log
// lines are collected for the checks.
#pragma once

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/context.h"
#include "lib_ads/bridges/ads_sandbox.h"
#include "lib_ads/providers/adapter_factories.h"
#include "lib_ads/recording_bridge.h"
#include "support/build_paths.h"
#include "support/headless_engine.h"

namespace lib_ads_test {

using engine::Json;

// A bridge that offers every operation, records each call, says yes to every question (at
// once, or later when released) and posts nothing by itself: the test plays the network.
class AgreeingBridge : public RecordingBridge {
 public:
  bool loaded = true;

  // Called after each call is recorded, as a bridge that reports from inside a call would.
  std::function<void(std::string_view)> onCall;

  Json call(std::string_view operation, const Json& values) override {
    record(operation, values);
    if (onCall) onCall(operation);
    if (operation.starts_with("is") || operation.starts_with("get")) return loaded;
    return nullptr;
  }
  void ask(std::string_view operation, const Json& values, Answer answer) override {
    record(operation, values);
    pending.push_back([answer, value = loaded] { answer(value); });
  }
  void listen(Listener listener) override { this->listener = std::move(listener); }

  Listener listener;
};

class AgreeingPlugins : public app::NativeAdPlugins {
 public:
  app::NativeBridge* bridge(std::string_view) override { return &agreeing; }
  AgreeingBridge agreeing;
};

// The maker's native library's command form, recording each command; a boolean question is
// answered at once.
class CommandRecorder : public app::CommandLibrary {
 public:
  bool answer = true;
  std::vector<std::string> objects{"Chartboost", "Fyber"};
  bool offers(std::string_view object) const override {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
  }
  Json command(std::string_view object, const Json& values, Answer callback) override {
    commands.push_back(Json::array({std::string(object)}));
    for (const Json& value : values) commands.back().push_back(value);
    if (callback) callback(answer);
    return values.at(0) == "isLoaded" ? Json(answer) : Json();
  }
  std::vector<Json> commands;
};

enum class Plugins { Sandbox, Agreeing, None };

struct NetworkSetup {
  std::string key;
  std::string edition = "play";
  Plugins plugins = Plugins::Sandbox;
  Json settings = Json::object();  // settings keys set before the adapter is made
  bool commandLibrary = false;     // the maker's native library speaks the command form
};

class NetworkFixture {
 public:
  explicit NetworkFixture(NetworkSetup setup)
      : key(setup.key), engine(), context(*engine, {setup.edition, true, {}}, log), sandbox(*engine, context.metrics) {
    context.metrics.visible = app::VisibleArea::limit(engine->letterbox());
    for (const auto& [name, value] : setup.settings.items()) context.zobrik_settings[name] = value;
    for (const char* name : {"interstitial_event", "video_event", "banner_event", "panel_event"}) {
      engine->events().addListener(name, [this](const Json& event) { managerEvents.push_back(event); });
    }
    app::NativeAdPlugins* chosen = setup.plugins == Plugins::Sandbox    ? static_cast<app::NativeAdPlugins*>(&sandbox)
                                   : setup.plugins == Plugins::Agreeing ? &agreeing
                                                                        : nullptr;
    lib_ads::AdapterEnvironment env = lib_ads::basicEnvironment(context, chosen);
    env.logAdEvent = [this](const Json& record) { analytics.push_back(record.value("action", "")); };
    if (setup.commandLibrary) env.zobrikLib = [this] { return &library; };
    env.installWindowsShim = [this] { windowsShimInstalled = true; };
    adapter = lib_ads::makeAdapter(key, env);
  }

  AgreeingBridge& bridge() { return agreeing.agreeing; }
  lib_ads::bridges::TestAdViews& views() {
    return key == "appodeal" ? sandbox.appodeal().views() : sandbox.sandboxBridge(key)->views();
  }
  // A bridge event as this network's bridge posts it (the Appodeal plugin: to its listener).
  void bridgeSays(const std::string& type, const std::string& status, Json extra = Json::object()) {
    Json event = key == "appodeal" ? Json{{"type", type}, {"phase", status}}
                                   : Json{{"name", adapter->row().bridgeEvent}, {"provider", key}, {"type", type}, {"status", status}};
    for (const auto& [name, value] : extra.items()) event[name] = value;
    bridgeDelivers(event);
  }
  // Any event, delivered as the bridge delivers its own.
  void bridgeDelivers(const Json& event) {
    if (key == "appodeal") {
      if (bridge().listener) bridge().listener(event);
    } else {
      engine->events().dispatch(adapter->row().bridgeEvent, event);
    }
  }
  std::vector<std::string> actions() const {
    std::vector<std::string> out;
    for (const Json& e : managerEvents) {
      out.push_back(e.at("name").get<std::string>() + " " + e.at("action").get<std::string>() +
                    (e.contains("success") ? (e["success"].get<bool>() ? " true" : " false") : ""));
    }
    return out;
  }
  bool logHas(const std::string& text) const { return log.str().find(text) != std::string::npos; }
  void clear() {
    managerEvents.clear();
    analytics.clear();
    log.str("");
  }
  void wait(double ms) { engine->runFor(ms); }

  std::string key;
  std::ostringstream log;
  test_support::HeadlessEngine engine;
  app::Context context;
  lib_ads::bridges::AdsSandbox sandbox;
  AgreeingPlugins agreeing;
  CommandRecorder library;
  bool windowsShimInstalled = false;
  std::vector<Json> managerEvents;
  std::vector<std::string> analytics;
  std::unique_ptr<lib_ads::Adapter> adapter;
};

// A record of tests/lib_ads/data, written apart from the adapters.
inline Json testData(const std::string& file) {
  std::ifstream in(std::string(FROSTELLA_LIB_ADS_DATA) + "/" + file);
  return Json::parse(in);
}

// Ids for every call; the format flags for Appodeal.
inline const Json kNetworkHook = {{"pid", "p-1"}, {"sid", "s-1"}, {"tid", "t-1"}, {"yAlign", "bottom"}};
inline const Json kNetworkInit = {{"pid", "p-1"}, {"sid", "s-1"}, {"tid", "t-1"}, {"interstitial", true},
                                  {"banner", true}, {"rewarded_video", true}};

}  // namespace lib_ads_test
