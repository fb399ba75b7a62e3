// The manager with the real AdMob adapter on the ads sandbox: a rewarded video loaded by the
// manager's walk, then closed early or watched to its end, reaches the app as exactly one
// "rewarded_video_event" "playback_ended".
#include <gtest/gtest.h>

#include "lib_ads/manager_on_sandbox.h"

namespace lib_ads_test {
namespace {

using engine::Json;

class ManagerWithAdmob : public testing::Test, public ManagerOnSandbox {
 protected:
  ManagerWithAdmob() : ManagerOnSandbox("play", ads_test::entry("admob", "rewarded_video", 1)) {}
  lib_ads::ProviderLibrary& admob() { return network("admob"); }
  lib_ads::bridges::TestAdViews& views() { return ManagerOnSandbox::views("admob"); }
  int playbackEnds() const { return static_cast<int>(ends().size()); }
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
  EXPECT_FALSE(manager->rewarded_video_success());
}

TEST_F(ManagerWithAdmob, AVideoWatchedToItsEndEndsOnceWithTheReward) {
  heard.clear();
  manager->show_video();
  engine->runFor(10500);
  engine.tap(lib_ads::bridges::TestAdViews::kCloseButton);
  engine->runFor(500);
  EXPECT_FALSE(views().videoOpen());
  ASSERT_EQ(playbackEnds(), 1);
  EXPECT_EQ(ends()[0]["success"], true);
}

}  // namespace
}  // namespace lib_ads_test
