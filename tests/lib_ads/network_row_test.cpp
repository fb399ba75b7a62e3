// A network made only of its row: the shared core serves a row that differs from AdMob's in
// the ways other networks do (readiness asked of the bridge, calls skipped on an edition,
// operations the bridge may lack), and the sandbox speaks another network's words.
#include <gtest/gtest.h>

#include "lib_ads/adapter_fixture.h"

namespace lib_ads_test {
namespace {

using lib_ads::Call;
using lib_ads::Need;
using lib_ads::Reply;
using V = lib_ads::Value;

// A made-up network "testnet": AdMob's row with its own event name, a readiness answered at
// once by the bridge, a test mode not set on "itunes", and banners the bridge may not have.
lib_ads::NetworkRow testnetRow() {
  // Starts from a copy, so what is not set below, such as the interstitial calls, still works as
  // in AdMob's row.
  lib_ads::NetworkRow row = lib_ads::admobRow();
  row.key = "testnet";
  row.network = "TestNet";
  row.bridgeEvent = "TestNetEvent";
  row.dumpTitle = "TESTNET ADS EVENT:";
  row.commandObject.clear();
  row.initCalls = {{.operation = "init", .values = {V::Pid}},
                   {.operation = "set_test_mode", .values = {V::TestMode}, .exceptEditions = {"itunes"}}};
  row.readiness = lib_ads::Readiness::Bridge;
  // Asked before each rewarded show. The reply is the call's own return value, and a hook without
  // a sid counts as not ready whatever the bridge would say.
  row.is_rewarded_video_ready = {.operation = "is_video_loaded", .values = {V::Sid}, .needs = {Need::Sid},
                                 .reply = Reply::AtOnce};
  row.show_rewarded_video = {.show = {.operation = "show_video", .values = {V::Sid}, .analytics = "rewarded_show"},
                             .notReadyLog = "Rewarded not ready"};
  // The bridge is first asked whether it offers the operation; if not, the text in notOfferedLog
  // is written and no call is made.
  row.load_banner = {.operation = "load_banner", .values = {V::Pid, V::Edge}, .needs = {Need::Pid},
                     .analytics = "banner_load", .onlyWhenOffered = true, .notOfferedLog = "load_banner not implemented"};
  // This network says "displayed" where AdMob's row expects "opened".
  row.translation.renameStatus("interstitial", "opened", "displayed");
  return row;
}

class AtOnceBridge : public ScriptedBridge {
 public:
  // The base call is made for its record and its result is dropped. The readiness question is then
  // answered from videoLoaded, and other operations return a null Json.
  Json call(std::string_view operation, const Json& values) override {
    ScriptedBridge::call(operation, values);
    if (operation == "is_video_loaded") return videoLoaded;
    return nullptr;
  }
};

class TestnetPlugins : public app::NativeAdPlugins {
 public:
  // Another key gets null, which means no bridge.
  app::NativeBridge* bridge(std::string_view key) override { return key == "testnet" ? &bridge_ : nullptr; }
  AtOnceBridge bridge_;
};

// Borrows engine, context and log from the AdMob fixture but runs its own adapter on the testnet
// row, already through init when a test gets it. The adapter holds pointers into the two members
// before it; being declared last, it is destroyed first.
struct Testnet {
  explicit Testnet(const std::string& edition) : f({.edition = edition}) {
    adapter = std::make_unique<lib_ads::Adapter>(lib_ads::basicEnvironment(f.context, &plugins), testnetRow());
    adapter->init(kInitParams);
  }
  AdmobFixture f;
  TestnetPlugins plugins;
  std::unique_ptr<lib_ads::Adapter> adapter;
};

// SetDebugMode is recorded before init on both editions; exceptEditions removes just the one call
// it is set on.
TEST(NetworkRow, ACallMarkedForAnEditionIsSkippedThere) {
  Testnet play("play");
  EXPECT_EQ(play.plugins.bridge_.operations(), (std::vector<std::string>{"SetDebugMode", "init", "set_test_mode"}));
  Testnet itunes("itunes");
  EXPECT_EQ(itunes.plugins.bridge_.operations(), (std::vector<std::string>{"SetDebugMode", "init"}));
}

TEST(NetworkRow, ReadinessCanComeFromTheBridgeAtOnce) {
  Testnet t("play");
  AtOnceBridge& bridge = t.plugins.bridge_;
  bridge.videoLoaded = false;
  t.adapter->show_rewarded_video(kHook);
  EXPECT_EQ(bridge.count("show_video"), 0);
  EXPECT_NE(t.f.log.str().find("LIB_ADS_TESTNET (1766498400): Rewarded not ready\n"), std::string::npos);
  bridge.videoLoaded = true;
  // The bridge would say yes now, but the hook has no sid, so the answer is no.
  EXPECT_FALSE(t.adapter->is_rewarded_video_ready({{"pid", "unit-1"}})) << "the question needs a zone";
  t.adapter->show_rewarded_video(kHook);
  EXPECT_EQ(bridge.valuesOf("show_video"), Json::array({"app-1"}));
}

TEST(NetworkRow, AnOperationTheBridgeLacksIsLoggedAndSkipped) {
  Testnet t("play");
  // Set after init has run, so the adapter must ask at the time of the load and not rely on what
  // was offered at the start.
  t.plugins.bridge_.missing = {"load_banner"};
  t.adapter->load_banner(kHook);
  EXPECT_EQ(t.plugins.bridge_.count("load_banner"), 0);
  EXPECT_NE(t.f.log.str().find("load_banner not implemented"), std::string::npos);
}

// Two events with the same type but different names: the first goes out under AdMob's name and
// must change nothing, the second under the row's own name and reaches the manager once, with this
// network's key as provider.
TEST(NetworkRow, TheListenerHearsOnlyItsOwnBridgeName) {
  Testnet t("play");
  t.adapter->load_interstitial(kHook);
  t.f.bridgeSays("interstitial", "loaded");  // AdMob's bridge: not this adapter's
  EXPECT_TRUE(t.f.managerEvents.empty());
  t.adapter->show_interstitial(kHook);
  // Lets the answers the bridge has held back go out before the network reports the show.
  t.plugins.bridge_.release();
  t.f.engine->events().dispatch("TestNetEvent", {{"name", "TestNetEvent"}, {"provider", "testnet"},
                                                 {"type", "interstitial"}, {"status", "displayed"}});
  ASSERT_EQ(t.f.managerEvents.size(), 1u);
  EXPECT_EQ(t.f.managerEvents[0]["provider"], "testnet");
  EXPECT_EQ(t.f.managerEvents[0]["action"], "displayed");
}

// The sandbox frame with another network's vocabulary: its event name, its words, and a
// skippable video that reports as an interstitial.
TEST(SandboxVocabulary, SpeaksTheNetworksOwnWords) {
  AdmobFixture f;
  lib_ads::bridges::BridgeVocabulary words;
  words.providerKey = "testnet";
  words.network = "TestNet";
  words.eventName = "TestNetEvent";
  words.interstitial = {.loaded = "ready", .noFill = "failed", .shown = "displayed", .closed = "finished"};
  // Without this, the failed load at the end would be heard with " +info" behind it.
  words.noFillCarriesInfo = false;
  // The table is also the list of what the bridge offers, so load_interstitial, which is not in
  // it, is refused at the end.
  words.operations = {{"load_skippable_video", lib_ads::bridges::SandboxOp::LoadSkippableVideo},
                      {"show_skippable_video", lib_ads::bridges::SandboxOp::ShowSkippableVideo}};
  lib_ads::bridges::SandboxNetwork behaviour;
  // The viewer closes the video after 2000 ms: 100 ms after the show it is still open, and 2000 ms
  // later it is gone.
  behaviour.videoViewer = {lib_ads::bridges::ViewerDoes::Close, 2000};
  lib_ads::bridges::SandboxBridge bridge(*f.engine, words, behaviour, f.sandbox.layer(),
                                         [&f] { return f.context.metrics.visible; });
  std::vector<std::string> heard;
  f.engine->events().addListener("TestNetEvent", [&heard](const Json& e) {
    heard.push_back(e.at("type").get<std::string>() + " " + e.at("status").get<std::string>() +
                    (e.contains("info") ? " +info" : ""));
  });
  bridge.call("load_skippable_video", Json::array({"zone"}));
  f.wait(1100);
  bridge.call("show_skippable_video", Json::array({"zone"}));
  f.wait(100);
  EXPECT_TRUE(bridge.views().videoOpen());
  f.wait(2000);
  EXPECT_FALSE(bridge.views().videoOpen());
  // The skippable video follows the interstitial's behaviour, so a fill rate of 0 there makes this
  // load fail.
  bridge.behaviour().interstitial.fillRate = 0;
  bridge.call("load_skippable_video", Json::array({"zone"}));
  f.wait(1100);
  EXPECT_EQ(heard, (std::vector<std::string>{"interstitial ready", "interstitial displayed", "interstitial finished",
                                             "interstitial failed"}));
  EXPECT_FALSE(bridge.offers("load_interstitial"));
}

}  // namespace
}  // namespace lib_ads_test
