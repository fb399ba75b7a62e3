// The slider against the maker-server kit: the catalogue and its icons fetched and shown,
// the newest version asked for, and answers that must not replace what is on the device.
#include "engine/picture_file.h"
#include "crosspromo/crosspromo_fixture.h"

namespace {

using crosspromo_test::kNow;
using crosspromo_test::PreparedGame;
using test_support::MakerServer;
namespace fs = std::filesystem;

// Gives each test a maker server of its own. Faults must be set on it before startWithKit(),
// because the catalogue is among the first things the slider asks for.
class SliderServer : public PreparedGame {
 protected:
  std::vector<std::string> shownNames() {
    std::vector<std::string> names;
    for (const auto& icon : slider().icons()) names.push_back(icon.app_name);
    return names;
  }
  MakerServer kit;
};

TEST_F(SliderServer, AFirstRunFetchesTheCatalogueAndItsIcons) {
  startWithKit("amazon", kit);
  // The checks are about half a second apart, so 600 ms takes in the first one and not the second.
  game->wait(600);  // the first completeness check
  // Cookie Comet is not in the shipped catalogue of four, so its presence shows that the server's
  // answer is in use.
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"Pancake Parade", "Cupcake Castle", "Pizza Picnic",
                                                    "Lolly Lagoon", "Cookie Comet"}));
  for (const char* icon : {"icon_pancake.png", "icon_cookie.png"}) {
    EXPECT_TRUE(engine::isPictureFile(documents / "cross" / icon));
  }
  const auto version = game->context.load_save.Load("crossPromoVersion.data").value();
  EXPECT_EQ(version["version"], 5);
  const auto list = game->context.load_save.Load("crossPromo.data").value();
  ASSERT_TRUE(list.is_array());
  EXPECT_EQ(list[4]["url_store"], "www.amazon.com/gp/mas/dl/android?p=app.frostella.cookie");
  // The catalogue has to come first, since it names the icons to fetch; version=0 is sent because
  // nothing is stored yet.
  EXPECT_EQ(paths(kit).front(), "cooking_games/list.php");
  EXPECT_EQ(kit.requests().front()["query"], "store=amazon&app=frostella_ads_free&version=0");
}

TEST_F(SliderServer, TheNewestVersionIsAskedForAndCompared) {
  startWithKit("amazon", kit);
  game->wait(600);
  // Saved only after the first run is over, as its answer stores version 5 and would overwrite the
  // 4.
  game->context.load_save.Save({{"version", 4}, {"last_update", kNow}}, "crossPromoVersion.data");
  EXPECT_FALSE(slider().newAppsExist());  // the answer is still to come
  game->wait(50);
  EXPECT_EQ(game->context.load_save.Load("crossPromoRemoteVersion.data").value()["version"], 5);
  // The remote version now on the device, 5, is compared with the stored 4.
  EXPECT_TRUE(slider().newAppsExist());
  EXPECT_TRUE(slider().newApps);
}

// One bad answer of the kit. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores; variant and fault are "" when not used, never null, because the
// test reads the first character of fault.
struct BadList {
  const char* name;
  const char* variant;
  const char* fault;
  const char* logged;  // part of the line that says what was wrong
};

class SliderBadAnswers : public SliderServer, public testing::WithParamInterface<BadList> {};

TEST_P(SliderBadAnswers, LeaveTheShippedCatalogueInForce) {
  if (*GetParam().fault) kit.setFault("cooking_games/list.php", GetParam().fault);
  startWithKit("amazon", kit, GetParam().variant);
  // Past the twentieth check, at about ten seconds, when the slider stops waiting for a complete
  // download.
  game->wait(10500);
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"Pancake Parade", "Cupcake Castle", "Pizza Picnic", "Lolly Lagoon"}));
  // Only the kit's catalogue has the cookie game, so a file with its picture's name could come
  // only from the refused answer.
  EXPECT_FALSE(crosspromo_test::anyFileNamed(documents.path(), "icon_cookie"));
  // The names shown are the same in all the cases; the logged text tells which cause was met.
  EXPECT_NE(log().find(GetParam().logged), std::string::npos) << log();
}

INSTANTIATE_TEST_SUITE_P(Kit, SliderBadAnswers,
                         testing::Values(BadList{"not_json", "", "body=garbage", "data is not JSON: <html><body>Service"},
                                         BadList{"wrong_types", "wrongtypes", "", "bad answer"},
                                         BadList{"picture_named_by_a_path", "pathname", "", "left out 1 of the catalogue's entries"},
                                         BadList{"picture_not_a_picture", "notpicture", "",
                                                 "new_icons/icon_cookie.png: not a PNG or JPEG picture (content type image/png)"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A version the app could not send back as the same number is stored as 0; the answer's
// games are taken all the same.
TEST_F(SliderServer, AVersionOutOfRangeIsStoredAsZeroAndItsGamesTaken) {
  startWithKit("amazon", kit, "hugeversion");
  game->wait(600);
  EXPECT_EQ(game->context.load_save.Load("crossPromoVersion.data").value()["version"], 0);
  EXPECT_EQ(game->context.load_save.Load("crossPromo.data").value().size(), 5u);
  EXPECT_EQ(shownNames().size(), 5u);
}

TEST_F(SliderServer, AnEntryWithoutATextAppIdIsLeftOutAlone) {
  startWithKit("amazon", kit, "badentry");
  game->wait(600);
  const auto list = game->context.load_save.Load("crossPromo.data").value();
  ASSERT_EQ(list.size(), 4u);
  // The kit's second game, cupcake, is the one left out, so pizza moves up from index 2 to 1. The
  // version is still stored as 5.
  EXPECT_EQ(list[1]["app_id"], "pizza");
  EXPECT_EQ(game->context.load_save.Load("crossPromoVersion.data").value()["version"], 5);
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"Pancake Parade", "Pizza Picnic", "Lolly Lagoon", "Cookie Comet"}));
}

TEST_F(SliderServer, AStoredVersionOutOfRangeIsAskedForAsZero) {
  startWithKit("amazon", kit);
  // Lets the game's own slider finish its catalogue and icons first, so that the last request the
  // kit has seen below belongs to the second slider.
  game->wait(600);
  // None of the three fits a signed 64-bit integer: the first and last are above its maximum of
  // about 9.22e18, and -1e19 is below its minimum.
  for (const char* version : {"1e308", "-1e19", "18446744073709551615"}) {
    SCOPED_TRACE(version);
    // A week old, so that the slider refreshes it with the version it holds.
    game->context.load_save.Save({{"version", engine::parseJson(version).value()}, {"last_update", kNow - 604800}},
                                 "crossPromoVersion.data");
    // A second slider on the same context reads the version file just saved. The file is written
    // again in each pass because the kit's answer replaces it.
    crosspromo::CrossPromo own(game->context);
    auto parent = game->engine->stage().add<engine::Group>();
    own.init({.parent_group = parent.get()});
    game->wait(100);
    EXPECT_EQ(kit.requests().back().value("query", ""), "store=amazon&app=frostella_ads_free&version=0");
    // Destroyed before its parent group goes, while the objects it built still have their place on
    // the stage.
    own.destroy();
    parent->removeSelf();
  }
}

TEST_F(SliderServer, ACatalogueOf5000GamesKeepsTheFirstOnesAndFetchesAFewIconsAtATime) {
  startWithKit("amazon", kit, "many5000");
  // Sampled before each frame, so the peak covers the whole download and not just its end. The 60
  // frames must also be enough for every icon to arrive and for a check to show the row.
  size_t mostInFlight = 0;
  for (int frame = 0; frame < 60; ++frame) {
    mostInFlight = std::max(mostInFlight, game->engine->http().inFlight());
    game->engine->frame();
  }
  EXPECT_LE(mostInFlight, crosspromo::CrossPromo::kDownloadsAtOnce);
  const auto list = game->context.load_save.Load("crossPromo.data").value();
  // The list is cut before it is stored, so the file, the pictures and the row all hold the same
  // kMaxGames games.
  ASSERT_EQ(list.size(), crosspromo::kMaxGames);
  for (const auto& entry : list) {
    EXPECT_TRUE(engine::isPictureFile(documents / "cross" / (entry["app_id"].get<std::string>() + ".png")));
  }
  EXPECT_EQ(shownNames().size(), crosspromo::kMaxGames);
}

TEST_F(SliderServer, ACatalogueOf50000GamesIsTooLongToTake) {
  startWithKit("amazon", kit, "many50000");
  game->wait(10500);
  // Unlike the 5000 games, this answer is not cut to its first kMaxGames: no list is stored at
  // all, and after ten seconds the shipped one is shown.
  EXPECT_FALSE(game->context.load_save.Load("crossPromo.data"));
  EXPECT_EQ(shownNames(), (std::vector<std::string>{"Pancake Parade", "Cupcake Castle", "Pizza Picnic", "Lolly Lagoon"}));
}

}  // namespace
