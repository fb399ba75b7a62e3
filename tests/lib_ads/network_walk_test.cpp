// Every network adapter against its sandbox bridge: init, a load and a show of each format it
// offers, end to end in the network's own words; its translation table pair by pair; and the
// sandbox bridge speaking only words the adapter's table knows.
#include <gtest/gtest.h>

#include "lib_ads/network_fixture.h"
#include "lib_ads/bridges/vocabularies.h"

namespace lib_ads_test {
namespace {

using lib_ads::Format;

std::vector<std::string> networkKeys() {
  std::vector<std::string> keys;
  for (const lib_ads::NetworkRow& row : lib_ads::networkRows()) {
    if (row.key != "admob") keys.push_back(row.key);
  }
  return keys;
}

class EveryNetwork : public testing::TestWithParam<std::string> {};

bool has(const std::vector<std::string>& actions, const std::string& action) {
  return std::find(actions.begin(), actions.end(), action) != actions.end();
}

// A load answered with success by the sandbox, and nothing else.
void expectLoadFills(NetworkFixture& f, const std::string& answer) {
  f.wait(1100);
  EXPECT_EQ(f.actions(), std::vector<std::string>{answer});
  f.clear();
}

TEST_P(EveryNetwork, WalksInitLoadAndShowAgainstItsSandboxBridge) {
  NetworkFixture f({.key = GetParam()});
  ASSERT_TRUE(f.adapter) << "no factory for " << GetParam();
  const lib_ads::NetworkRow& row = f.adapter->row();
  f.adapter->init(kNetworkInit);
  EXPECT_TRUE(f.adapter->initialized());
  f.wait(1100);  // the networks that cache by themselves have done so now
  f.clear();

  if (row.offers(Format::Interstitial)) {
    f.adapter->load_interstitial(kNetworkHook);
    expectLoadFills(f, "interstitial_event preload true");
    f.adapter->show_interstitial(kNetworkHook);
    f.wait(100);
    EXPECT_TRUE(f.views().interstitialOpen());
    f.views().closeInterstitial();
    f.wait(100);
    EXPECT_EQ(f.actions(), (std::vector<std::string>{"interstitial_event displayed", "interstitial_event closed"}));
    f.clear();
  }
  if (row.offers(Format::InterstitialVideo)) {
    f.adapter->load_video(kNetworkHook);
    expectLoadFills(f, "interstitial_event preload true");
    f.adapter->show_video(kNetworkHook);
    f.wait(100);
    EXPECT_TRUE(f.views().videoOpen());
    f.views().closeVideo();
    f.wait(100);
    EXPECT_EQ(f.actions(), (std::vector<std::string>{"interstitial_event displayed", "interstitial_event closed"}));
    f.clear();
  }
  if (row.offers(Format::RewardedVideo)) {
    f.adapter->load_rewarded_video(kNetworkHook);
    if (GetParam() == "ironsource" || GetParam() == "appodeal") {
      // Answered inside the call, from what the network cached by itself.
      EXPECT_EQ(f.actions(), std::vector<std::string>{"video_event preload true"});
      f.clear();
    } else {
      expectLoadFills(f, "video_event preload true");
    }
    EXPECT_TRUE(f.adapter->is_rewarded_video_ready(kNetworkHook));
    f.adapter->show_rewarded_video(kNetworkHook);
    f.wait(11000);  // the whole test video
    f.views().closeVideo();
    f.wait(100);
    const std::vector<std::string> actions = f.actions();
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front(), "video_event displayed");
    EXPECT_TRUE(has(actions, "video_event playback_ended true"));
    f.clear();
  }
  if (row.offers(Format::Banner)) {
    f.adapter->load_banner(kNetworkHook);
    if (GetParam() != "appodeal") f.wait(1100);
    EXPECT_EQ(f.actions(), std::vector<std::string>{"banner_event show true"});
    EXPECT_TRUE(f.views().bannerShown());
    ASSERT_TRUE(f.views().banner());
    f.adapter->hide_banner(kNetworkHook);
    EXPECT_FALSE(f.views().bannerShown());
  }
}

// What must happen before a pair can be answered: a load for a preload, a show for the rest.
void prepare(NetworkFixture& f, const lib_ads::TranslationRow& pair) {
  lib_ads::Adapter& a = *f.adapter;
  const lib_ads::NetworkRow& row = a.row();
  const bool load = pair.action == "preload" || pair.action == "show";
  if (pair.event == lib_ads::kInterstitialEvent) {
    const bool video = !row.offers(Format::Interstitial);
    if (load) video ? a.load_video(kNetworkHook) : a.load_interstitial(kNetworkHook);
    else video ? a.show_video(kNetworkHook) : a.show_interstitial(kNetworkHook);
  } else if (pair.event == lib_ads::kVideoEvent) {
    if (!load && row.readiness == lib_ads::Readiness::Cache) {
      // The listener's cache says ready only after the bridge said "loaded".
      a.load_rewarded_video(kNetworkHook);
      f.bridgeSays("rewardedVideo", "loaded");
    }
    load ? a.load_rewarded_video(kNetworkHook) : a.show_rewarded_video(kNetworkHook);
  } else if (pair.event == lib_ads::kBannerEvent) {
    a.load_banner(kNetworkHook);
  }
  f.bridge().release();
}

TEST_P(EveryNetwork, TranslatesEveryPairOfItsTable) {
  NetworkFixture f({.key = GetParam(), .plugins = Plugins::Agreeing});
  f.adapter->init(kNetworkInit);
  for (const lib_ads::TranslationRow& pair : f.adapter->row().translation.rows()) {
    SCOPED_TRACE(pair.type + " " + pair.status);
    prepare(f, pair);
    f.clear();
    f.bridgeSays(pair.type, pair.status, {{"info", "why"}, {"data", {{"amount", 1}}}});
    // A panel is never asked of a network adapter, so its answers reach no manager.
    if (pair.event.empty() || pair.event == lib_ads::kPanelEvent) {
      EXPECT_TRUE(f.managerEvents.empty());
    } else {
      ASSERT_EQ(f.managerEvents.size(), 1u);
      const Json& posted = f.managerEvents[0];
      EXPECT_EQ(posted["name"], pair.event);
      EXPECT_EQ(posted["provider"], GetParam());
      EXPECT_EQ(posted["action"], pair.action);
      EXPECT_EQ(posted.contains("success") ? std::optional<bool>(posted["success"].get<bool>()) : std::nullopt,
                pair.success);
      EXPECT_EQ(posted.contains("info"), pair.copiesInfo);
      EXPECT_EQ(posted.contains("data"), pair.copiesData);
      EXPECT_TRUE(posted.contains("_event"));
    }
    if (!pair.analytics.empty()) {
      EXPECT_TRUE(has(f.analytics, pair.analytics));
    }
    if (pair.cache == lib_ads::CacheEffect::SetReady) {
      EXPECT_EQ(f.adapter->rewarded_video_preloaded(), true);
    }
    if (pair.cache == lib_ads::CacheEffect::ClearReady) {
      EXPECT_EQ(f.adapter->rewarded_video_preloaded(), false);
    }
  }
  // Another network's event under this bridge's name is not this adapter's (Kidoz and the
  // Appodeal plugin test no name).
  if (f.adapter->row().checksEventIdentity) {
    f.adapter->load_interstitial(kNetworkHook);
    f.adapter->load_rewarded_video(kNetworkHook);
    f.clear();
    f.engine->events().dispatch(f.adapter->row().bridgeEvent, {{"name", f.adapter->row().bridgeEvent},
                                                               {"provider", "admob"},
                                                               {"type", "interstitial"},
                                                               {"status", "loaded"}});
    EXPECT_TRUE(f.managerEvents.empty());
  }
}

// The sandbox bridge and the adapter are written apart: every word the bridge can post must
// be one the adapter's table knows, or an ad would end unheard.
// The Appodeal plugin is no bridge of the common frame; its phases are heard in the walk.
class EveryBridge : public testing::TestWithParam<std::string> {};

TEST_P(EveryBridge, SpeaksOnlyWordsItsAdaptersTableKnows) {
  NetworkFixture f({.key = GetParam(), .plugins = Plugins::None});
  const lib_ads::NetworkRow& row = f.adapter->row();
  const lib_ads::bridges::SandboxBridge& bridge = *f.sandbox.sandboxBridge(GetParam());
  const lib_ads::bridges::BridgeVocabulary& v = bridge.vocabulary();
  EXPECT_EQ(v.eventName, row.bridgeEvent);
  auto known = [&](const std::string& type, const lib_ads::bridges::StatusWords& w, bool video) {
    std::vector<std::string> words{w.loaded, w.noFill, w.shown, w.closed, w.clicked};
    if (video) words.insert(words.end(), {w.finished, w.error, w.aborted});
    for (const std::string& word : words) {
      if (!word.empty()) {
        EXPECT_TRUE(row.translation.find(type, word)) << type << " " << word;
      }
    }
  };
  if (row.offers(Format::Interstitial) || row.offers(Format::InterstitialVideo)) known(v.interstitialType, v.interstitial, false);
  if (row.offers(Format::RewardedVideo)) known(v.videoType, v.video, true);
  if (row.offers(Format::Banner)) known(v.bannerType, v.banner, false);
  // And the bridge has every operation the row calls for the formats offered.
  for (const lib_ads::Call* call : {&row.load_interstitial, &row.show_interstitial.show, &row.load_video,
                                    &row.show_video.show, &row.load_rewarded_video, &row.show_rewarded_video.show,
                                    &row.load_banner}) {
    if (!call->operation.empty()) {
      EXPECT_TRUE(bridge.offers(call->operation) || call->onlyWhenOffered) << call->operation;
    }
  }
}

std::vector<std::string> bridgeKeys() {
  std::vector<std::string> keys = networkKeys();
  std::erase(keys, "appodeal");
  return keys;
}

const auto byKey = [](const testing::TestParamInfo<std::string>& info) { return info.param; };
INSTANTIATE_TEST_SUITE_P(Networks, EveryNetwork, testing::ValuesIn(networkKeys()), byKey);
INSTANTIATE_TEST_SUITE_P(Networks, EveryBridge, testing::ValuesIn(bridgeKeys()), byKey);

}  // namespace
}  // namespace lib_ads_test
