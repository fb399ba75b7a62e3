// Catalogues and house creatives whose picture addresses name servers the run was not pointed
// at: another port of this machine, or the kit itself behind a user part. The game connects to
// none of them (a listener there sees no connection) and says which host it refused.
#include "crosspromo/crosspromo_fixture.h"
#include "engine/picture_file.h"
#include "lib_ads/house/house_ads.h"
#include "support/build_paths.h"
#include "support/quiet_listener.h"

namespace {

using test_support::MakerServer;
using test_support::QuietListener;
namespace fs = std::filesystem;

class OtherServers : public crosspromo_test::PreparedGame {
 protected:
  OtherServers() {
    fs::copy(FROSTELLA_MAKER_SERVER_CONTENT, contentFolder.path(), fs::copy_options::recursive);
    kit = std::make_unique<MakerServer>(test_support::MakerServerOptions{.content = contentFolder.path()});
    kitServer = "127.0.0.1:" + std::to_string(kit->httpsPort());
    // Both catalogues: the first game's pictures on another server, the second's on the kit
    // behind a user part; the rest as the kit has them.
    for (const char* name : {"crosspromo_play.json", "list_amazon.json"}) {
      const fs::path file = contentFolder.path() / "cooking_games" / name;
      engine::Json catalogue = engine::readJsonFile(file).value_or(engine::Json());
      catalogue["version"] = 99;
      for (const char* key : {"url_icon", "url_icon_hd", "url_icon_xhd"}) {
        catalogue["games"][0][key] = other.hostPort() + "/cooking_games/icons/x.png";
        catalogue["games"][1][key] = "user:pw@" + kitServer + "/cooking_games/icons/y.png";
      }
      std::ofstream(file) << engine::toJson(catalogue);
    }
  }
  void TearDown() override {
    PreparedGame::TearDown();
    kit.reset();
  }
  void expectRefusalsLogged() {
    EXPECT_NE(log().find("refused a connection to " + other.hostPort() + ": not a configured server"), std::string::npos)
        << log();
    EXPECT_NE(log().find("refused an address with a user part (host 127.0.0.1)"), std::string::npos) << log();
    EXPECT_EQ(other.connections(), 0);
    for (const auto& path : paths(*kit)) EXPECT_EQ(path.find("icons/y.png"), std::string::npos) << path;
  }

  test_support::TempFolder contentFolder{"frostella-other-servers"};
  QuietListener other;
  std::unique_ptr<MakerServer> kit;
  std::string kitServer;
};

TEST_F(OtherServers, TheSliderFetchesNoIconFromAnotherServer) {
  startWithKit("amazon", *kit);
  game->wait(3000);
  expectRefusalsLogged();
}

// The strip takes only the file name of a banner's address, from its own server.
TEST_F(OtherServers, TheStripFetchesNoBannerFromAnotherServer) {
  startWithKit("play", *kit);
  game->wait(5000);
  EXPECT_EQ(other.connections(), 0);
  for (const auto& path : paths(*kit)) EXPECT_EQ(path.find("icons/y.png"), std::string::npos) << path;
}

TEST_F(OtherServers, AHouseCreativeFetchesNoPictureFromAnotherServer) {
  const fs::path creatives = contentFolder.path() / "house" / "creatives.json";
  engine::Json document = engine::readJsonFile(creatives).value_or(engine::Json());
  const struct {
    std::string location;
    std::string info;
  } cases[] = {
      {"//" + other.hostPort() + "/house/images/bg_snowpaw.png",
       "refused a connection to " + other.hostPort() + ": not a configured server"},
      {"//user:pw@" + kitServer + "/house/images/bg_snowpaw.png", "refused an address with a user part (host 127.0.0.1); not sent"},
  };
  startWithKit("play", *kit);
  std::vector<engine::Json> events;
  game->engine->events().addListener("interstitial_event", [&events](const engine::Json& e) { events.push_back(e); });
  house::HouseAds ads({game->context, [](const engine::Json&) {}, std::nullopt, nullptr});
  ads.init({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    document["creatives"][0]["assets"]["bg"] = c.location;
    std::ofstream(creatives) << document.dump();
    events.clear();
    ads.load_interstitial({{"pid", "3"}, {"url_params", "&creative=snowpaw"}});
    game->wait(300);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().value("success", true), false);
    EXPECT_EQ(events.back().value("info", ""), c.info) << events.back().dump();
  }
  EXPECT_EQ(other.connections(), 0);
  for (const auto& path : paths(*kit)) EXPECT_NE(path, "house/images/bg_snowpaw.png");
}

}  // namespace
