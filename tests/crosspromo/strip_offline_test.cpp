// The strip on the device alone: the shipped defaults on a first start without network, the
// cache kept for a day, one game without arrows, the arrows' wrap-around and the rotation, the
// installed-games filter and a tap through the gate to the store page.
#include "crosspromo/crosspromo_fixture.h"
#include "app/zobrik_lib.h"

namespace {

using crosspromo_test::kNow;
using crosspromo_test::PreparedGame;
using crosspromo_test::resourceJson;

// Starts the menu's strip with no server answering and checks which games it shows, whether it
// asks for a newer catalogue, and how taps and time move it. A test writes the catalogue and
// version files first, usually through cache(), and then calls start(), since the choice between
// cached and shipped games and the decision to ask are made there. The log shows whether a request
// was made and with which version. Positions in the strip count from 1, unlike the records.
class StripOffline : public PreparedGame {
 protected:
  engine::Json defaults() { return resourceJson("cross_v2/crosspromo_play.json"); }
  void cache(const engine::Json& games, int64_t age, int version = 7) {
    writeJson("crosspromo.json", games);
    // rotate_time is in seconds: the rotation test below expects a change between 14.9 and 15.1
    // seconds after a tap.
    writeJson("crosspromo_version.json", {{"version", version}, {"last_update", kNow - age}, {"rotate_time", 15}});
  }
  std::string shownImage() { return strip().shownRecord() ? strip().shownRecord()->image : ""; }
  bool arrowsVisible() { return strip().strip()->items.at("next_arrow").object->isVisible; }
};

TEST_F(StripOffline, AFirstStartWithoutNetworkShowsTheShippedGames) {
  start("play");
  EXPECT_NE(log().find("version=0"), std::string::npos);
  EXPECT_NE(log().find("Using default data file"), std::string::npos);
  ASSERT_EQ(strip().records().size(), defaults().size());
  EXPECT_EQ(shownImage(), "cross_v2/v2_banner_pancake.png");
  EXPECT_EQ(strip().loadingDots(), nullptr);
  EXPECT_TRUE(arrowsVisible());
  // The shipped games are shown from the resources and are not stored as if they had been fetched.
  EXPECT_FALSE(game->context.utils.fileExists("crosspromo.json"));
}

TEST_F(StripOffline, ACatalogueFetchedWithinADayMakesNoRequest) {
  cache(defaults(), 3600);
  start("play");
  EXPECT_EQ(log().find("CROSSPROMO_V2: request"), std::string::npos);
  EXPECT_NE(log().find("Using remote data file"), std::string::npos);
}

// 86400 seconds is exactly one day, so the limit itself already counts as old.
TEST_F(StripOffline, ADayOldCatalogueIsAskedForWithItsVersion) {
  cache(defaults(), 86400);
  start("play");
  EXPECT_NE(log().find("crosspromo.php?store=play&app=frostella&version=7"), std::string::npos);
}

// The version file is fresh and says 7, but without the catalogue that number describes nothing on
// the device, so the request must send 0.
TEST_F(StripOffline, AMissingCatalogueIsAskedForAsVersionZero) {
  writeJson("crosspromo_version.json", {{"version", 7}, {"last_update", kNow}});
  start("play");
  EXPECT_NE(log().find("&version=0"), std::string::npos);
}

TEST_F(StripOffline, AGameWhosePictureIsMissingAsksAtOnce) {
  auto games = defaults();
  games.push_back({{"app_id", "cookie"}, {"url_store", "s?id=app.frostella.cookie"},
                   {"url_icon", "www.frostella.app/cooking_games/icons/banner_cookie.png"}});
  // At 60 seconds old the catalogue is not due by age; only the missing banner_cookie.png can
  // cause the request.
  cache(games, 60);
  start("play");
  EXPECT_NE(log().find("version=7"), std::string::npos);
  EXPECT_EQ(strip().records().size(), defaults().size());  // the one without a picture is left out
}

TEST_F(StripOffline, OneGameShowsNoArrowsAndNeverRotates) {
  cache(engine::Json::array({defaults()[2]}), 60);
  start("play");
  ASSERT_EQ(strip().records().size(), 1u);
  EXPECT_FALSE(arrowsVisible());
  // 40 seconds would hold two rotations of 15 seconds.
  game->wait(40000);
  EXPECT_EQ(strip().currentIndex(), 1);
  EXPECT_EQ(shownImage(), "cross_v2/v2_banner_pizza.png");
}

TEST_F(StripOffline, TheArrowsWrapAroundAndRestartTheRotation) {
  cache(defaults(), 60);
  start("play");
  const float y = static_cast<float>(game->context.metrics.visible.bottom() - 46);
  // The strip is centred on x 160 with its arrows 145 points to either side, at 15 and 305. With
  // four games, going back from 1 leads to 4.
  game->tap(160 - 145, y);  // "prev" on the first
  EXPECT_EQ(strip().currentIndex(), 4);
  EXPECT_EQ(shownImage(), "cross_v2/v2_banner_lolly.png");
  game->tap(160 + 145, y);  // "next" on the last
  EXPECT_EQ(strip().currentIndex(), 1);

  // Ten of the fifteen seconds pass before the tap. If the tap did not restart the wait, the strip
  // would move on 5 seconds later, well inside the 14900 ms below.
  game->wait(10000);
  game->tap(160 + 145, y);  // the wait starts again from this tap
  EXPECT_EQ(strip().currentIndex(), 2);
  game->wait(14900);
  EXPECT_EQ(strip().currentIndex(), 2);
  game->wait(200);
  EXPECT_EQ(strip().currentIndex(), 3);
}

// A touch begun on an arrow moves the strip when it ends, wherever the finger is by then; a
// cancelled one does nothing.
TEST_F(StripOffline, AnArrowActsOnTheEndOfItsTouchWhereverItEnds) {
  cache(defaults(), 60);
  start("play");
  const float y = static_cast<float>(game->context.metrics.visible.bottom() - 46);
  const engine::Point next{160 + 145, y};
  const engine::Point farAway{20, y - 300};
  game->engine.touch(engine::TouchPhase::Began, next);
  game->engine.touch(engine::TouchPhase::Moved, farAway);
  game->engine.touch(engine::TouchPhase::Ended, farAway);
  EXPECT_EQ(strip().currentIndex(), 2);

  game->engine.touch(engine::TouchPhase::Began, next);
  game->engine.touch(engine::TouchPhase::Cancelled, next);
  EXPECT_EQ(strip().currentIndex(), 2);
  game->tap(160 - 145, y);
  EXPECT_EQ(strip().currentIndex(), 1);
}

TEST_F(StripOffline, ATapOnTheBannerOpensItsStorePage) {
  cache(defaults(), 60);
  start("play");
  game->tap(160, static_cast<float>(game->context.metrics.visible.bottom() - 46));
  EXPECT_NE(game->engine.platformLines().find(
                "openURL https://play.google.com/store/apps/details?id=app.frostella.pancake"),
            std::string::npos);
}

// Builds a second strip beside the menu's one for each list of packages. The list has to be in
// place before init(), and the ids are copied out before destroy() ends the strip.
class StripInstalled : public StripOffline {
 protected:
  // A strip of its own, told which games are installed.
  std::vector<std::string> shownIds(const std::string& packages) {
    game->context.zobrikLib = std::make_unique<app::DesktopZobrikLib>(packages);
    crosspromo::LibCrosspromoV2 own(game->context);
    auto parent = game->engine->stage().add<engine::Group>();
    own.init({.parent_group = parent.get()});
    game->wait(50);
    std::vector<std::string> ids;
    for (const auto& record : own.records()) ids.push_back(record.app_id);
    // The strip was given a plain pointer to its parent group, so it is destroyed before the group
    // leaves the stage.
    own.destroy();
    parent->removeSelf();
    return ids;
  }
};

// The label is the number of pieces the text splits into at ";", less one.
TEST_F(StripInstalled, TheInstalledAppsEventCountsTheSplitPiecesLessOne) {
  start("play");
  for (const auto& [packages, label] : std::vector<std::pair<std::string, std::string>>{
           {"app.a;app.b;", "2"}, {"app.a;app.a", "1"}, {";;;", "3"}, {"app.a", "0"}}) {
    SCOPED_TRACE(packages);
    const size_t before = log().size();
    shownIds(packages);
    EXPECT_NE(log().find("crosspromo_v2 installed_apps " + label + "\n", before), std::string::npos) << log().substr(before);
  }
}

// The empty pieces around the semicolons in the first list must match no game. The second list
// names all four games; filtering them would leave an empty strip, so the whole catalogue is
// shown.
TEST_F(StripInstalled, InstalledGamesAreLeftOutUnlessAllAre) {
  start("play");
  EXPECT_EQ(shownIds(";app.frostella.cupcake;;"), (std::vector<std::string>{"pancake", "pizza", "lolly"}));
  EXPECT_EQ(shownIds("app.frostella.pancake;app.frostella.cupcake;app.frostella.pizza;app.frostella.lolly"),
            (std::vector<std::string>{"pancake", "cupcake", "pizza", "lolly"}));
}

}  // namespace
