// The manager with other networks' adapters on the ads sandbox: a rewarded video loaded by
// the manager's walk and then closed early or watched ends as exactly one
// "rewarded_video_event" "playback_ended", whichever words the network's bridge ends it with
// (Kidoz says only "closed" when no reward was earned; Unity Ads says "aborted" and never
// "closed").
#include <gtest/gtest.h>

#include "lib_ads/ads_fixture.h"
#include "lib_ads/bridges/ads_sandbox.h"
#include "lib_ads/providers/adapter_factories.h"
#include "support/headless_engine.h"

namespace lib_ads_test {
namespace {

using engine::Json;

struct VideoCase {
  const char* name;
  const char* key;
  Json ids;
  bool watched;  // to the end of the countdown, else closed early
};

class ManagerWithNetwork : public testing::TestWithParam<VideoCase> {
 protected:
  ManagerWithNetwork() : context(*engine, {"itunes", false, {}}, log) {
    const VideoCase& c = GetParam();
    context.log.setEnabled(true);
    context.ad_plugins = std::make_unique<lib_ads::bridges::AdsSandbox>(*engine, context.metrics);
    context.persistence.saveTable({{"adid", "saved-adid"}, {"uuid", false}}, "adid.json");
    context.persistence.saveTable(
        ads_test::documentWith("itunes", Json::array({ads_test::entry(c.key, "rewarded_video", 1, c.ids)})),
        "lib_ads_settings.json");
    lib_ads::ManagerBridges bridges;
    for (const std::string& key : lib_ads::knownProviderKeys()) {
      bridges.providerFactories[lib_ads::moduleNameOf(key)] = [this, key] {
        return std::make_unique<lib_ads::ScriptedProvider>(engine->events(), key);
      };
    }
    for (auto& [module, factory] : lib_ads::adapterFactories(context, [this] { return &manager->lib_ads_utils; })) {
      bridges.providerFactories[module] = std::move(factory);
    }
    bridges.nativeUtils = std::make_unique<lib_ads::ScriptedNativeUtils>();
    auto download = std::make_unique<ads_test::HandDownloader>();
    downloader = download.get();
    bridges.downloader = std::move(download);
    auto made = std::make_unique<lib_ads::LibAdsV2>(context, std::move(bridges));
    manager = made.get();
    context.lib_ads = std::move(made);
    engine->events().addListener("rewarded_video_event", [this](const Json& e) { heard.push_back(e); });
    manager->load();
    engine->runFor(lib_ads::LibAdsV2::kAutoStartDelayMs + 100);
    downloader->failTransfer();
    engine->runFor(30000);  // the video's warm-up and the sandbox's answer
  }

  lib_ads::ProviderLibrary& network() { return *manager->providers_data.at(GetParam().key).lib; }
  lib_ads::bridges::TestAdViews& views() {
    return dynamic_cast<lib_ads::bridges::AdsSandbox&>(*context.ad_plugins).sandboxBridge(GetParam().key)->views();
  }
  std::vector<Json> ends() const {
    std::vector<Json> out;
    for (const Json& e : heard) {
      if (e["action"] == "playback_ended") out.push_back(e);
    }
    return out;
  }

  std::ostringstream log;
  test_support::HeadlessEngine engine;
  app::Context context;
  lib_ads::LibAdsV2* manager = nullptr;
  ads_test::HandDownloader* downloader = nullptr;
  std::vector<Json> heard;
};

TEST_P(ManagerWithNetwork, ARewardedVideoEndsOnceWithTheRewardOnlyWhenWatched) {
  const VideoCase& c = GetParam();
  ASSERT_FALSE(heard.empty()) << log.str();
  EXPECT_EQ(heard.front()["action"], "preload");
  EXPECT_EQ(heard.front()["success"], true);
  heard.clear();
  // Through the manager, which hands the video to the one network whose entry is loaded.
  manager->show_video();
  engine->runFor(c.watched ? 10500 : 3000);
  ASSERT_TRUE(views().videoOpen());
  engine.tap(lib_ads::bridges::TestAdViews::kCloseButton);
  engine->runFor(500);
  EXPECT_FALSE(views().videoOpen());
  ASSERT_EQ(ends().size(), 1u) << log.str();
  EXPECT_EQ(ends()[0]["success"], c.watched);
}

INSTANTIATE_TEST_SUITE_P(
    Networks, ManagerWithNetwork,
    testing::Values(VideoCase{"KidozClosedEarly", "kidoz", {{"sid", "kidoz-token"}}, false},
                    VideoCase{"KidozWatched", "kidoz", {{"sid", "kidoz-token"}}, true},
                    VideoCase{"UnityAdsClosedEarly", "unityads", {{"sid", "rewardedVideo"}}, false},
                    VideoCase{"VungleWatched", "vungle", {{"sid", "PLACEMENT1"}}, true}),
    [](const testing::TestParamInfo<VideoCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lib_ads_test
