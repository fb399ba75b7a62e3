// A catalogue of fifty games whose icons and banners are whole one-colour 2048 x 2048 PNGs of
// some 20 KB each: every one passes the general picture bound, and each is shown at about a
// hundred points. Each is kept at no more than twice the pixels of its place, so the game
// stays small however many there are.
#include <sys/resource.h>

#include "crosspromo/crosspromo_fixture.h"
#include "engine/picture_file.h"
#include "support/build_paths.h"

namespace {

using test_support::MakerServer;
namespace fs = std::filesystem;

constexpr int kGames = 50;
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer shadows every byte and keeps freed blocks in quarantine: twice the bound.
constexpr long kPeakMemoryKb = 800 * 1024;
#else
constexpr long kPeakMemoryKb = 400 * 1024;
#endif

long peakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class LargePictures : public crosspromo_test::PreparedGame {
 protected:
  LargePictures() {
    fs::copy(FROSTELLA_MAKER_SERVER_CONTENT, contentFolder.path(), fs::copy_options::recursive);
    for (const char* name : {"crosspromo_play.json", "list_amazon.json"}) {
      const fs::path file = contentFolder.path() / "cooking_games" / name;
      engine::Json catalogue = engine::readJsonFile(file).value_or(engine::Json());
      const engine::Json first = catalogue["games"][0];
      catalogue["version"] = 99;
      catalogue["games"] = engine::Json::array();
      for (int i = 0; i < kGames; ++i) {
        engine::Json game = first;
        const std::string id = "big" + std::to_string(i);
        game["app_id"] = id;
        game["app_name"] = "Big " + std::to_string(i);
        game["url_store"] = "www.amazon.com/gp/mas/dl/android?p=app.frostella." + id;
        for (const char* key : {"url_icon", "url_icon_hd", "url_icon_xhd"}) {
          game[key] = std::string(app::kCatalogueWebHost) + "cooking_games/icons/" + id + ".png";
        }
        catalogue["games"].push_back(game);
      }
      std::ofstream(file) << engine::toJson(catalogue);
    }
    kit = std::make_unique<MakerServer>(test_support::MakerServerOptions{.content = contentFolder.path()});
    for (const char* path : {"cooking_games/new_icons/*", "cooking_games/crosspromo/*"}) {
      kit->setFault(path, "body=png_bomb&width=2048&height=2048");
    }
  }
  void TearDown() override {
    PreparedGame::TearDown();
    kit.reset();
  }
  // The texture is no larger than twice the pixels of the image's place.
  void expectFitted(const engine::Image& image) {
    ASSERT_TRUE(image.texture());
    const float scale = game->engine->graphics().contentScale();
    EXPECT_LE(image.texture()->width(), std::ceil(2 * image.width() * scale));
    EXPECT_LE(image.texture()->height(), std::ceil(2 * image.height() * scale));
  }

  test_support::TempFolder contentFolder{"frostella-large-pictures"};
  std::unique_ptr<MakerServer> kit;
};

TEST_F(LargePictures, TheSliderKeepsEachIconAtTheSizeOfItsPlace) {
  startWithKit("amazon", *kit);
  game->wait(10500);
  ASSERT_EQ(slider().icons().size(), static_cast<size_t>(kGames));
  for (const auto& icon : slider().icons()) {
    SCOPED_TRACE(icon.app_name);
    expectFitted(*icon.image);
  }
  EXPECT_LT(peakMemoryKb(), kPeakMemoryKb);
}

TEST_F(LargePictures, TheStripKeepsItsBannerAtTheSizeOfItsPlace) {
  startWithKit("play", *kit);
  // The strip fetches its banners one at a time and shows the first it has; a downloaded one
  // shows from the frame after its decode.
  std::shared_ptr<engine::Image> banner;
  for (int step = 0; step < 40 && !banner; ++step) {
    game->wait(250);
    const crosspromo::BannerRecord* shown = strip().shownRecord();
    if (!shown || shown->image_dir != engine::Folder::Documents || !strip().strip()) continue;
    const auto item = strip().strip()->items.find("banner");
    if (item == strip().strip()->items.end()) continue;
    auto image = std::dynamic_pointer_cast<engine::Image>(item->second.object);
    if (image && image->texture()) banner = image;
  }
  ASSERT_TRUE(banner) << "no downloaded banner was shown";
  SCOPED_TRACE(strip().shownRecord()->app_id);
  expectFitted(*banner);
  EXPECT_LT(peakMemoryKb(), kPeakMemoryKb);
}

}  // namespace
