// The house banner with its frame over the "itunes" menu, at the top and at the bottom of two
// phones, and the debug panel opened by its key: read back by pixel and saved as pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "ads_fixture.h"
#include "lib_ads/bridges/scripted_provider.h"
#include "support/build_paths.h"
#include "support/game_fixture.h"

namespace {

using ads_test::documentWith;
using ads_test::entry;
using engine::Json;

struct Phone {
  const char* name;
  int width;
  int height;
};

void PrintTo(const Phone& phone, std::ostream* out) { *out << phone.width << "x" << phone.height; }

// The game's menu with a manager of test-double providers whose banner loads never answer, so
// that the house banner stays up.
class HouseOverMenu {
 public:
  HouseOverMenu(const Phone& phone, const std::string& yAlign, bool debug = false)
      : game({.width = phone.width, .height = phone.height}, {"itunes", debug, {"parental_gate=false"}}) {
    lib_ads::ManagerBridges bridges;
    for (const std::string& key : lib_ads::knownProviderKeys()) {
      bridges.providerFactories[lib_ads::moduleNameOf(key)] = [this, key] {
        return std::make_unique<lib_ads::ScriptedProvider>(game.engine->events(), key);
      };
    }
    auto download = std::make_unique<ads_test::HandDownloader>();
    downloader = download.get();
    bridges.downloader = std::move(download);
    auto made = std::make_unique<lib_ads::LibAdsV2>(game.context, std::move(bridges));
    manager = made.get();
    game.context.lib_ads = std::move(made);
    game.context.persistence.saveTable(
        documentWith("itunes", Json::array({entry("admob", "banner", 1, {{"yAlign", yAlign}})})), "lib_ads_settings.json");
    game.context.persistence.saveTable({{"last_update", game.context.now()}}, "lib_ads_data.json");
    manager->set_zobrik_banner_disabled(false);
    manager->load();
    game.wait(lib_ads::LibAdsV2::kAutoStartDelayMs + 100);
    downloader->failTransfer();  // the built-in data, held
    game.wait(50);
  }

  void save(const std::string& name) {
    const std::filesystem::path folder = FROSTELLA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(game.engine->saveScreen(folder / name));
  }

  test_support::RunningGame game;
  lib_ads::LibAdsV2* manager = nullptr;
  ads_test::HandDownloader* downloader = nullptr;
};

class HousePictures : public testing::TestWithParam<Phone> {
 protected:
  std::string size() const { return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height); }
};

TEST_P(HousePictures, TheHouseBannerOnItsFrameAtBothEdges) {
  for (const std::string edge : {"top", "bottom"}) {
    SCOPED_TRACE(edge);
    HouseOverMenu run(GetParam(), edge);
    ASSERT_NE(run.manager->houseBanner().image(), nullptr);
    run.save("house-banner-" + edge + "-" + size() + ".png");
    const app::VisibleArea& area = run.game.context.metrics.visible;
    const engine::Bounds box = run.manager->houseBanner().image()->contentBounds();
    if (edge == "top") {
      EXPECT_FLOAT_EQ(box.yMin, static_cast<float>(area.top));
    } else {
      EXPECT_FLOAT_EQ(box.yMax, static_cast<float>(area.bottom()));
    }
    // The banner's sky band differs from the menu beneath it, and it is drawn on the screen.
    const float middle = (box.yMin + box.yMax) / 2;
    const engine::Engine::Pixel inside = run.game.engine->pixelAt({160, middle});
    EXPECT_EQ(inside.a, 255);
    run.manager->hide_banner();
    run.game.wait(20);
    const engine::Engine::Pixel after = run.game.engine->pixelAt({160, middle});
    EXPECT_TRUE(after.r != inside.r || after.g != inside.g || after.b != inside.b) << "hidden, the menu shows again";
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, HousePictures,
                         testing::Values(Phone{"640x960", 640, 960}, Phone{"1080x2340", 1080, 2340}),
                         [](const testing::TestParamInfo<Phone>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(DebugPanelPicture, TheKeyOpensThePanelOverTheMenu) {
  HouseOverMenu run({"640x960", 640, 960}, "bottom", true);
  run.game.engine->queueKey("d", "down");
  run.game.engine->queueKey("d", "up");
  run.game.wait(50);
  run.save("ads-debug-panel-640x960.png");
  // The first button sits inside the visible area: its light face at the top.
  const engine::Engine::Pixel face = run.game.engine->pixelAt({120, 12});
  EXPECT_GT(face.r, 200);
}

}  // namespace
