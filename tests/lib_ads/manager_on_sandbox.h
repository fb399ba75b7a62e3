// The real manager with the real adapters on the ads sandbox, started with a document holding
// one rewarded-video entry, its walk run until that video is loaded. Every other provider key
// is a scripted stand-in; the settings download fails, so the cached document stays in force.
#pragma once

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lib_ads/ads_fixture.h"
#include "lib_ads/bridges/ads_sandbox.h"
#include "lib_ads/bridges/desktop_manager.h"
#include "support/headless_engine.h"

namespace lib_ads_test {

class ManagerOnSandbox {
 public:
  ManagerOnSandbox(const std::string& edition, const engine::Json& videoEntry)
      : context(*engine, {edition, false, {}}, log) {
    context.log.setEnabled(true);
    context.ad_plugins = std::make_unique<lib_ads::bridges::AdsSandbox>(*engine, context.metrics);
    context.persistence.saveTable({{"adid", "saved-adid"}, {"uuid", false}}, "adid.json");
    context.persistence.saveTable(ads_test::documentWith(edition, engine::Json::array({videoEntry})),
                                  "lib_ads_settings.json");
    lib_ads::ManagerBridges bridges;
    for (const std::string& key : lib_ads::knownProviderKeys()) {
      bridges.providerFactories[lib_ads::moduleNameOf(key)] = [this, key] {
        return std::make_unique<lib_ads::ScriptedProvider>(engine->events(), key);
      };
    }
    for (auto& [module, factory] : lib_ads::providerFactories(context, [this] { return &manager->lib_ads_utils(); })) {
      bridges.providerFactories[module] = std::move(factory);
    }
    bridges.nativeUtils = std::make_unique<lib_ads::ScriptedNativeUtils>();
    auto download = std::make_unique<ads_test::HandDownloader>();
    downloader = download.get();
    bridges.downloader = std::move(download);
    auto made = std::make_unique<lib_ads::LibAdsV2>(context, std::move(bridges));
    manager = made.get();
    context.lib_ads = std::move(made);
    engine->events().addListener("rewarded_video_event", [this](const engine::Json& e) { heard.push_back(e); });
    manager->load();
    engine->runFor(lib_ads::LibAdsV2::kAutoStartDelayMs + 100);
    downloader->failTransfer();
    engine->runFor(30000);  // the video's warm-up and the sandbox's answer
  }

  lib_ads::ProviderLibrary& network(const std::string& key) { return *manager->providers_data().at(key).lib; }
  lib_ads::bridges::TestAdViews& views(const std::string& key) {
    return dynamic_cast<lib_ads::bridges::AdsSandbox&>(*context.ad_plugins).sandboxBridge(key)->views();
  }
  // The "playback_ended" events the app heard, in order.
  std::vector<engine::Json> ends() const {
    std::vector<engine::Json> out;
    std::copy_if(heard.begin(), heard.end(), std::back_inserter(out),
                 [](const engine::Json& e) { return e["action"] == "playback_ended"; });
    return out;
  }

  std::ostringstream log;
  test_support::HeadlessEngine engine;
  app::Context context;
  lib_ads::LibAdsV2* manager = nullptr;
  ads_test::HandDownloader* downloader = nullptr;
  std::vector<engine::Json> heard;
};

}  // namespace lib_ads_test
