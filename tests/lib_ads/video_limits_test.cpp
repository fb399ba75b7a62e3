// Whether a rewarded video can be shown now: the reasons for no, what a "no" starts, and the
// view limits per view hook name with their history in "lib_ads_data.json".
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace {

using ads_test::AdsFixture;
using ads_test::documentWith;
using ads_test::entry;
using engine::Json;
using lib_ads::ProviderOp;

constexpr double kVideoWarmUpMs = 20100;
constexpr double kReloadMs = 3100;  // the next video is loaded 3 s after a close

// The library has a video ready from the start, so a test that expects a no has to bring about the
// reason itself.
class VideoReadiness : public testing::Test {
 protected:
  VideoReadiness() {
    ads.onProviderMade = [](lib_ads::ScriptedProvider& library) {
      library.fill = true;
      library.rewardedVideoReady = true;
    };
    // The limits travel as JSON text inside the hook's "par" field. One is a number and one a
    // string, and ViewLimits expects both to be obeyed.
    const char* par = R"({"hookname_1": {"shows_per_day": 3}, "hookname_2": {"shows_per_hour": "1"}})";
    // A cap of 10 is well above the three views a test here makes at most, so a no comes from the
    // view limits and not from the cap.
    ads.cacheSettings(documentWith("play", Json::array({entry("admob", "rewarded_video", 1, {{"par", par}, {"cap", "10"}})})));
    ads.context.persistence.saveTable({{"last_update", ads.context.now()}}, "lib_ads_data.json");
    ads.loadAndStart();
  }
  lib_ads::ScriptedProvider& admob() { return ads.provider("admob"); }
  // Shows a video that must be allowed, then waits until the next one is loaded; without that wait
  // the following is_video_ready would find no hook. A failed ASSERT leaves watch, not the calling
  // test.
  void watch(const std::string& name) {
    ASSERT_TRUE(ads.ads->is_video_ready(name)) << ads.logText();
    ads.ads->show_video(name);
    ads.wait(kReloadMs);
  }
  Json history(const std::string& name) { return ads.context.persistence.loadTable("lib_ads_data.json")->value(name, Json()); }
  // Moves the clock to `seconds` after `since`, less one second.
  void jumpToJustBefore(double since, double seconds) {
    // `since` and now() are in seconds, the clock takes milliseconds. With since 1000, now 1003
    // and a period of 3600 it advances 3596 s, to 4599, where the view is 3599 s old.
    ads.engine->clock().advance((since + seconds - static_cast<double>(ads.context.now()) - 1) * 1000);
    ads.wait(20);
  }

  AdsFixture ads;
};

TEST_F(VideoReadiness, BeforeTheWarmUpNothingCanBeServed) {
  EXPECT_FALSE(ads.ads->is_video_ready());
  EXPECT_TRUE(ads.logged("is_video_ready - cant serve video"));
  EXPECT_TRUE(ads.logged("is_video_ready: false"));
}

TEST_F(VideoReadiness, ANoFromTheLibraryLoadsAgainUnlessOnlyChecking) {
  ads.wait(kVideoWarmUpMs);
  admob().rewardedVideoReady = false;
  const int loads = admob().loadCount();
  EXPECT_FALSE(ads.ads->check_is_video_ready("hookname_1"));
  EXPECT_TRUE(ads.logged("is_video_ready - check only"));
  // If the check had ordered a load, it would show by now: the real request below gets its load
  // within 1.1 s.
  ads.wait(2000);
  EXPECT_EQ(admob().loadCount(), loads);
  EXPECT_FALSE(ads.ads->is_video_ready());
  EXPECT_TRUE(ads.logged("is_video_ready - no video, preload new one"));
  ads.wait(1100);
  EXPECT_EQ(admob().loadCount(), loads + 1);
  ads.ads->set_auto_load_video(false);
  EXPECT_FALSE(ads.ads->is_video_ready());
  EXPECT_TRUE(ads.logged("is_video_ready - autoload video is off"));
}

TEST_F(VideoReadiness, TheLibraryAnswersNotTheLoadResult) {
  admob().loadAnswers = {false};  // the load fails, yet the library has a video ready
  ads.wait(kVideoWarmUpMs);
  ASSERT_TRUE(ads.ads->road_map().at(lib_ads::kVideo).current());
  EXPECT_EQ(ads.ads->road_map().at(lib_ads::kVideo).current()->value("success", Json()), false);
  EXPECT_TRUE(ads.ads->is_video_ready());
  admob().offered.erase(ProviderOp::IsRewardedVideoReady);
  EXPECT_FALSE(ads.ads->is_video_ready());
  EXPECT_TRUE(ads.logged("is_video_ready - missing check function"));
}

TEST_F(VideoReadiness, AfterAShowThereIsNoHookUntilTheNextLoad) {
  ads.wait(kVideoWarmUpMs);
  // Keeps the video open, as a close would start the reload and bring a hook back. The library
  // still reports a video, so the no comes from the missing hook.
  admob().closeAfterShow = false;
  ads.ads->show_video();
  EXPECT_FALSE(ads.ads->is_video_ready());
  EXPECT_TRUE(ads.logged("is_video_ready - bad hook_settings"));
}

// A limit, the views it allows, and how long a view counts against it.
struct ViewLimit {
  const char* name;
  int allowed;
  double periodSeconds;
  const char* tooMany;
};

class ViewLimits : public VideoReadiness, public testing::WithParamInterface<ViewLimit> {};

TEST_P(ViewLimits, ReachedLimitsSayNoUntilTheFirstViewIsOldEnough) {
  const ViewLimit& limit = GetParam();
  ads.wait(kVideoWarmUpMs);
  for (int view = 0; view < limit.allowed; ++view) watch(limit.name);
  ASSERT_EQ(history(limit.name).size(), static_cast<size_t>(limit.allowed));
  // The oldest view stands first and is the first to drop out. For hookname_1 the three views lie
  // about 3 s apart: 86399 s after the first all three count, at 86400 s two are left and another
  // is allowed.
  const double first = history(limit.name)[0].get<double>();

  EXPECT_FALSE(ads.ads->is_video_ready(limit.name));
  EXPECT_TRUE(ads.logged(limit.tooMany)) << ads.logText();
  // Other names and no name are not limited.
  EXPECT_TRUE(ads.ads->is_video_ready("hookname_9"));
  EXPECT_TRUE(ads.ads->is_video_ready());

  jumpToJustBefore(first, limit.periodSeconds);
  EXPECT_FALSE(ads.ads->is_video_ready(limit.name));
  ads.wait(1000);
  EXPECT_TRUE(ads.ads->is_video_ready(limit.name));
}

INSTANTIATE_TEST_SUITE_P(
    Hook, ViewLimits,
    testing::Values(ViewLimit{"hookname_1", 3, 86400, "too many rewarded views last day"},
                    ViewLimit{"hookname_2", 1, 3600, "too many rewarded views last hour"}));

TEST_F(VideoReadiness, OldViewsLeaveTheStoredHistory) {
  ads.wait(kVideoWarmUpMs);
  watch("hookname_1");
  watch("hookname_1");
  // Moves both views more than a day back. Two views are below the limit of 3 anyway, so watch
  // would pass without pruning; the logged 0 and the stored size of 1 are what show it.
  ads.engine->clock().advance(86400.0 * 1000);
  ads.wait(20);
  watch("hookname_1");  // reads and prunes the history before this view
  EXPECT_TRUE(ads.logged("rewarded views last day:  0"));
  EXPECT_EQ(history("hookname_1").size(), 1u);
}

TEST(VideoHistory, ADamagedHistoryOrADataKeyAsNameLosesNothing) {
  AdsFixture ads;
  ads.onProviderMade = [](lib_ads::ScriptedProvider& library) {
    library.fill = true;
    library.rewardedVideoReady = true;
  };
  // "last_update" is also the key of the update time in the history table. With a limit it becomes
  // a hook name whose views could be written over that time.
  const char* par = R"({"hookname_1": {"shows_per_day": 3}, "last_update": {"shows_per_day": 1}})";
  ads.cacheSettings(documentWith("play", Json::array({entry("admob", "rewarded_video", 1, {{"par", par}, {"cap", "10"}})})));
  const auto lastUpdate = ads.context.now();
  // Three entries against a limit of 3: if the text, the null and the long past 7 all counted as
  // views, hookname_1 would be refused.
  ads.context.persistence.saveTable({{"last_update", lastUpdate}, {"hookname_1", {"soon", nullptr, 7}}},
                                    "lib_ads_data.json");
  ads.loadAndStart();
  ads.wait(kVideoWarmUpMs);
  EXPECT_TRUE(ads.ads->is_video_ready("hookname_1"));
  ads.ads->show_video("last_update");
  ads.wait(kReloadMs);
  ads.ads->show_video("hookname_1");
  const Json data = ads.context.persistence.loadTable("lib_ads_data.json").value_or(Json::object());
  EXPECT_EQ(data.value("last_update", Json()), lastUpdate) << data.dump() << ads.logText();
  ASSERT_TRUE(data.value("hookname_1", Json()).is_array() && !data.at("hookname_1").empty()) << ads.logText();
  // No wait follows the show, so the clock still stands at the time of the view.
  EXPECT_EQ(data.at("hookname_1").back(), ads.context.now());
}

}  // namespace
