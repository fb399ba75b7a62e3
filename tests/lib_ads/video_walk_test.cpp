// The video walk: its warm-up, a failed load going on after 3 s (only with auto_load_video),
// the results passed on to the app, how a shown video ends, and the stale or stray results it
// ignores.
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace {

using ads_test::AdsFixture;
using ads_test::documentWith;
using ads_test::entry;
using engine::Json;

// Puts admob before applovin and leaves their loads waiting until a test calls answerLoad.
// Providers report through "video_event"; what the walk passes on to the app arrives as
// "rewarded_video_event" and is kept in `heard`.
class VideoWalk : public testing::Test {
 protected:
  VideoWalk() {
    ads.engine->events().addListener("rewarded_video_event", [this](const Json& event) { heard.push_back(event); });
    ads.cacheSettings(documentWith("play", Json::array({entry("admob", "rewarded_video", 1),
                                                        entry("applovin", "rewarded_video", 2)})));
    ads.context.persistence.saveTable({{"last_update", ads.context.now()}}, "lib_ads_data.json");
    ads.loadAndStart();
  }
  const lib_ads::FormatRoadMap& videos() const { return ads.ads->road_map().at(lib_ads::kVideo); }

  AdsFixture ads;
  std::vector<Json> heard;
};

TEST_F(VideoWalk, AFailedLoadGoesOnAfterThreeSeconds) {
  // Nothing at 19.7 s, one load by 20.1 s: the two waits bracket the warm-up of about 20 s.
  ads.wait(19700);
  EXPECT_EQ(ads.provider("admob").loadCount(), 0);
  ads.wait(400);
  ASSERT_EQ(ads.provider("admob").loadCount(), 1);
  EXPECT_EQ(ads.provider("admob").calls.back().op, lib_ads::ProviderOp::LoadRewardedVideo);
  ads.provider("admob").answerLoad(false);
  ads.wait(20);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0]["action"], "preload");
  EXPECT_EQ(heard[0]["success"], false);
  // With the 20 ms above, 2.92 s have passed since the failure, and after the next wait 3.12 s, so
  // the step to applovin falls between the two checks.
  ads.wait(2900);
  EXPECT_EQ(ads.provider("applovin").loadCount(), 0);
  ads.wait(200);
  EXPECT_EQ(ads.provider("applovin").loadCount(), 1);
  ads.provider("applovin").answerLoad(true);
  ads.wait(20);
  EXPECT_TRUE(videos().ready());
  EXPECT_EQ(heard.back()["success"], true);
}

TEST_F(VideoWalk, WithoutAutoLoadAFailedLoadRests) {
  ads.ads->set_auto_load_video(false);
  ads.wait(20100);
  ads.provider("admob").answerLoad(false);
  // Well past the 3 s after which the walk would otherwise go on to applovin.
  ads.wait(10000);
  EXPECT_EQ(ads.provider("applovin").loadCount(), 0);
}

TEST_F(VideoWalk, ResultsFromAnotherProviderOrWithoutAPositionAreIgnored) {
  // No load has gone out yet, so there is no position this success could belong to.
  ads.engine->events().post("video_event", {{"provider", "admob"}, {"action", "preload"}, {"success", true}});
  ads.wait(20);
  EXPECT_TRUE(ads.logged("rewarded video counter not set, exiting listener"));
  ads.wait(20100);
  // By now admob's load is waiting at position 1. Taking applovin's success for it would mark a
  // video ready that admob has not loaded.
  ads.engine->events().post("video_event", {{"provider", "applovin"}, {"action", "preload"}, {"success", true}});
  ads.wait(20);
  EXPECT_TRUE(ads.logged("rewarded video providers dont match, ignoring preload event"));
  EXPECT_FALSE(videos().ready());
  EXPECT_TRUE(heard.empty());
}

// How a shown video ends, as the app hears it: the provider's answers after `show_video`, and
// the "playback_ended" results the app gets (after the load's own "preload").
struct VideoEnding {
  const char* what;
  std::vector<Json> answers;  // "video_event" bodies, in order
  std::vector<bool> ends;     // success of each "playback_ended" heard
};

class VideoEndings : public VideoWalk, public testing::WithParamInterface<VideoEnding> {};

TEST_P(VideoEndings, EachPlaybackEndsAsTheAppExpects) {
  // The double must not close by itself, or its close would mix with the answers of the case.
  ads.provider("admob").closeAfterShow = false;
  ads.wait(20100);
  ads.provider("admob").answerLoad(true);
  ads.wait(20);
  ads.ads->show_video();
  ASSERT_EQ(ads.provider("admob").calls.back().op, lib_ads::ProviderOp::ShowRewardedVideo);
  // Taken by copy because the parameter is const and the provider name still has to be added.
  for (Json answer : GetParam().answers) {
    answer["provider"] = "admob";
    ads.engine->events().post("video_event", answer);
  }
  ads.wait(20);
  std::vector<bool> ends;
  for (const Json& event : heard) {
    // The load's "preload" and other actions are left out, so the number and order of the ends are
    // compared.
    if (event["action"] == "playback_ended") ends.push_back(event["success"]);
  }
  EXPECT_EQ(ends, GetParam().ends) << GetParam().what;
  EXPECT_FALSE(ads.ads->rewarded_video_success());
}

// A close with no successful end before it is heard as an end with false, so "failed, then closed"
// gives false twice: once for the end, once for the close. After a successful end the close adds
// nothing. A successful end that follows a close still adds one true; a repeat of it is dropped,
// as is a second close.
INSTANTIATE_TEST_SUITE_P(
    Shown, VideoEndings,
    testing::Values(
        VideoEnding{"closed early", {{{"action", "displayed"}}, {{"action", "closed"}}}, {false}},
        VideoEnding{"watched", {{{"action", "displayed"}}, {{"action", "playback_ended"}, {"success", true}}, {{"action", "closed"}}}, {true}},
        VideoEnding{"failed, then closed", {{{"action", "playback_ended"}, {"success", false}}, {{"action", "closed"}}}, {false, false}},
        // The end may come after the close: the child keeps the reward.
        VideoEnding{"closed, then watched to the end",
                    {{{"action", "displayed"}}, {{"action", "closed"}}, {{"action", "playback_ended"}, {"success", true}}},
                    {false, true}},
        VideoEnding{"closed, then ended twice",
                    {{{"action", "closed"}}, {{"action", "playback_ended"}, {"success", true}},
                     {{"action", "playback_ended"}, {"success", true}}, {{"action", "closed"}}},
                    {false, true}},
        // A bridge answering twice: the second end and the second close are stray.
        VideoEnding{"ended twice",
                    {{{"action", "playback_ended"}, {"success", true}}, {{"action", "playback_ended"}, {"success", true}},
                     {{"action", "closed"}}, {{"action", "closed"}}},
                    {true}}));

TEST_F(VideoWalk, AnEndOrACloseWithoutAShownVideoChangesNothing) {
  ads.wait(20100);
  ads.provider("admob").answerLoad(true);
  ads.wait(20);
  // Drops the load's own "preload", so that whatever is heard from here on stems from the stray
  // events.
  heard.clear();
  ads.clearLog();
  const auto lastShown = ads.ads->global_last_ad_shown();
  // All three carry success true, so even an end that claims a full view must earn nothing without
  // show_video.
  for (const char* action : {"displayed", "playback_ended", "closed"}) {
    ads.engine->events().post("video_event", {{"provider", "admob"}, {"action", action}, {"success", true}});
  }
  // Longer than the 3 s reload delay, so a load set off by the stray close would have had time to
  // go out.
  ads.wait(4000);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(ads.logged("video displayed without a video shown, ignoring event"));
  EXPECT_TRUE(ads.logged("video playback_ended without a video playing, ignoring event"));
  EXPECT_TRUE(ads.logged("video closed without a video open, ignoring event"));
  EXPECT_EQ(ads.ads->global_last_ad_shown(), lastShown);
  EXPECT_TRUE(videos().ready());
  EXPECT_EQ(ads.provider("applovin").loadCount(), 0);
}

}  // namespace
