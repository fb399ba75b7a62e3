// The sandbox's test ads drawn over the menu on two phones: read back pixel by pixel, and
// saved as pictures to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "lib_ads/bridges/ads_sandbox.h"
#include "support/build_paths.h"
#include "support/game_fixture.h"

namespace lib_ads_test {
namespace {

using engine::Json;

// The size is the window in pixels; the name becomes the last part of the test's name.
struct Phone {
  const char* name;
  int width;
  int height;
};

// GoogleTest finds this by argument lookup, so it has to stay in Phone's namespace; without it a
// failure would print the raw bytes.
void PrintTo(const Phone& phone, std::ostream* out) { *out << phone.width << "x" << phone.height; }

class SandboxPictures : public testing::TestWithParam<Phone> {
 protected:
  // The members are built in the order they are declared: the sandbox uses the game's engine and
  // metrics, and the bridge refers into the sandbox, so the three must not be reordered.
  SandboxPictures()
      : game({.width = GetParam().width, .height = GetParam().height}),
        sandbox(*game.engine, game.context.metrics),
        bridge(*sandbox.sandboxBridge("admob")) {}

  void save(const std::string& what) {
    const std::filesystem::path folder = FROSTELLA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::string name = "test-ad-" + what + "-" + std::to_string(GetParam().width) + "x" +
                             std::to_string(GetParam().height) + ".png";
    EXPECT_TRUE(game.engine->saveScreen(folder / name));
  }
  engine::Engine::Pixel pixel(float x, float y) { return game.engine->pixelAt({x, y}); }
  // Allows 3 steps per channel, so small rounding in drawing does not fail the test.
  void expectColour(engine::Engine::Pixel p, int r, int g, int b) {
    EXPECT_NEAR(p.r, r, 3);
    EXPECT_NEAR(p.g, g, 3);
    EXPECT_NEAR(p.b, b, 3);
  }
  // Taken from the visible area and not from the canvas, whose edges may lie inside it on a tall
  // phone.
  double top() const { return game.context.metrics.visible.top; }
  double bottom() const { return game.context.metrics.visible.bottom(); }

  test_support::RunningGame game;
  lib_ads::bridges::AdsSandbox sandbox;
  lib_ads::bridges::SandboxBridge& bridge;
};

TEST_P(SandboxPictures, AnInterstitialCoversTheVisibleArea) {
  bridge.call("load_interstitial", Json::array({"unit", true, true, false}));
  // The sandbox answers a load after 1000 ms by default; showing earlier would find nothing
  // loaded.
  game.wait(1100);
  bridge.call("show_interstitial", Json::array());
  game.wait(50);
  save("interstitial");
  expectColour(pixel(20, 300), 56, 33, 115);                                       // its backdrop
  expectColour(pixel(20, static_cast<float>(bottom() - 2)), 56, 33, 115);        // down to the edge
  expectColour(pixel(160, static_cast<float>(top() + 17)), 255, 214, 0);           // "TEST AD" on the band
}

TEST_P(SandboxPictures, ARewardedVideoCountsDown) {
  bridge.call("load_video", Json::array({"unit", true, true, false}));
  game.wait(1100);
  bridge.call("show_video", Json::array());
  game.wait(3500);
  save("rewarded-countdown");
  // The count is rounded up: 3.5 of 10 seconds have passed, 6.5 remain, and 7 is shown.
  EXPECT_EQ(bridge.views().videoSecondsLeft(), 7);
  expectColour(pixel(120, 240), 41, 41, 56);  // inside the countdown ring
}

TEST_P(SandboxPictures, ABannerSitsAtTheTopOrTheBottom) {
  for (const char* edge : {"top", "bottom"}) {
    bridge.call("load_banner", Json::array({"unit", true, true, false, edge, "portrait"}));
    game.wait(1100);
    save(std::string("banner-") + edge);
    // The banner's middle lies 25 points in from its edge.
    const double y = std::string(edge) == "top" ? top() + 25 : bottom() - 25;
    expectColour(pixel(48, static_cast<float>(y)), 20, 20, 26);  // the label plate on the tape
    const double away = std::string(edge) == "top" ? bottom() - 25 : top() + 25;
    // The top banner is never hidden, so in the second round this also proves that a new banner
    // replaces the old one.
    EXPECT_NE(pixel(48, static_cast<float>(away)).r, 20) << "no banner at the other edge";
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, SandboxPictures,
                         testing::Values(Phone{"Standard", 640, 960}, Phone{"Tall", 1080, 2340}),
                         [](const testing::TestParamInfo<Phone>& info) { return info.param.name; });

}  // namespace
}  // namespace lib_ads_test
