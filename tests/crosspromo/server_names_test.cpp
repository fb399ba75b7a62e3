// Pictures the server names after the files the app keeps: each module keeps its downloads
// apart (the slider in its folder "cross/", the strip under the prefix "v2_"), under the
// server's own names there, and every file of the app stays what it was.
#include "engine/picture_file.h"
#include "crosspromo/crosspromo_fixture.h"
#include "support/build_paths.h"

namespace {

using test_support::MakerServer;
namespace fs = std::filesystem;

// Files and folders the app keeps in its documents.
const std::vector<std::string> kOwnNames{
    "xpcache",          "gdpr_notice.json",        "adid.json",          "lab_ref.json",
    "lib_ads_data.json", "lib_ads_settings.json",  "lib_ads_banner.json", "options.data",
    "eu_policy.data",   "crosspromo.json",         "crosspromo_version.json", "crossPromo.data",
    "crossPromoVersion.data", "crossPromoRemoteVersion.data", "cross"};

// A kit whose catalogues name one picture after each of those files, and answer every one
// of those names with a picture.
class OwnNames : public crosspromo_test::PreparedGame {
 protected:
  OwnNames() { kit = std::make_unique<MakerServer>(test_support::MakerServerOptions{.content = content()}); }
  void TearDown() override {
    PreparedGame::TearDown();
    kit.reset();
  }

  fs::path content() {
    const fs::path root = contentFolder.path();
    const fs::path picture = fs::path(FROSTELLA_RESOURCE_DIR) / "cross/icon_pizza.png";
    engine::Json games = engine::Json::array();
    for (size_t i = 0; i < kOwnNames.size(); ++i) {
      const std::string id = std::string("g").append(std::to_string(i));
      games.push_back({{"app_id", id},
                       {"app_name", kOwnNames[i]},
                       {"url_store", "s?id=" + id},
                       {"url_icon", "www.frostella.app/cooking_games/icons/" + kOwnNames[i]}});
      for (const auto& copy : {root / "cooking_games/new_icons" / kOwnNames[i],
                               root / "cooking_games/crosspromo" / ("v2_" + kOwnNames[i])}) {
        fs::create_directories(copy.parent_path());
        fs::copy_file(picture, copy);
      }
    }
    for (const char* catalogue : {"crosspromo_play.json", "list_amazon.json"}) {
      std::ofstream(root / "cooking_games" / catalogue) << engine::toJson({{"version", 3}, {"games", games}});
    }
    return root;
  }
  // Nothing of the app became one of the downloaded pictures.
  void expectOwnFilesKept() {
    for (const std::string& name : kOwnNames) {
      SCOPED_TRACE(name);
      EXPECT_FALSE(engine::isPictureFile(documents / name));
    }
    EXPECT_TRUE(!fs::exists(documents / "xpcache") || fs::is_directory(documents / "xpcache"));
  }

  test_support::TempFolder contentFolder{"frostella-own-names"};
  std::unique_ptr<MakerServer> kit;
};

TEST_F(OwnNames, TheSliderKeepsItsIconsInItsFolder) {
  startWithKit("amazon", *kit);
  game->wait(1000);
  expectOwnFilesKept();
  for (const std::string& name : kOwnNames) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(engine::isPictureFile(documents / "cross" / name));
  }
  EXPECT_EQ(slider().icons().size(), kOwnNames.size());
}

TEST_F(OwnNames, TheStripKeepsItsBannersUnderItsPrefix) {
  startWithKit("play", *kit);
  game->wait(1000.0 * static_cast<double>(kOwnNames.size() + 1));
  expectOwnFilesKept();
  for (const std::string& name : kOwnNames) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(engine::isPictureFile(documents / ("v2_" + name)));
  }
  EXPECT_EQ(strip().records().size(), kOwnNames.size());
}

}  // namespace
