// The manager's debug panel driven by taps at its buttons' places, its video listener, the
// debug parameters, and the key that opens it in a debug run.
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace {

using ads_test::AdsFixture;
using ads_test::AdsSetup;
using engine::Json;

// Where the tests put the panel on the stage. Button offsets are relative to it, so the button at
// 85 is tapped at stage y 80 (-5 + 85).
constexpr float kPanelX = 160;
constexpr float kPanelY = -5;

class DebugPanel : public testing::Test {
 protected:
  // The panel tests need a debug run, so a derived fixture passing its own setup has to set debug
  // again, as the one for every format does.
  explicit DebugPanel(const AdsSetup& setup = {.debug = true}) : ads(setup) {}

  // The manager only builds the panel; it has to be inserted into the stage before taps can reach
  // its buttons. The returned pointer lets label() read the same panel afterwards.
  engine::GroupPtr openPanel() {
    auto panel = ads.ads->test(kPanelX, kPanelY);
    ads.engine->stage().insert(panel);
    return panel;
  }
  // Taps at the panel's own x, so a button is picked by its y alone. The 20 ms run lets the engine
  // handle the tap before the caller checks its effect.
  void press(float buttonY) {
    ads.engine.tap({kPanelX, kPanelY + buttonY});
    ads.wait(20);
  }
  // The label of the button at `buttonY` in a panel.
  static std::string label(const engine::GroupPtr& panel, float buttonY) {
    // A button is a child group whose y equals `buttonY` exactly; whole-number offsets are exact
    // as floats, so no tolerance is needed. Its label is the first text inside it. With no button
    // at that y the result is empty, and a comparison with an expected label fails instead of
    // crashing.
    for (const auto& child : panel->children()) {
      auto button = std::dynamic_pointer_cast<engine::Group>(child);
      if (!button || button->y != buttonY) continue;
      for (const auto& part : button->children()) {
        if (auto text = std::dynamic_pointer_cast<engine::Text>(part)) return text->options().text;
      }
    }
    return "";
  }

  AdsFixture ads;
};

TEST_F(DebugPanel, ButtonsActOnTheManagerWhenReleased) {
  // Saved before the start so that the manager reads it as its own record: one view history and
  // one fixed key, which the reset at 400 must treat differently.
  ads.context.persistence.saveTable({{"hookname_1", Json::array({1, 2})}, {"last_suspend", 5}}, "lib_ads_data.json");
  ads.startWithoutNetwork();
  // Without this check, the history's absence after the reset would prove nothing.
  ASSERT_TRUE(ads.ads->data().contains("hookname_1"));
  auto panel = openPanel();

  ads.clearLog();
  press(85);
  EXPECT_TRUE(ads.logged("show_interstitial() - bad hook name: i_am_a_bad_hook_name"));

  EXPECT_EQ(label(panel, 195), "Keep banner hidden false");
  press(195);
  EXPECT_TRUE(ads.ads->keep_banner_hidden());
  EXPECT_EQ(label(panel, 195), "Keep banner hidden true");
  press(195);
  EXPECT_EQ(label(panel, 195), "Keep banner hidden false");
  // The toggle has just been put back to false, so a true here can only come from the Hide banner
  // button.
  press(145);
  EXPECT_TRUE(ads.ads->keep_banner_hidden()) << "Hide banner";

  // The reset works on the record in memory: the history and the time of the last ad go, while the
  // saved file still holds the history.
  press(400);
  EXPECT_EQ(ads.ads->global_last_ad_shown(), 0);
  EXPECT_FALSE(ads.ads->data().contains("hookname_1")) << "the view histories leave the record";
  EXPECT_EQ(ads.ads->data().value("last_suspend", Json()), 5) << "fixed keys stay";
  EXPECT_TRUE(ads.context.persistence.loadTable("lib_ads_data.json")->contains("hookname_1")) << "the file stays";

  // The start has already asked once, so the press is measured as one request more than before.
  const size_t asked = ads.downloader->urls.size();
  press(485);
  EXPECT_EQ(ads.downloader->urls.size(), asked + 1) << "Download settings, whatever the refresh interval says";

  ads.clearLog();
  press(0);
  EXPECT_TRUE(ads.logged("lib_ads already initialized"));
}

// A plan with every format, each answered with a fill at once, and "change_scene" among the
// hook names; the interstitial may show at the first request.
class DebugPanelOnEveryFormat : public DebugPanel {
 protected:
  DebugPanelOnEveryFormat() : DebugPanel({.edition = "itunes", .debug = true}) {
    Json document = ads_test::documentWith(
        "itunes", Json::array({ads_test::entry("admob", "interstitial", 1, {{"s", 1}}),
                               ads_test::entry("applovin", "banner", 1),
                               ads_test::entry("inmobi", "rewarded_video", 1),
                               ads_test::entry("kidoz", "panel", 1)}));
    document["h"] = "change_scene";
    ads.cacheSettings(document);
    // Set before the start, because the hook runs at the moment the manager creates each library;
    // set later, it would miss libraries already made.
    ads.onProviderMade = [](lib_ads::ScriptedProvider& provider) {
      provider.fill = true;
      provider.rewardedVideoReady = true;
    };
    ads.startWithoutNetwork();
    ads.wait(21000);  // past every format's warm-up: each has loaded once
  }
  // Counts from the library's creation, so callers compare two readings. The library must have
  // been loaded: the lookup throws for a key that has none.
  int calls(const std::string& key, lib_ads::ProviderOp op) {
    int count = 0;
    for (const auto& call : ads.provider(key).calls) count += call.op == op;
    return count;
  }
};

TEST_F(DebugPanelOnEveryFormat, EveryOtherButtonDrivesItsOperation) {
  using Op = lib_ads::ProviderOp;
  auto panel = openPanel();
  // In this order: each press starts from what the presses before it left.
  struct Press {
    float y;
    const char* label;
    std::function<int()> measure;  // what the button changes, read before and after the press
    // Expected difference between the two readings. Some measures add a flag to a call count: Hide
    // Panel expects 2, one HidePanel call plus keep_panel_hidden going from 0 to 1; Remove ads
    // expects 2, one DestroyBanner call plus the manager no longer being initialized.
    int change;
    // Stays null where the measure is proof enough. Rows whose measure is constantly 0 rest on
    // this line alone.
    const char* logLine = nullptr;
  };
  // Remove ads comes last, out of the order of the buttons' places, because it stops the library
  // and the other buttons need it running.
  const Press presses[] = {
      {35, "Preload interstitial", [&] { return calls("admob", Op::LoadInterstitial); }, 1},
      {60, "Show interstitial", [&] { return calls("admob", Op::ShowInterstitial); }, 1},
      {120, "Show banner", [&] { return calls("applovin", Op::LoadBanner); }, 1},
      {170, "Show NEXT banner", [&] { return calls("applovin", Op::LoadBanner); }, 1},
      {220, "Zobrik banner", [] { return 0; }, 0, "show_zobrik_banner - zobrik banner disabled"},
      {255, "Show Panel", [&] { return calls("kidoz", Op::ShowPanel); }, 1},
      {280, "Hide Panel", [&] { return calls("kidoz", Op::HidePanel) + ads.ads->keep_panel_hidden(); }, 2},
      {315, "Load video", [&] { return calls("inmobi", Op::LoadRewardedVideo); }, 1},
      {340, "Show video", [&] { return calls("inmobi", Op::ShowRewardedVideo); }, 1},
      {375, "Change scene", [&] { return ads.ads->change_scene_counter(); }, 1, "Change scene 1 / 7"},
      {450, "Print roadmap", [] { return 0; }, 0, "road_map:"},
      {425, "Remove ads", [&] { return calls("applovin", Op::DestroyBanner) + !ads.ads->initialized(); }, 2,
       "REMOVE ADS - STOP LIBRARY (end)"},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.label);
    // Checked before the press, so a moved button shows up as a wrong label and not as a puzzling
    // count.
    EXPECT_EQ(label(panel, p.y), p.label);
    const int before = p.measure();
    // Cleared for each press so that a line logged by an earlier one cannot satisfy this row.
    ads.clearLog();
    press(p.y);
    EXPECT_EQ(p.measure() - before, p.change);
    if (p.logLine) {
      EXPECT_TRUE(ads.logged(p.logLine)) << ads.logText();
    }
    // The video's end is thanked with an alert, which would hold the taps that follow.
    if (engine::Alerts& alerts = ads.engine->native().alerts(); alerts.isOpen()) alerts.answer(1);
  }
}

TEST_F(DebugPanelOnEveryFormat, PrintRoadmapShowsEachFormatsRotationState) {
  auto panel = openPanel();
  press(60);  // an interstitial shown: the format now has a last provider shown
  ads.clearLog();
  press(450);
  const std::string printed = ads.logText();
  for (const char* line : {"[interstitial] => ", "    [last_provider_shown] => admob", "[banner] => ", "[video] => ",
                           "[panel] => "}) {
    EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
  }
  // Each format's record as printed holds its rotation state, whatever it is.
  lib_ads::FormatRoadMap rotating = ads.interstitials();
  rotating.skipped = {1};
  rotating.mode = "skipped";
  rotating.listen_to = "admob";
  const Json record = rotating.toJson();
  EXPECT_EQ(record["skipped"], Json::array({1}));
  EXPECT_EQ(record["mode"], "skipped");
  EXPECT_EQ(record["listen_to"], "admob");
  EXPECT_EQ(record["last_provider_shown"], "admob");
}

// A started manager whose plan lacks a format says so when asked to load it, rather than that
// ads are off.
TEST(DebugPanelPlan, LoadingAFormatThePlanLacksSaysSo) {
  struct PlanCase {
    const char* name;
    // With null nothing is cached and the built-in document applies; otherwise the list replaces
    // the store's entries, here leaving only a rewarded video and so no interstitials.
    Json list;  // the "play" store's entries; null: the built-in plan (interstitials only)
    float buttonY;
    const char* logLine;
  };
  const PlanCase cases[] = {
      {"Load video without video hooks", Json(), 315, "no video road_map"},
      {"Preload interstitial without interstitial hooks",
       Json::array({ads_test::entry("applovin", "rewarded_video", 1)}), 35, "no interstitial road_map"},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new manager for each case, so the plan of one cannot leak into the next.
    AdsFixture ads({.debug = true});
    if (!c.list.is_null()) ads.cacheSettings(ads_test::documentWith("play", c.list));
    ads.startWithoutNetwork();
    // Long enough for the formats' warm-ups to pass, so the log line checked below answers the
    // button and not a manager still waiting.
    ads.wait(21000);
    auto panel = ads.ads->test(kPanelX, kPanelY);
    ads.engine->stage().insert(panel);
    ads.clearLog();
    ads.engine.tap({kPanelX, kPanelY + c.buttonY});
    ads.wait(20);
    EXPECT_TRUE(ads.logged(c.logLine)) << ads.logText();
    EXPECT_FALSE(ads.logged("Ads disabled - cant serve ads!")) << "ads are on; the plan lacks the format";
  }
}

TEST_F(DebugPanel, EachPanelRelabelsItsOwnVideoButtonAndThanksTheViewer) {
  ads.startWithoutNetwork();
  auto first = openPanel();
  // Never put on the stage, yet it must follow the video events too: relabelling does not depend
  // on a panel being shown.
  auto second = ads.ads->test(kPanelX, kPanelY);
  EXPECT_EQ(label(first, 340), "Video not available");
  // The event is dispatched by hand, so the label changes without a video hook having loaded
  // anything.
  ads.engine->events().dispatch("rewarded_video_event", {{"action", "preload"}, {"success", true}});
  ads.wait(20);
  EXPECT_EQ(label(first, 340), "Show video");
  EXPECT_EQ(label(second, 340), "Show video");

  ads.engine->events().dispatch("rewarded_video_event", {{"action", "playback_ended"}, {"success", false}});
  ads.wait(20);
  engine::Alerts& alerts = ads.engine->native().alerts();
  ASSERT_TRUE(alerts.isOpen());
  EXPECT_EQ(alerts.title(), "Huh");
  EXPECT_EQ(alerts.buttons(), std::vector<std::string>{"Some other time"});
  EXPECT_EQ(label(first, 340), "Video not available") << "no video is ready after the playback";
  // Closes the first alert, so the title and button read next belong to the second playback.
  alerts.answer(1);
  ads.engine->events().dispatch("rewarded_video_event", {{"action", "playback_ended"}, {"success", true}});
  ads.wait(20);
  EXPECT_EQ(alerts.title(), "Thanks");
  EXPECT_EQ(alerts.buttons(), std::vector<std::string>{"No Problem"});
}

TEST_F(DebugPanel, TheKeyDOpensAndClosesItOverTheStage) {
  // Loading is enough: the key works before the manager's delayed start.
  ads.ads->load();
  // Counted after load(), so that only the panel can make the difference.
  const size_t before = ads.engine->stage().numChildren();
  ads.engine->queueKey("d", "down");
  ads.engine->queueKey("d", "up");
  ads.wait(20);
  ASSERT_EQ(ads.engine->stage().numChildren(), before + 1);
  auto panel = std::dynamic_pointer_cast<engine::Group>(ads.engine->stage().children().back());
  // The newest child is the last one, which is why the panel is looked for at the back, over the
  // rest of the stage.
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(label(panel, 0), "Init");
  ads.engine->queueKey("d", "down");
  ads.engine->queueKey("d", "up");
  ads.wait(20);
  EXPECT_EQ(ads.engine->stage().numChildren(), before);
}

TEST_F(DebugPanel, APressHeldInTheCornerOpensItAndATapDoesNot) {
  ads.ads->load();
  const size_t before = ads.engine->stage().numChildren();
  ads.engine.tap({5, 5});
  // Longer than the hold that opens the panel, so a tap that wrongly left the hold running would
  // show here.
  ads.wait(1100);
  EXPECT_EQ(ads.engine->stage().numChildren(), before) << "a tap";
  ads.engine->queueTouch(engine::TouchPhase::Began, {5, 5});
  // The two waits bracket the hold time: closed after 600 ms, open after 1100 ms with the finger
  // still down.
  ads.wait(600);
  EXPECT_EQ(ads.engine->stage().numChildren(), before) << "not yet";
  ads.wait(500);
  EXPECT_EQ(ads.engine->stage().numChildren(), before + 1);
  ads.engine->queueTouch(engine::TouchPhase::Ended, {5, 5});
  ads.wait(20);
}

TEST(DebugPanelKey, OutsideADebugRunTheKeyDoesNothing) {
  // The default setup turns the log on but leaves debug off, and logging alone must not enable the
  // key.
  AdsFixture ads;
  ads.ads->load();
  const size_t before = ads.engine->stage().numChildren();
  ads.engine->queueKey("d", "down");
  ads.wait(20);
  EXPECT_EQ(ads.engine->stage().numChildren(), before);
}

struct DebugParamsCase {
  const char* name;
  bool debug;
  Json params;
  bool downloadsOff;
  // Expected start of the requested address, up to where the query begins. Empty means the default
  // address, checked only by the absence of the other host.
  std::optional<std::string> address;
};

TEST(DebugParams, OnlyADebugRunTakesThem) {
  const DebugParamsCase cases[] = {
      {"not a debug run", false,
       {{"download_settings_url", "https://other.test/s.php"}, {"get_remote_settings_disabled", true}}, false, {}},
      {"another address", true, {{"download_settings_url", "https://other.test/s.php"}}, false, "https://other.test/s.php?app="},
      {"downloads off", true, {{"get_remote_settings_disabled", true}}, true, {}},
      {"any value but false switches them off", true, {{"get_remote_settings_disabled", 0}}, true, {}},
      {"false leaves them on", true, {{"get_remote_settings_disabled", false}}, false, {}},
  };
  for (const DebugParamsCase& c : cases) {
    SCOPED_TRACE(c.name);
    AdsFixture ads({.debug = c.debug});
    // Given before the start, because the first download goes out during it.
    ads.ads->set_debug_params(c.params);
    EXPECT_EQ(ads.ads->should_update_settings(), !c.downloadsOff);
    ads.loadAndStart();
    if (c.downloadsOff) {
      EXPECT_TRUE(ads.downloader->urls.empty());
      // No request was made, so there is no address to look at below.
      continue;
    }
    ASSERT_EQ(ads.downloader->urls.size(), 1u);
    if (c.address) {
      EXPECT_TRUE(ads.downloader->urls[0].starts_with(*c.address)) << ads.downloader->urls[0];
    } else {
      EXPECT_EQ(ads.downloader->urls[0].find("other.test"), std::string::npos);
    }
  }
}

// As with the downloads, any value but false skips the check; false (or no such key) keeps it.
TEST(DebugParams, TheSimulatorCheckCanBeSkipped) {
  const struct {
    const char* name;
    // Null means set_debug_params is not called at all, which shows that a debug run by itself
    // does not skip the check.
    Json params;
    bool starts;
  } cases[] = {
      {"no parameters", nullptr, false},
      {"true", {{"skip_simulator_check", true}}, true},
      {"a number", {{"skip_simulator_check", 1}}, true},
      {"false keeps the check", {{"skip_simulator_check", false}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdsFixture ads({.debug = true, .platform = "simulator"});
    if (!c.params.is_null()) ads.ads->set_debug_params(c.params);
    // Waits past the automatic start, so a manager still uninitialized was held back by the check
    // and not by the delay.
    ads.loadAndStart();
    EXPECT_EQ(ads.ads->initialized(), c.starts);
  }
}

}  // namespace
