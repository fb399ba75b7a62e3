// Catalogue answers that are JSON but not what the modules expect: a field of the wrong type,
// a document that is not an object, games of which none can be used. Each keeps its version
// (so the module does not ask again at every visit) and leaves the player with games to see:
// the cached list, else the shipped one.
#include <fstream>

#include "crosspromo/crosspromo_fixture.h"

namespace {

using crosspromo_test::kNow;
using crosspromo_test::resourceJson;
using test_support::MakerServer;
namespace fs = std::filesystem;

struct Mistyped {
  const char* name;
  const char* answer;     // the catalogue's text, served to both modules
  double version;         // the version written on the device
  size_t gamesStored;     // games in the stored list; 0: no list is written
};

// Two games of the shipped lists (their pictures ship with the app), for the answers that
// carry usable games.
std::string shippedPair(const char* store) {
  const engine::Json games = resourceJson(std::string("cross_v2/crosspromo_") + store + ".json");
  return engine::toJson(engine::Json::array({games[0], games[2]}));
}

const Mistyped kMistyped[] = {
    {"every_entry_bad", R"({"version":12,"games":[{"app_id":5},{"url_store":"x"},"cookie"]})", 12, 0},
    {"games_not_a_list", R"({"version":12,"rotate_time":"10","games":{"app_id":"cookie"}})", 12, 0},
    {"not_an_object", R"([{"version":12}])", 0, 0},
    {"version_text", R"({"version":"twelve","games":[]})", 0, 0},
    {"rotate_time_text", R"({"version":12,"rotate_time":"ten","games":PAIR})", 12, 2},
};

class MistypedAnswers : public crosspromo_test::PreparedGame, public testing::WithParamInterface<Mistyped> {
 protected:
  // A kit whose catalogues are the case's answer.
  void startOn(const std::string& edition) {
    const fs::path root = content.path() / "cooking_games";
    fs::create_directories(root);
    for (const auto& [file, store] : {std::pair{"crosspromo_play.json", "play"}, {"list_amazon.json", "play"}}) {
      std::string text = GetParam().answer;
      if (const auto at = text.find("PAIR"); at != std::string::npos) text.replace(at, 4, shippedPair(store));
      std::ofstream(root / file) << text;
    }
    kit = std::make_unique<MakerServer>(test_support::MakerServerOptions{.content = content.path()});
    startWithKit(edition, *kit);
  }
  void TearDown() override {
    PreparedGame::TearDown();
    kit.reset();
  }
  test_support::TempFolder content{"frostella-mistyped"};
  std::unique_ptr<MakerServer> kit;
};

TEST_P(MistypedAnswers, TheStripKeepsTheVersionAndShowsGames) {
  startOn("play");
  const auto version = engine::parseJson(fileText("crosspromo_version.json"));
  ASSERT_TRUE(version) << log();
  EXPECT_EQ((*version)["version"], GetParam().version);
  EXPECT_EQ((*version)["last_update"], kNow);
  EXPECT_EQ((*version)["rotate_time"], 15);  // the setting's default wherever the answer's is not a number
  EXPECT_EQ(strip().rotateTime(), 15);
  if (GetParam().gamesStored) {
    EXPECT_EQ(engine::parseJson(fileText("crosspromo.json")).value().size(), GetParam().gamesStored);
  } else {
    EXPECT_FALSE(fs::exists(documents / "crosspromo.json"));
  }
  // Only an answer with no games at all leaves the dots where nothing is cached.
  const bool offeredNone = std::string(GetParam().name) == "version_text" || std::string(GetParam().name) == "not_an_object";
  if (offeredNone) {
    EXPECT_NE(strip().loadingDots(), nullptr);
    return;
  }
  EXPECT_EQ(strip().loadingDots(), nullptr);
  ASSERT_NE(strip().strip(), nullptr);
  EXPECT_EQ(strip().records().size(), GetParam().gamesStored ? GetParam().gamesStored : 4u);
}

TEST_P(MistypedAnswers, TheSliderKeepsTheVersionAndShowsGames) {
  startOn("amazon");
  game->wait(10500);  // past the last completeness check
  const auto version = game->context.load_save.Load("crossPromoVersion.data");
  ASSERT_TRUE(version) << log();
  EXPECT_EQ((*version)["version"], GetParam().version);
  EXPECT_EQ(game->context.load_save.Load("crossPromo.data").has_value(), GetParam().gamesStored > 0);
  EXPECT_FALSE(slider().icons().empty());
}

INSTANTIATE_TEST_SUITE_P(Kit, MistypedAnswers, testing::ValuesIn(kMistyped),
                         [](const auto& info) { return std::string(info.param.name); });

// The shipped lists are the app's own content: every entry of each one is usable, so that no
// edition's player meets a default game left out.
class ShippedLists : public crosspromo_test::PreparedGame {};

TEST_F(ShippedLists, HoldOnlyUsableGames) {
  start("play");
  for (const char* store : {"play", "amazon", "itunes", "windows"}) {
    SCOPED_TRACE(store);
    const auto strip = game->context.utils.loadTable(std::string("cross_v2/crosspromo_") + store + ".json",
                                                     engine::Folder::Resources);
    const auto slider = game->context.load_save.Load(std::string("cross/crossPromo_") + store + ".data",
                                                     engine::Folder::Resources);
    for (const auto& list : {strip, slider}) {
      ASSERT_TRUE(list && list->is_array() && !list->empty());
      size_t leftOut = 0;
      EXPECT_EQ(crosspromo::usableGames(*list, &leftOut).size(), list->size());
      EXPECT_EQ(leftOut, 0u);
    }
  }
}

}  // namespace
