// The slider on the device alone: the shipped catalogue after about ten seconds without
// network, the weekly refresh asked again at every check, the tap limit of 10 points, a
// fling's speed and the row's ends held at the centre line.
#include "crosspromo/crosspromo_fixture.h"

namespace {

using crosspromo_test::kNow;
using crosspromo_test::PreparedGame;

// Readies the slider's stored files before start() runs the game without a server. The order is
// prepare(), start(), then iconPoint(), which needs the icons already built.
class SliderOffline : public PreparedGame {
 protected:
  // A complete catalogue of `count` games on the device, fetched `age` seconds ago.
  void prepare(int count, int64_t age) {
    // The stored list is plain text, not JSON: the first game begins 1:app_id<=>g1~ and the number
    // before the colon ties the fields of one game together. Numbers run from 1, so the icon at
    // index 1 is g2.
    std::string list;
    for (int i = 1; i <= count; ++i) {
      const std::string id = std::string("g").append(std::to_string(i));
      const std::string icon = "www.frostella.app/cooking_games/icons/" + id + ".png";
      for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
               {"app_id", id}, {"app_name", "Game " + id}, {"url_store", "store.example/app?id=app." + id},
               {"url_icon", icon}, {"url_icon_hd", icon}}) {
        list.append(std::to_string(i)).append(":").append(key).append("<=>").append(value).append("~");
      }
      // A complete catalogue needs a picture for each game, kept in cross/ under the last part of
      // its url_icon.
      copyResource("cross/icon_pizza.png", "cross/" + id + ".png");
    }
    writeText("crossPromo.data", list);
    writeText("crossPromoVersion.data", "version<=>3~last_update<=>" + std::to_string(kNow - age) + "~");
  }
  // The x is read from the row as it stands now, so a point taken before a drag may no longer fit
  // after it.
  engine::Point iconPoint(size_t i) {
    return {slider().screenX(slider().icons().at(i)), static_cast<float>(game->context.utils.calcYBottom(455)) - 10};
  }
  void touch(engine::TouchPhase phase, engine::Point at) { game->engine.touch(phase, at); }
  float firstScreenX() { return slider().screenX(slider().icons().front()); }
};

TEST_F(SliderOffline, TheFirstRunWithoutNetworkShowsTheShippedCatalogueAfterTenSeconds) {
  start("amazon");
  EXPECT_NE(log().find("No data to load yet."), std::string::npos);
  // The checks come about every half second, 20 in ten seconds: 9000 ms falls before the last one,
  // 10200 ms after it.
  game->wait(9000);
  EXPECT_TRUE(slider().icons().empty());
  EXPECT_NE(slider().loadingDots(), nullptr);
  game->wait(1200);
  ASSERT_EQ(slider().icons().size(), 4u);
  EXPECT_EQ(slider().icons()[0].app_name, "Pancake Parade");
  EXPECT_EQ(slider().loadingDots(), nullptr);
  EXPECT_EQ(slider().checkCount(), 20);
}

TEST_F(SliderOffline, AWeekOldCatalogueIsAskedForAtEveryCheckThenShown) {
  // 604800 seconds is exactly seven days, so the limit itself already counts as old.
  prepare(3, 604800);
  start("amazon");
  EXPECT_EQ(slider().refreshCount(), 1);
  EXPECT_TRUE(slider().icons().empty());
  game->wait(5000);
  EXPECT_GT(slider().refreshCount(), 5);
  EXPECT_LT(slider().refreshCount(), 20);
  game->wait(6000);
  EXPECT_EQ(slider().refreshCount(), 20);
  EXPECT_EQ(slider().icons().size(), 3u);
}

TEST_F(SliderOffline, ATapMayTravelUpTo9Points) {
  prepare(12, 60);
  start("amazon");
  ASSERT_EQ(slider().icons().size(), 12u);
  const engine::Point at = iconPoint(1);
  touch(engine::TouchPhase::Began, at);
  touch(engine::TouchPhase::Moved, {at.x + 9, at.y});
  touch(engine::TouchPhase::Ended, {at.x + 9, at.y});
  EXPECT_FALSE(slider().gliding());
  EXPECT_NE(game->engine.platformLines().find("openURL https://store.example/app?id=app.g2"), std::string::npos);

  // Read anew, since the first touch may have moved the row.
  const engine::Point again = iconPoint(1);
  touch(engine::TouchPhase::Began, again);
  touch(engine::TouchPhase::Moved, {again.x - 10, again.y});
  touch(engine::TouchPhase::Ended, {again.x - 10, again.y});
  EXPECT_TRUE(slider().gliding());
  // A second page opened would put its line right after the first one.
  EXPECT_EQ(game->engine.platformLines().find("openURL https://store.example/app?id=app.g2\nPLATFORM: openURL"),
            std::string::npos);
}

TEST_F(SliderOffline, AFlingOf300PointsIn150MsGlides60PointsInItsFirstFrame) {
  prepare(12, 60);
  start("amazon");
  const engine::Point at = iconPoint(3);
  touch(engine::TouchPhase::Began, at);
  // The frame run below adds its own kFrameMs, so the release comes 150 ms after the touch began:
  // 300 / 150 = 2 points a millisecond.
  game->wait(150 - engine::Engine::kFrameMs);
  game->engine->queueTouch(engine::TouchPhase::Moved, {at.x - 300, at.y});
  game->engine->queueTouch(engine::TouchPhase::Ended, {at.x - 300, at.y});
  const float before = slider().icons()[3].image->x;
  game->engine->frame();  // the drag, the release and the glide's first frame
  const float afterFirst = slider().icons()[3].image->x;
  // The drag accounts for -300 and the first glide step for 2 * 30 = 60 more; the speed then falls
  // by a tenth, from 2 to 1.8.
  EXPECT_NEAR(afterFirst - (before - 300), -60, 0.01);
  EXPECT_NEAR(slider().velocity(), -1.8, 1e-9);
  game->engine->frame();  // half a nominal frame later, at a tenth less speed
  // 1.8 * 30 * 0.5 = 27 points.
  EXPECT_NEAR(slider().icons()[3].image->x - afterFirst, -27, 0.01);
}

TEST_F(SliderOffline, TheFirstIconStopsAtTheCentreAndAFlingPastItSpringsBack) {
  prepare(12, 60);
  start("amazon");
  const engine::Point at = iconPoint(0);
  touch(engine::TouchPhase::Began, at);
  touch(engine::TouchPhase::Moved, {at.x + 250, at.y});
  EXPECT_FLOAT_EQ(firstScreenX(), 160);
  touch(engine::TouchPhase::Ended, {at.x + 250, at.y});
  EXPECT_FLOAT_EQ(firstScreenX(), 160);
  // The release leaves a small speed against the drag's direction, which brings the row back.
  EXPECT_NEAR(slider().velocity(), -0.2, 1e-9);
  game->wait(100);
  EXPECT_LT(firstScreenX(), 160);
  game->wait(3000);
  EXPECT_FALSE(slider().gliding());
  // From 0.2 the steps are about 6 points, then 2.7, 2.43 and so on, some 33 in all, so the icon
  // rests well right of 100.
  EXPECT_GT(firstScreenX(), 100);
}

}  // namespace
