// The slider's folder of downloaded icons after catalogues replace one another: a hostile
// catalogue of many large icons leaves nothing once a friendly one is stored, and no
// catalogue fills the folder past its bound.
#include <SDL.h>
#include <SDL_image.h>

#include <list>
#include <random>

#include "crosspromo/crosspromo_fixture.h"
#include "crosspromo/picture_folder.h"
#include "engine/picture_decoder.h"
#include "support/build_paths.h"

namespace {

using test_support::MakerServer;
namespace fs = std::filesystem;

class IconFolder : public crosspromo_test::PreparedGame {
 protected:
  // The kit's content with the amazon catalogue replaced by `count` games of icons named
  // "<prefix>N.png", each a noisy picture of `side` x `side` pixels.
  fs::path contentWith(const std::string& prefix, int count, int side) {
    const fs::path root = folders.emplace_back("frostella-icon-folder").path();
    fs::copy(FROSTELLA_MAKER_SERVER_CONTENT, root, fs::copy_options::recursive);
    const fs::path file = root / "cooking_games" / "list_amazon.json";
    engine::Json catalogue = engine::readJsonFile(file).value_or(engine::Json());
    const engine::Json first = catalogue["games"][0];
    catalogue["version"] = 50 + count;
    catalogue["games"] = engine::Json::array();
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
      const std::string id = prefix + std::to_string(i);
      engine::Json game = first;
      game["app_id"] = id;
      game["url_store"] = "www.amazon.com/gp/mas/dl/android?p=app.frostella." + id;
      for (const char* key : {"url_icon", "url_icon_hd", "url_icon_xhd"}) {
        game[key] = std::string(app::kCatalogueWebHost) + "cooking_games/icons/" + id + ".png";
      }
      catalogue["games"].push_back(game);
      engine::SurfacePtr noise(SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ABGR8888));
      auto* pixels = static_cast<uint32_t*>(noise->pixels);
      for (int p = 0; p < side * side; ++p) pixels[p] = random() | 0xff000000u;
      IMG_SavePNG(noise.get(), (root / "cooking_games" / "new_icons" / (id + ".png")).c_str());
    }
    std::ofstream(file) << engine::toJson(catalogue);
    return root;
  }
  std::vector<std::string> icons() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(documents.path() / "cross")) {
      if (!entry.path().filename().string().starts_with('.')) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  void runWith(const fs::path& content) {
    MakerServer kit({.content = content});
    startWithKit("amazon", kit);
    game->wait(3000);
    game.reset();
  }
  std::list<test_support::TempFolder> folders;
};

TEST_F(IconFolder, APictureNoStoredCatalogueNamesIsRemoved) {
  runWith(contentWith("hostile", 20, 64));
  ASSERT_EQ(icons().size(), 20u);
  // A friendly catalogue of three replaces it (the stored one gone, as after its refresh).
  fs::remove(documents.path() / crosspromo::CrossPromo::kListFile);
  runWith(contentWith("friendly", 3, 64));
  EXPECT_EQ(icons(), (std::vector<std::string>{"friendly0.png", "friendly1.png", "friendly2.png"}));
}

TEST_F(IconFolder, NoCatalogueFillsTheFolderPastItsBound) {
  // Thirty icons of some 1.4 MB each: 42 MB, far more than the folder may hold.
  runWith(contentWith("large", 30, 600));
  EXPECT_LE(crosspromo::pictureFolderBytes(documents.path() / "cross"), crosspromo::kMaxPictureFolderBytes);
  EXPECT_FALSE(icons().empty());
}

}  // namespace
