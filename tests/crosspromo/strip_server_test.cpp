// The strip against the maker-server kit: the catalogue fetched and its missing banner
// downloaded, an empty answer keeping the cache, and answers that must not replace what is on
// the device (not JSON, wrong types, a picture named by a path, a picture that is not one),
// and an answer that comes after the strip was destroyed.
#include "engine/picture_file.h"
#include "crosspromo/crosspromo_fixture.h"

namespace {

using crosspromo_test::kNow;
using crosspromo_test::PreparedGame;
using crosspromo_test::resourceJson;
using test_support::MakerServer;
namespace fs = std::filesystem;

class StripServer : public PreparedGame {
 protected:
  std::vector<std::string> shownIds() {
    std::vector<std::string> ids;
    for (const auto& record : strip().records()) ids.push_back(record.app_id);
    return ids;
  }
  // The shipped catalogue on the device, fetched two days ago (so the strip asks again).
  void cacheShipped() {
    writeJson("crosspromo.json", resourceJson("cross_v2/crosspromo_play.json"));
    writeJson("crosspromo_version.json", {{"version", 7}, {"last_update", kNow - 2 * 86400}, {"rotate_time", 15}});
  }
  MakerServer kit;
};

TEST_F(StripServer, AFirstStartFetchesTheCatalogueAndTheMissingBanner) {
  startWithKit("play", kit);
  EXPECT_EQ(paths(kit), (std::vector<std::string>{"cooking_games/crosspromo.php", "cooking_games/crosspromo/v2_banner_cookie.png"}));
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"pancake", "cupcake", "pizza", "lolly", "cookie"}));
  EXPECT_EQ(strip().records().back().image_dir, engine::Folder::Documents);
  EXPECT_TRUE(engine::isPictureFile(documents / "v2_banner_cookie.png"));
  const auto version = engine::parseJson(fileText("crosspromo_version.json")).value();
  EXPECT_EQ(version["version"], 12);
  EXPECT_EQ(version["last_update"], kNow);
  EXPECT_EQ(strip().rotateTime(), 10);

  game->wait(10100);  // the server's rotation time
  EXPECT_EQ(strip().currentIndex(), 2);
}

TEST_F(StripServer, AnEmptyAnswerKeepsTheCacheAndRenewsTheVersion) {
  cacheShipped();
  const std::string cached = fileText("crosspromo.json");
  startWithKit("play", kit, "empty");
  EXPECT_EQ(fileText("crosspromo.json"), cached);
  EXPECT_EQ(engine::parseJson(fileText("crosspromo_version.json")).value()["version"], 13);
  EXPECT_EQ(shownIds().size(), 4u);
}

struct BadAnswer {
  const char* name;
  const char* variant;  // the kit's variant, or "" with a fault
  const char* fault;
  int storedVersion;  // the version the answer leaves on the device; -1: the file is unchanged
  bool stripBuilt;  // false for an answer that is not JSON: the dots go, no strip this run
};

class StripBadAnswers : public StripServer, public testing::WithParamInterface<BadAnswer> {
 protected:
  void startBad() {
    if (*GetParam().fault) kit.setFault("cooking_games/crosspromo.php", GetParam().fault);
    startWithKit("play", kit, GetParam().variant);
  }
  void expectShown(const std::vector<std::string>& ids) {
    EXPECT_EQ(strip().loadingDots(), nullptr);
    if (GetParam().stripBuilt) {
      EXPECT_EQ(shownIds(), ids);
    } else {
      EXPECT_EQ(strip().strip(), nullptr);
      EXPECT_TRUE(strip().records().empty());
    }
  }
};

TEST_P(StripBadAnswers, LeaveTheCachedCatalogueInForce) {
  cacheShipped();
  const std::string cached = fileText("crosspromo.json");
  const std::string version = fileText("crosspromo_version.json");
  startBad();
  expectShown({"pancake", "cupcake", "pizza", "lolly"});
  EXPECT_FALSE(crosspromo_test::anyFileNamed(documents.path(), "v2_banner_cookie"));
  if (GetParam().storedVersion >= 0) {
    EXPECT_EQ(engine::parseJson(fileText("crosspromo_version.json")).value()["version"], GetParam().storedVersion);
  } else {
    EXPECT_EQ(fileText("crosspromo.json"), cached);
    EXPECT_EQ(fileText("crosspromo_version.json"), version);
  }
}

TEST_P(StripBadAnswers, LeaveTheShippedCatalogueInForceOnAFirstStart) {
  startBad();
  expectShown({"pancake", "cupcake", "pizza", "lolly"});
  if (GetParam().stripBuilt) {
    EXPECT_EQ(strip().shownRecord()->image, "cross_v2/v2_banner_pancake.png");
  }
}

INSTANTIATE_TEST_SUITE_P(Kit, StripBadAnswers,
                         testing::Values(BadAnswer{"not_json", "", "body=garbage", -1, false},
                                         BadAnswer{"cut_short", "", "body=truncate", -1, true},
                                         // every field mistyped: the version reads as 0, the games as none
                                         BadAnswer{"wrong_types", "wrongtypes", "", 0, true},
                                         BadAnswer{"picture_named_by_a_path", "pathname", "", 12, true},
                                         BadAnswer{"picture_not_a_picture", "notpicture", "", 12, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A version the app could not send back as the same number is stored as 0 (the next ask is
// for the whole catalogue); the answer's games are taken all the same.
TEST_F(StripServer, AVersionOutOfRangeIsStoredAsZeroAndItsGamesTaken) {
  startWithKit("play", kit, "hugeversion");
  EXPECT_EQ(engine::parseJson(fileText("crosspromo_version.json")).value()["version"], 0);
  EXPECT_EQ(engine::parseJson(fileText("crosspromo.json")).value().size(), 5u);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"pancake", "cupcake", "pizza", "lolly", "cookie"}));
}

TEST_F(StripServer, AnEntryWithoutATextStoreAddressIsLeftOutAlone) {
  startWithKit("play", kit, "badentry");
  const auto stored = engine::parseJson(fileText("crosspromo.json")).value();
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[0]["app_id"], "cupcake");
  EXPECT_EQ(engine::parseJson(fileText("crosspromo_version.json")).value()["version"], 12);
  EXPECT_TRUE(engine::isPictureFile(documents / "v2_banner_cookie.png"));
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"cupcake", "pizza", "lolly", "cookie"}));
}

TEST_F(StripServer, AnEmptyAnswerWithoutACachedListLeavesTheDots) {
  startWithKit("play", kit, "empty");
  EXPECT_EQ(engine::parseJson(fileText("crosspromo_version.json")).value()["version"], 13);
  EXPECT_FALSE(fs::exists(documents / "crosspromo.json"));
  EXPECT_NE(strip().loadingDots(), nullptr);
  EXPECT_EQ(strip().strip(), nullptr);
}

// Why a banner was not kept is in its log line.
struct PictureFault {
  const char* name;
  const char* variant;
  const char* fault;  // on the banner's path
  const char* cause;
};

class StripPictureFaults : public StripServer, public testing::WithParamInterface<PictureFault> {};

TEST_P(StripPictureFaults, AreLoggedWithTheirCause) {
  if (*GetParam().fault) kit.setFault("cooking_games/crosspromo/v2_banner_cookie.png", GetParam().fault);
  startWithKit("play", kit, GetParam().variant);
  EXPECT_NE(log().find(std::string("picture download error: v2_banner_cookie.png: ") + GetParam().cause),
            std::string::npos)
      << log();
  EXPECT_FALSE(fs::exists(documents / "v2_banner_cookie.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Kit, StripPictureFaults,
    testing::Values(PictureFault{"status", "", "status=404", "status 404"},
                    PictureFault{"size_cap", "", "body=oversize&bytes=9000000", "the body is longer than 8388608 bytes"},
                    PictureFault{"gzip_labelled_png", "", "body=gzip_picture", "a gzip body, not a picture (content type image/png)"},
                    PictureFault{"web_page", "notpicture", "", "not a PNG or JPEG picture (content type image/png)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StripServer, AStoredVersionOutOfRangeIsAskedForAsZero) {
  for (const char* version : {"1e308", "-1e19", "18446744073709551615"}) {
    SCOPED_TRACE(version);
    writeJson("crosspromo.json", resourceJson("cross_v2/crosspromo_play.json"));
    writeText("crosspromo_version.json",
              std::string(R"({"version":)") + version + R"(,"last_update":)" + std::to_string(kNow - 2 * 86400) + "}");
    startWithKit("play", kit, "empty");
    EXPECT_EQ(kit.requests().back().value("query", ""), "store=play&app=frostella&version=0");
    game.reset();
  }
}

TEST_F(StripServer, ACatalogueOf5000GamesKeepsTheFirstOnes) {
  startWithKit("play", kit, "many5000");
  const auto stored = engine::parseJson(fileText("crosspromo.json")).value();
  ASSERT_EQ(stored.size(), crosspromo::kMaxGames);
  EXPECT_EQ(stored.back()["app_id"], std::string("m").append(std::to_string(crosspromo::kMaxGames)));
  game->wait(3000);
  // One banner a second, after the catalogue.
  EXPECT_GE(strip().records().size(), 2u);
  EXPECT_LE(paths(kit).size(), 5u);
}

TEST_F(StripServer, ACatalogueOf50000GamesIsTooLongToTake) {
  startWithKit("play", kit, "many50000");
  EXPECT_NE(log().find("data download error: the body is longer than 1048576 bytes"), std::string::npos);
  EXPECT_FALSE(fs::exists(documents / "crosspromo.json"));
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"pancake", "cupcake", "pizza", "lolly"}));
}

TEST_F(StripServer, AnAnswerAfterDestroyBuildsNothingAndFetchesNoPicture) {
  startWithKit("play", kit);
  fs::remove(documents / "crosspromo.json");
  fs::remove(documents / "v2_banner_cookie.png");
  crosspromo::LibCrosspromoV2 own(game->context);
  auto parent = game->engine->stage().add<engine::Group>();
  own.init({.parent_group = parent.get()});
  ASSERT_TRUE(own.requestRunning());
  own.destroy();
  game->wait(2500);
  EXPECT_EQ(own.strip(), nullptr);
  EXPECT_EQ(parent->numChildren(), 0u);
  EXPECT_TRUE(fs::exists(documents / "crosspromo.json"));  // the answer is still kept
  EXPECT_FALSE(fs::exists(documents / "v2_banner_cookie.png"));
}

}  // namespace
