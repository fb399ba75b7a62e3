// The video walk: its warm-up, a failed load going on after 3 s (only with auto_load_video),
// the results passed on to the app, and the stale results it ignores.
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace {

using ads_test::AdsFixture;
using ads_test::documentWith;
using ads_test::entry;
using engine::Json;

class VideoWalk : public testing::Test {
 protected:
  VideoWalk() {
    ads.engine->events().addListener("rewarded_video_event", [this](const Json& event) { heard.push_back(event); });
    ads.cacheSettings(documentWith("play", Json::array({entry("admob", "rewarded_video", 1),
                                                        entry("applovin", "rewarded_video", 2)})));
    ads.context.persistence.saveTable({{"last_update", ads.context.now()}}, "lib_ads_data.json");
    ads.loadAndStart();
  }
  lib_ads::FormatRoadMap& videos() { return ads.ads->road_map.at(lib_ads::kVideo); }

  AdsFixture ads;
  std::vector<Json> heard;
};

TEST_F(VideoWalk, AFailedLoadGoesOnAfterThreeSeconds) {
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
  ads.ads->auto_load_video = false;
  ads.wait(20100);
  ads.provider("admob").answerLoad(false);
  ads.wait(10000);
  EXPECT_EQ(ads.provider("applovin").loadCount(), 0);
}

TEST_F(VideoWalk, ResultsFromAnotherProviderOrWithoutAPositionAreIgnored) {
  ads.engine->events().post("video_event", {{"provider", "admob"}, {"action", "preload"}, {"success", true}});
  ads.wait(20);
  EXPECT_TRUE(ads.logged("rewarded video counter not set, exiting listener"));
  ads.wait(20100);
  ads.engine->events().post("video_event", {{"provider", "applovin"}, {"action", "preload"}, {"success", true}});
  ads.wait(20);
  EXPECT_TRUE(ads.logged("rewarded video providers dont match, ignoring preload event"));
  EXPECT_FALSE(videos().ready());
  EXPECT_TRUE(heard.empty());
}

TEST_F(VideoWalk, APlaybackClosedWithoutEndingIsReportedOnceAsFailed) {
  ads.ads->was_tried_before = false;
  ads.engine->events().post("video_event", {{"provider", "admob"}, {"action", "displayed"}});
  ads.engine->events().post("video_event", {{"provider", "admob"}, {"action", "closed"}});
  ads.wait(20);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0]["action"], "playback_ended");
  EXPECT_EQ(heard[0]["success"], false);
}

}  // namespace
