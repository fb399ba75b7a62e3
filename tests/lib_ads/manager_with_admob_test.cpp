// The manager with the real AdMob adapter on the ads sandbox: a rewarded video loaded by the
// manager's walk, then closed early or watched to its end, reaches the app as exactly one
// "rewarded_video_event" "playback_ended".
#include <gtest/gtest.h>

#include "lib_ads/adapter_fixture.h"
#include "lib_ads/ads_fixture.h"
#include "lib_ads/providers/adapter_factories.h"

namespace lib_ads_test {
namespace {

class ManagerWithAdmob : public testing::Test {
 protected:
  ManagerWithAdmob() : context(*engine, {"play", false, {}}, log) {
    context.log.setEnabled(true);
    context.ad_plugins = std::make_unique<lib_ads::bridges::AdsSandbox>(*engine, context.metrics);
    context.persistence.saveTable({{"adid", "saved-adid"}, {"uuid", false}}, "adid.json");
    context.persistence.saveTable(
        ads_test::documentWith("play", Json::array({ads_test::entry("admob", "rewarded_video", 1)})),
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

  lib_ads::ProviderLibrary& admob() { return *manager->providers_data.at("admob").lib; }
  lib_ads::bridges::TestAdViews& views() {
    return dynamic_cast<lib_ads::bridges::AdsSandbox&>(*context.ad_plugins).sandboxBridge("admob")->views();
  }
  int playbackEnds() const {
    return static_cast<int>(std::count_if(heard.begin(), heard.end(),
                                          [](const Json& e) { return e["action"] == "playback_ended"; }));
  }

  std::ostringstream log;
  test_support::HeadlessEngine engine;
  app::Context context;
  lib_ads::LibAdsV2* manager = nullptr;
  ads_test::HandDownloader* downloader = nullptr;
  std::vector<Json> heard;
};

TEST_F(ManagerWithAdmob, TheWalkLoadsTheVideoThroughTheAdapter) {
  ASSERT_FALSE(heard.empty()) << log.str();
  EXPECT_EQ(heard.front()["action"], "preload");
  EXPECT_EQ(heard.front()["success"], true);
  EXPECT_TRUE(admob().is_rewarded_video_ready(Json::object()));
}

TEST_F(ManagerWithAdmob, AVideoClosedEarlyEndsOnceWithoutAReward) {
  heard.clear();
  manager->show_video();
  engine->runFor(3000);
  ASSERT_TRUE(views().videoOpen());
  engine.tap(lib_ads::bridges::TestAdViews::kCloseButton);
  engine->runFor(500);
  EXPECT_EQ(playbackEnds(), 1);
  EXPECT_EQ(heard.back()["success"], false);
  EXPECT_FALSE(manager->rewarded_video_success);
}

TEST_F(ManagerWithAdmob, AVideoWatchedToItsEndEndsOnceWithTheReward) {
  heard.clear();
  manager->show_video();
  engine->runFor(10500);
  engine.tap(lib_ads::bridges::TestAdViews::kCloseButton);
  engine->runFor(500);
  EXPECT_FALSE(views().videoOpen());
  ASSERT_EQ(playbackEnds(), 1);
  const Json& end = *std::find_if(heard.begin(), heard.end(), [](const Json& e) { return e["action"] == "playback_ended"; });
  EXPECT_EQ(end["success"], true);
}

}  // namespace
}  // namespace lib_ads_test
