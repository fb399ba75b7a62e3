// The consent notice on screen: its bar for one and three lines, the auto-close, the close
// button tapped twice, the tap-through behind the gate, a text too wide, and leaving the
// menu while it shows. The server's part is in consent_server_test.cpp.
#include <gtest/gtest.h>

#include "engine/shapes.h"
#include "engine/text.h"
#include "support/game_fixture.h"
#include "support/param_names.h"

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

// Where a tap near the close button lands: the close button's touch area is 44 x 44 points in
// the bar's top-right corner (around the 25-point picture, which stays put) and is taken
// before the bar's own "tap to read more", also where it reaches below a bar lower than 44.
enum class Landing { Closes, ReadsMore, Neither };

struct NearClose {
  int lines;
  float fromRight;  // points left of the bar's right (the visible right edge)
  float fromTop;    // points below the bar's top
  Landing landing;
};

void PrintTo(const NearClose& c, std::ostream* out) {
  *out << c.lines << "_lines_" << c.fromRight << "_left_" << c.fromTop << "_down";
}

class NoticeCloseArea : public NoticeTest, public testing::WithParamInterface<NearClose> {};

TEST_P(NoticeCloseArea, TakesATapWithin44PointsOfTheCorner) {
  const NearClose& c = GetParam();
  std::string text = "Line one";
  for (int i = 1; i < c.lines; ++i) text += "\\nanother line";
  put(text);
  const engine::DisplayObject& picture = *notice().items.at("close").object;
  const engine::Bounds drawn = picture.contentBounds();
  game.tap(static_cast<float>(visible().right() - c.fromRight), static_cast<float>(visible().top + c.fromTop));
  game.wait(200);
  engine::Alerts& alerts = game.engine->native().alerts();
  const Landing landed = !notices().notice ? Landing::Closes : alerts.isOpen() ? Landing::ReadsMore : Landing::Neither;
  EXPECT_EQ(landed, c.landing);
  if (alerts.isOpen()) {
    EXPECT_EQ(alerts.title(), "Confirm");
  }
  // The picture is where it always was: 25 points, 13 in from the corner.
  EXPECT_FLOAT_EQ(drawn.width(), 25);
  EXPECT_FLOAT_EQ((drawn.xMin + drawn.xMax) / 2, static_cast<float>(visible().right() - 13));
  EXPECT_FLOAT_EQ((drawn.yMin + drawn.yMax) / 2, static_cast<float>(visible().top + 13));
}

INSTANTIATE_TEST_SUITE_P(
    Taps, NoticeCloseArea,
    testing::Values(NearClose{1, 13, 13, Landing::Closes},          // on the picture
                    NearClose{1, 43.5f, 0.5f, Landing::Closes},     // the area's corners
                    NearClose{1, 0.5f, 0.5f, Landing::Closes},
                    NearClose{1, 43.5f, 20, Landing::Closes},       // beside the picture, on the bar
                    NearClose{1, 0.5f, 43.5f, Landing::Closes},     // below a one-line bar
                    NearClose{1, 43.5f, 43.5f, Landing::Closes},
                    NearClose{1, 44.5f, 5, Landing::ReadsMore},     // just left of the area
                    NearClose{1, 20, 44.5f, Landing::Neither},      // just below it, off the bar
                    NearClose{3, 43.5f, 43.5f, Landing::Closes},
                    NearClose{3, 20, 44.5f, Landing::ReadsMore},    // just below it, on a taller bar
                    NearClose{3, 44.5f, 30, Landing::ReadsMore}),
    test_support::PrintedName());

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
  put(std::string(200, 'W').append("\\nshort"));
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
