// The consent notice on screen: its bar for one and three lines, the auto-close, the close
// button tapped twice, the tap-through behind the gate, a text too wide, and leaving the
// menu while it shows. The server's part is in consent_server_test.cpp.
#include <gtest/gtest.h>

#include "engine/shapes.h"
#include "engine/text.h"
#include "support/game_fixture.h"

namespace {

using test_support::RunningGame;

// Counts the banner calls of the notice.
class BannerRecorder : public app::AdsService {
 public:
  bool show_banner(const app::ShowBannerOptions&) override {
    ++shows;
    return true;
  }
  void hide_banner(const app::HideBannerOptions&) override { ++hides; }
  int shows = 0;
  int hides = 0;
};

// No consent server answers, so the notice appears only when a test puts it up.
const std::vector<std::string> kNoServer{"consent_server_host=127.0.0.1:1/", "web_server_host=127.0.0.1:1/"};

class NoticeTest : public testing::Test {
 protected:
  NoticeTest() : game({}, {"amazon", false, kNoServer}) {
    auto recorder = std::make_unique<BannerRecorder>();
    banner = recorder.get();
    game.context.lib_ads = std::move(recorder);
  }
  safety::LibGdprNotice& notices() { return game.gdprNotice; }
  ui::LayeredObject& notice() { return *notices().notice; }
  float barHeight() { return notice().items.at("background").object->height(); }
  const app::VisibleArea& visible() { return game.context.metrics.visible; }
  void put(const std::string& text, double ttc = 0, double y = 0) {
    notices().createNotice({text, ttc, y, "https://policy.example/", false});
    game.wait(100);  // faded in
  }
  void tapClose() { game.tap(static_cast<float>(160 + visible().width() / 2 - 13), static_cast<float>(visible().top + 13)); }

  RunningGame game;
  BannerRecorder* banner = nullptr;
};

TEST_F(NoticeTest, ThreeLinesMakeA49PointBarAtTheVisibleTop) {
  put("First line\\nSecond line\\nThird line", 0, 8);
  EXPECT_FLOAT_EQ(barHeight(), 49);
  EXPECT_FLOAT_EQ(notice().view()->y, static_cast<float>(visible().top + 8 + 24.5));
  EXPECT_FLOAT_EQ(notice().items.at("line_1").object->y, -14.5f);
  EXPECT_FLOAT_EQ(notice().items.at("line_3").object->y, 11.5f);
  EXPECT_FLOAT_EQ(notice().view()->alpha, 1);
  EXPECT_EQ(banner->hides, 1);
  // Once shown, the device does not ask again.
  EXPECT_TRUE(game.context.utils.fileExists("gdpr_notice.json"));
}

TEST_F(NoticeTest, OneLineMakesA23PointBarWithItsLineOnTheMiddle) {
  put("One line only");
  EXPECT_FLOAT_EQ(barHeight(), 23);
  EXPECT_FLOAT_EQ(notice().items.at("line_1").object->y, 0);
}

TEST_F(NoticeTest, ClosesItselfAfterItsTime) {
  put("Bye soon", 5000);
  game.wait(4800);
  ASSERT_NE(notices().notice, nullptr);
  EXPECT_EQ(banner->shows, 0);
  game.wait(300);
  EXPECT_EQ(notices().notice, nullptr);
  EXPECT_EQ(banner->shows, 1);
}

TEST_F(NoticeTest, TwoQuickTapsOnCloseCloseItOnce) {
  put("Tap to close");
  tapClose();
  tapClose();
  game.wait(200);
  EXPECT_EQ(notices().notice, nullptr);
  EXPECT_EQ(banner->shows, 1);
}

TEST_F(NoticeTest, ATapOnTheBarGoesThroughTheGateToThePolicy) {
  std::vector<std::string> below;
  game.engine.recordTouchesBelow(below);
  put("Read our policy");
  game.tap(100, static_cast<float>(visible().top + 10));
  EXPECT_TRUE(below.empty());
  engine::Alerts& alerts = game.engine->native().alerts();
  ASSERT_TRUE(alerts.isOpen());  // the gate is off in this edition: the confirmation comes at once
  EXPECT_EQ(alerts.title(), "Confirm");
  alerts.answer(2);
  EXPECT_NE(game.engine.platformLines().find("openURL https://policy.example/"), std::string::npos);
}

TEST_F(NoticeTest, ATextTooWideIsScaledDownAsAWhole) {
  put(std::string(200, 'W') + "\\nshort");
  auto* first = notice().items.at("line_1").object.get();
  auto* second = notice().items.at("line_2").object.get();
  const float room = static_cast<float>(visible().width() - 30);
  EXPECT_NEAR(first->width() * first->xScale, room, 0.5f);
  EXPECT_FLOAT_EQ(second->xScale, first->xScale);
}

TEST_F(NoticeTest, StaysInFrontOfWhatComesLater) {
  put("In front");
  auto later = game.engine->stage().add<engine::Rect>(10, 10);
  game.wait(50);
  EXPECT_EQ(game.engine->stage().children().back(), notices().notice->view());
  later->removeSelf();
}

TEST_F(NoticeTest, LeavingTheMenuRemovesItAtOnce) {
  put("Going away");
  game.engine->scenes().gotoScene("game");
  EXPECT_EQ(notices().notice, nullptr);
  EXPECT_EQ(banner->shows, 1);
  EXPECT_FALSE(notices().active());
}

}  // namespace
