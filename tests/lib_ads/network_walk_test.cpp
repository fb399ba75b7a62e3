// Every network adapter against its sandbox bridge: init, a load and a show of each format it
// offers, end to end in the network's own words; then against the tables written apart from
// the adapters (tests/lib_ads/data): its translations pair by pair, the exact calls its bridge
// receives, bad bridge input, a build without its plugin; and the sandbox bridge speaking only
// words those tables know.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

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

// A hook whose ids are empty makes no call to the network, but each load that needs an id
// (some networks take theirs at init only) is answered as a failure at once, so that the
// manager's walk moves on to the next provider.
TEST_P(EveryNetwork, AnswersALoadWithEmptyIdsAsAFailure) {
  NetworkFixture f({.key = GetParam()});
  ASSERT_TRUE(f.adapter);
  const lib_ads::NetworkRow& row = f.adapter->row();
  f.adapter->init(kNetworkInit);
  f.wait(1100);
  f.clear();
  const Json empty = {{"pid", ""}, {"sid", ""}, {"tid", ""}, {"yAlign", "bottom"}};
  auto needsAnId = [](const lib_ads::Call& call) {
    return std::any_of(call.needs.begin(), call.needs.end(), [](lib_ads::Need need) { return need != lib_ads::Need::Bridge; });
  };
  const struct {
    Format format;
    const lib_ads::Call& call;
    std::function<void()> load;
    const char* answer;
  } loads[] = {
      {Format::Interstitial, row.load_interstitial, [&] { f.adapter->load_interstitial(empty); }, "interstitial_event preload false"},
      {Format::InterstitialVideo, row.load_video, [&] { f.adapter->load_video(empty); }, "interstitial_event preload false"},
      {Format::RewardedVideo, row.load_rewarded_video, [&] { f.adapter->load_rewarded_video(empty); }, "video_event preload false"},
      {Format::Banner, row.load_banner, [&] { f.adapter->load_banner(empty); }, "banner_event show false"},
  };
  for (const auto& load : loads) {
    if (!row.offers(load.format) || !needsAnId(load.call)) continue;
    SCOPED_TRACE(load.answer);
    load.load();
    f.wait(100);
    EXPECT_EQ(f.actions(), std::vector<std::string>{load.answer});
    f.clear();
  }
}

// The translations every network's adapter must make (tests/lib_ads/data/translations.json):
// one row per pair of bridge type and status.
struct Pair {
  std::string type, status;
  std::string heard;      // "interstitial_event preload true"; "" for no manager event
  std::string analytics;  // "" for none
  std::set<std::string> flags;
};

std::vector<Pair> pairsOf(const std::string& key) {
  static const Json data = testData("translations.json");
  std::vector<Pair> pairs;
  for (const Json& row : data.at(key)) {
    Pair pair{row.at(0).get<std::string>(), row.at(1).get<std::string>(), row.at(2).get<std::string>(),
              row.at(3).get<std::string>(), {}};
    for (size_t i = 4; i < row.size(); ++i) pair.flags.insert(row.at(i).get<std::string>());
    pairs.push_back(pair);
  }
  return pairs;
}

// Every pair any network's bridge speaks.
std::set<std::pair<std::string, std::string>> everyPair() {
  std::set<std::pair<std::string, std::string>> all;
  const Json data = testData("translations.json");
  for (const auto& [key, rows] : data.items()) {
    if (key == "about") continue;
    for (const Json& row : rows) all.insert({row.at(0).get<std::string>(), row.at(1).get<std::string>()});
  }
  return all;
}

bool isLoadAnswer(const std::string& status) { return status == "loaded" || status == "noads" || status == "failed"; }

// What must happen before a pair can be answered: a load for a load's answer, a show for the
// rest (a rewarded video is loaded first, so that a cache says it is ready).
void prepare(NetworkFixture& f, const std::string& type, const std::string& status) {
  lib_ads::Adapter& a = *f.adapter;
  const bool load = isLoadAnswer(status);
  const bool video = !a.offers(lib_ads::ProviderOp::LoadInterstitial);
  if (type == "interstitial" && load) {
    video ? a.load_video(kNetworkHook) : a.load_interstitial(kNetworkHook);
  } else if (type == "interstitial") {
    video ? a.show_video(kNetworkHook) : a.show_interstitial(kNetworkHook);
  } else if (type == "rewardedVideo") {
    a.load_rewarded_video(kNetworkHook);
    if (!load) {
      f.bridgeSays("rewardedVideo", "loaded");
      a.show_rewarded_video(kNetworkHook);
    }
  } else if (type == "banner") {
    a.load_banner(kNetworkHook);
  }
  f.bridge().release();
}

TEST_P(EveryNetwork, TranslatesEveryPairOfItsTable) {
  NetworkFixture f({.key = GetParam(), .plugins = Plugins::Agreeing});
  f.adapter->init(kNetworkInit);
  std::set<std::pair<std::string, std::string>> known;
  for (const Pair& pair : pairsOf(GetParam())) {
    SCOPED_TRACE(pair.type + " " + pair.status);
    known.insert({pair.type, pair.status});
    prepare(f, pair.type, pair.status);
    f.clear();
    f.bridgeSays(pair.type, pair.status, {{"info", "why"}, {"data", {{"amount", 1}}}});
    if (pair.heard.empty()) {
      EXPECT_TRUE(f.managerEvents.empty());
    } else {
      ASSERT_EQ(f.actions(), std::vector<std::string>{pair.heard});
      const Json& posted = f.managerEvents[0];
      EXPECT_EQ(posted["provider"], GetParam());
      EXPECT_EQ(posted.contains("info"), pair.flags.contains("info"));
      EXPECT_EQ(posted.contains("data"), pair.flags.contains("data"));
      EXPECT_TRUE(posted.contains("_event"));
    }
    EXPECT_EQ(f.analytics, pair.analytics.empty() ? std::vector<std::string>{} : std::vector<std::string>{pair.analytics});
    if (pair.flags.contains("ready")) {
      EXPECT_EQ(f.adapter->rewarded_video_preloaded(), true);
    }
    if (pair.flags.contains("not ready")) {
      EXPECT_EQ(f.adapter->rewarded_video_preloaded(), false);
    }
    if (pair.type == "rewardedVideo" && pair.status == "loaded" && !pair.flags.contains("ready")) {
      EXPECT_NE(f.adapter->rewarded_video_preloaded(), true) << "this network keeps no readiness cache";
    }
  }
  // Another network's words mean nothing to this one.
  for (const auto& [type, status] : everyPair()) {
    if (known.contains({type, status})) continue;
    SCOPED_TRACE("not this network's: " + type + " " + status);
    prepare(f, type, status);
    f.clear();
    f.bridgeSays(type, status);
    EXPECT_TRUE(f.managerEvents.empty());
    EXPECT_TRUE(f.analytics.empty());
  }
  // Another network's event under this bridge's name is not this adapter's (Kidoz and the
  // Appodeal plugin test no name).
  if (GetParam() != "kidoz" && GetParam() != "appodeal") {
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

// A bridge event whose fields are not texts is ignored by the adapter itself, like any event
// outside its table: nothing thrown, nothing passed on.
TEST_P(EveryNetwork, IgnoresABridgeEventWhoseFieldsAreNotTexts) {
  NetworkFixture f({.key = GetParam(), .plugins = Plugins::Agreeing});
  f.adapter->init(kNetworkInit);
  const bool appodeal = GetParam() == "appodeal";
  const bool video = !f.adapter->offers(lib_ads::ProviderOp::LoadInterstitial);
  const std::vector<std::string> fields =
      appodeal ? std::vector<std::string>{"type", "phase"} : std::vector<std::string>{"name", "provider", "type", "status"};
  for (const std::string& field : fields) {
    for (const Json& bad : {Json(5), Json::array({"loaded"}), Json{{"status", "loaded"}}, Json(true), Json()}) {
      SCOPED_TRACE(field + " = " + bad.dump());
      video ? f.adapter->load_video(kNetworkHook) : f.adapter->load_interstitial(kNetworkHook);
      f.clear();
      Json event = appodeal ? Json{{"type", "interstitial"}, {"phase", "closed"}}
                            : Json{{"name", f.adapter->row().bridgeEvent}, {"provider", GetParam()},
                                   {"type", "interstitial"}, {"status", "loaded"}};
      event[field] = bad;
      EXPECT_NO_THROW(f.bridgeDelivers(event));
      // Kidoz reads every event of its name, whatever its name and provider fields say.
      const bool identity = field == "name" || field == "provider";
      if (!identity || GetParam() != "kidoz") {
        EXPECT_TRUE(f.managerEvents.empty());
      }
      EXPECT_NO_THROW(f.adapter->onSystemEvent({{"type", bad}}));
    }
  }
}

// Without the network's plugin and without the maker's native library every operation only
// logs: no bridge call, no analytics for a load or show never made, no answer made up. The
// exceptions are the networks whose own rows say otherwise.
TEST_P(EveryNetwork, WithoutItsPluginOnlyLogs) {
  NetworkFixture f({.key = GetParam(), .plugins = Plugins::None});
  lib_ads::Adapter& a = *f.adapter;
  a.init(kNetworkInit);
  a.load_interstitial(kNetworkHook);
  a.show_interstitial(kNetworkHook);
  a.load_video(kNetworkHook);
  a.show_video(kNetworkHook);
  a.load_rewarded_video(kNetworkHook);
  a.show_rewarded_video(kNetworkHook);
  EXPECT_FALSE(a.is_rewarded_video_ready(kNetworkHook));
  a.load_banner(kNetworkHook);
  a.hide_banner(kNetworkHook);
  f.wait(2000);
  // ironSource starts only with a bridge, yet counts a rewarded load; Unity Ads counts every
  // interstitial video asked for; Chartboost answers its own made-up "noads".
  const std::map<std::string, std::vector<std::string>> counted{
      {"ironsource", {"rewarded_load"}},
      {"unityads", {"init", "interstitial_load", "interstitial_show"}},
      {"chartboost", {"init", "rewarded_noads"}},
  };
  const auto special = counted.find(GetParam());
  EXPECT_EQ(f.analytics, special == counted.end() ? std::vector<std::string>{"init"} : special->second);
  EXPECT_EQ(f.actions(), GetParam() == "chartboost" ? std::vector<std::string>{"video_event preload false"}
                                                     : std::vector<std::string>{});
}

// The sandbox bridge and the adapter are written apart: every word the bridge can post must
// mean what the network's table says it means, or an ad would end unheard.
// The Appodeal plugin is no bridge of the common frame; its phases are heard in the walk.
class EveryBridge : public testing::TestWithParam<std::string> {};

TEST_P(EveryBridge, SpeaksOnlyWordsItsAdaptersTableKnows) {
  NetworkFixture f({.key = GetParam(), .plugins = Plugins::None});
  const lib_ads::bridges::SandboxBridge& bridge = *f.sandbox.sandboxBridge(GetParam());
  const lib_ads::bridges::BridgeVocabulary& v = bridge.vocabulary();
  EXPECT_EQ(v.eventName, f.adapter->row().bridgeEvent);
  std::map<std::pair<std::string, std::string>, std::string> heard;
  for (const Pair& pair : pairsOf(GetParam())) heard[{pair.type, pair.status}] = pair.heard;
  const auto means = [&](const std::string& type, const std::string& word, const std::string& expected) {
    if (word.empty()) return;
    const auto found = heard.find({type, word});
    ASSERT_NE(found, heard.end()) << type << " " << word << " is no word of this network";
    EXPECT_EQ(found->second, expected) << type << " " << word;
  };
  const bool interstitial = f.adapter->offers(lib_ads::ProviderOp::LoadInterstitial) ||
                            f.adapter->offers(lib_ads::ProviderOp::LoadVideo);
  if (interstitial) {
    const auto& w = v.interstitial;
    means(v.interstitialType, w.loaded, "interstitial_event preload true");
    means(v.interstitialType, w.noFill, "interstitial_event preload false");
    means(v.interstitialType, w.shown, "interstitial_event displayed");
    means(v.interstitialType, w.closed, "interstitial_event closed");
    means(v.interstitialType, w.clicked, "");
  }
  if (f.adapter->offers(lib_ads::ProviderOp::LoadRewardedVideo) && GetParam() != "ironsource") {
    const auto& w = v.video;
    means(v.videoType, w.loaded, "video_event preload true");
    means(v.videoType, w.noFill, "video_event preload false");
    means(v.videoType, w.shown, "video_event displayed");
    means(v.videoType, w.closed, "video_event closed");
    means(v.videoType, w.clicked, "");
    means(v.videoType, w.finished, "video_event playback_ended true");
    means(v.videoType, w.error, "video_event playback_ended false");
    means(v.videoType, w.aborted, "video_event playback_ended false");
  }
  if (f.adapter->offers(lib_ads::ProviderOp::LoadBanner)) {
    const auto& w = v.banner;
    means(v.bannerType, w.loaded, "banner_event show true");
    means(v.bannerType, w.noFill, "banner_event show false");
    means(v.bannerType, w.clicked, "");
  }
  // And the bridge has every operation the network's calls use.
  const Json network = testData("bridge_calls.json").at(GetParam());
  for (const auto& [operation, calls] : network.items()) {
    for (const Json& call : calls) {
      EXPECT_TRUE(bridge.offers(call.at(0).get<std::string>())) << operation << ": " << call.at(0);
    }
  }
}

// What each network's bridge receives, call by call with its values in order
// (tests/lib_ads/data/bridge_calls.json).
class BridgeCalls : public testing::TestWithParam<std::string> {};

TEST_P(BridgeCalls, AreTheNetworksOwnInTheirOrder) {
  const Json expected = testData("bridge_calls.json").at(GetParam());
  for (const auto& [operation, calls] : expected.items()) {
    SCOPED_TRACE(operation);
    NetworkFixture f({.key = GetParam(), .plugins = Plugins::Agreeing,
                      .settings = {{"inmobi_account_id", "acc-1"}, {"mobvista_app_key", "key-1"}}});
    lib_ads::Adapter& a = *f.adapter;
    Json init = kNetworkInit;
    if (GetParam() == "adcolony" || GetParam() == "vungle") init["sid"] = Json::array({"s-1"});
    if (operation != "init") {
      a.init(init);
      if (operation == "show_rewarded_video") {
        a.load_rewarded_video(kNetworkHook);
        f.bridgeSays("rewardedVideo", "loaded");
      }
      f.bridge().release();
    }
    f.bridge().calls.clear();
    const std::map<std::string, std::function<void()>> operations{
        {"init", [&] { a.init(init); }},
        {"load_interstitial", [&] { a.load_interstitial(kNetworkHook); }},
        {"show_interstitial", [&] { a.show_interstitial(kNetworkHook); }},
        {"load_video", [&] { a.load_video(kNetworkHook); }},
        {"show_video", [&] { a.show_video(kNetworkHook); }},
        {"load_rewarded_video", [&] { a.load_rewarded_video(kNetworkHook); }},
        {"is_rewarded_video_ready", [&] { a.is_rewarded_video_ready(kNetworkHook); }},
        {"show_rewarded_video", [&] { a.show_rewarded_video(kNetworkHook); }},
        {"load_banner", [&] { a.load_banner(kNetworkHook); }},
        {"hide_banner", [&] { a.hide_banner(kNetworkHook); }},
        {"destroy_banner", [&] { a.destroy_banner(kNetworkHook); }},
    };
    ASSERT_TRUE(operations.contains(operation));
    operations.at(operation)();
    f.bridge().release();
    Json made = Json::array();
    for (const auto& [name, values] : f.bridge().calls) made.push_back(Json::array({name, values}));
    EXPECT_EQ(made, calls);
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

std::vector<std::string> everyKey() {
  std::vector<std::string> keys;
  for (const lib_ads::NetworkRow& row : lib_ads::networkRows()) keys.push_back(row.key);
  return keys;
}
INSTANTIATE_TEST_SUITE_P(Networks, BridgeCalls, testing::ValuesIn(everyKey()), byKey);

}  // namespace
}  // namespace lib_ads_test
