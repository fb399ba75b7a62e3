// A manager on a headless engine with its own context, test-double providers for every known
// module, a scriptable native utilities bridge and a download answered by hand.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/context.h"
#include "lib_ads/bridges/native_utils.h"
#include "lib_ads/bridges/scripted_provider.h"
#include "lib_ads/lib_ads_v2.h"
#include "support/headless_engine.h"

namespace ads_test {

// Records every GET; a test answers the oldest one.
class HandDownloader : public lib_ads::SettingsDownloader {
 public:
  struct Request {
    std::string url;
    Done done;
  };
  std::deque<Request> pending;
  std::vector<std::string> urls;

  void get(const std::string& url, Done done) override {
    urls.push_back(url);
    pending.push_back({url, std::move(done)});
  }
  void cancelAll() override { pending.clear(); }

  void answer(const std::string& body, long status = 200) {
    engine::HttpResponse response;
    response.ok = true;
    response.status = status;
    response.body = body;
    finish(response);
  }
  void failTransfer() {
    engine::HttpResponse response;
    response.error = "connection refused";
    finish(response);
  }

 private:
  void finish(engine::HttpResponse response) {
    if (pending.empty()) return;
    Request request = std::move(pending.front());
    pending.pop_front();
    response.url = request.url;
    request.done(response);
  }
};

struct AdsSetup {
  std::string edition = "play";
  bool debug = false;
  std::vector<std::string> settings;  // --set items
  std::string platform = "desktop";
  int apiLevel = 0;
  bool nativeUtils = true;
  bool savedAdid = true;  // "adid.json" written before the start, so no polling
  bool logLines = true;   // the debug log's lines, without debug's shorter waits
  // The engine's HTTP in place of the hand-answered download, trusting this authority.
  bool realHttp = false;
  std::filesystem::path caFile;
  long httpTimeoutMs = lib_ads::HttpSettingsDownloader::kTimeoutMs;
  // The device's screen; with `measured` the screen metrics and the visible area follow it,
  // as start-up measures them.
  int width = 640;
  int height = 960;
  bool measured = false;
};

class AdsFixture {
 public:
  explicit AdsFixture(const AdsSetup& setup = {})
      : setup_(setup), engine(deviceFor(setup)), context(*engine, launchFor(setup), log) {
    if (setup.logLines) context.log.setEnabled(true);
    if (setup.savedAdid) context.persistence.saveTable({{"adid", "saved-adid"}, {"uuid", false}}, "adid.json");
    if (setup.measured) {
      const engine::Letterbox& box = engine->letterbox();
      context.metrics = app::ScreenMetrics::measure(box, app::VisibleArea::limit(box));
    }
    makeManager(setup.nativeUtils);
  }

  // A new manager over the same documents folder, as a later start of the app would make.
  void makeManager(bool withNativeUtils = true) {
    context.lib_ads.reset();
    providers.clear();
    lib_ads::ManagerBridges bridges;
    for (const std::string& key : lib_ads::knownProviderKeys()) {
      bridges.providerFactories[lib_ads::moduleNameOf(key)] = [this, key] {
        auto library = std::make_unique<lib_ads::ScriptedProvider>(engine->events(), key);
        providers[key] = library.get();
        if (onProviderMade) onProviderMade(*library);
        return library;
      };
    }
    auto utils = std::make_unique<lib_ads::ScriptedNativeUtils>();
    nativeUtils = utils.get();
    if (withNativeUtils) {
      bridges.nativeUtils = std::move(utils);
    } else {
      spareUtils_ = std::move(utils);
    }
    if (setup_.realHttp) {
      downloader = nullptr;
      bridges.downloader = std::make_unique<lib_ads::HttpSettingsDownloader>(engine->http(), setup_.httpTimeoutMs);
    } else {
      auto download = std::make_unique<HandDownloader>();
      downloader = download.get();
      bridges.downloader = std::move(download);
    }
    auto manager = std::make_unique<lib_ads::LibAdsV2>(context, std::move(bridges));
    ads = manager.get();
    context.lib_ads = std::move(manager);
  }

  // Module load, then the 5 s until the manager starts.
  void loadAndStart() {
    ads->load();
    wait(lib_ads::LibAdsV2::kAutoStartDelayMs + 100);
  }
  // Starts, and answers the download with a network error so the document in force applies.
  void startWithoutNetwork() {
    loadAndStart();
    downloader->failTransfer();
  }

  void wait(double ms) { engine->runFor(ms); }
  lib_ads::ScriptedProvider& provider(const std::string& key) { return *providers.at(key); }
  const lib_ads::FormatRoadMap& interstitials() const { return ads->road_map().at(lib_ads::kInterstitial); }
  std::string logText() const { return log.str(); }
  bool logged(const std::string& message) const { return log.str().find("): " + message + "\n") != std::string::npos; }
  void clearLog() { log.str(""); }

  // The document held in "lib_ads_settings.json", as a downloaded and cached one would be.
  void cacheSettings(const engine::Json& document) { context.persistence.saveTable(document, "lib_ads_settings.json"); }

  AdsSetup setup_;
  std::ostringstream log;
  test_support::HeadlessEngine engine;
  app::Context context;
  lib_ads::LibAdsV2* ads = nullptr;
  std::map<std::string, lib_ads::ScriptedProvider*> providers;
  // Runs on every test-double library as the manager loads it.
  std::function<void(lib_ads::ScriptedProvider&)> onProviderMade;
  lib_ads::ScriptedNativeUtils* nativeUtils = nullptr;
  HandDownloader* downloader = nullptr;

 private:
  static test_support::DeviceProfile deviceFor(const AdsSetup& setup) {
    test_support::DeviceProfile device;
    device.platform = setup.platform;
    device.apiLevel = setup.apiLevel;
    device.caFile = setup.caFile;
    device.width = setup.width;
    device.height = setup.height;
    return device;
  }
  static app::LaunchOptions launchFor(const AdsSetup& setup) { return {setup.edition, setup.debug, setup.settings}; }

  std::unique_ptr<lib_ads::ScriptedNativeUtils> spareUtils_;
};

// The built-in document with the store's list replaced.
inline engine::Json documentWith(const std::string& store, engine::Json list) {
  engine::Json document = lib_ads::builtinSettings();
  document["s"][store] = std::move(list);
  return document;
}

inline engine::Json entry(const std::string& p, const std::string& ty, double pr,
                          const engine::Json& extra = engine::Json::object()) {
  engine::Json e{{"p", p},   {"pid", p + "-id"}, {"sid", ""}, {"tid", ""},  {"pr", pr}, {"ty", ty},
                 {"s", 0},   {"cap", "1"},       {"mid", 0},  {"fpe", 0},   {"par", ""}, {"v", "9"}};
  for (const auto& [key, value] : extra.items()) e[key] = value;
  return e;
}

}  // namespace ads_test
