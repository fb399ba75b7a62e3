// The manager with other networks' adapters on the ads sandbox: a rewarded video loaded by
// the manager's walk and then closed early or watched ends as exactly one
// "rewarded_video_event" "playback_ended", whichever words the network's bridge ends it with
// (Kidoz says only "closed" when no reward was earned; Unity Ads says "aborted" and never
// "closed").
#include <gtest/gtest.h>

#include "lib_ads/manager_on_sandbox.h"

namespace lib_ads_test {
namespace {

using engine::Json;

struct VideoCase {
  const char* name;
  const char* key;
  Json ids;
  bool watched;  // to the end of the countdown, else closed early
};

class ManagerWithNetwork : public testing::TestWithParam<VideoCase>, public ManagerOnSandbox {
 protected:
  ManagerWithNetwork()
      : ManagerOnSandbox("itunes", ads_test::entry(GetParam().key, "rewarded_video", 1, GetParam().ids)) {}
  lib_ads::bridges::TestAdViews& views() { return ManagerOnSandbox::views(GetParam().key); }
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
