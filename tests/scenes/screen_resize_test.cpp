// A screen that changes size while the game runs (the browser's window resized or rotated):
// the menu is laid out as a fresh start at the new size would lay it; the workshop keeps the
// child's work and its layout until the game leaves it.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "support/game_fixture.h"

namespace {

using test_support::DeviceProfile;
using test_support::RunningGame;

struct Size {
  const char* name;
  int width;
  int height;
};

void PrintTo(const Size& size, std::ostream* out) { *out << size.name; }

// The browser's window in device pixels at a device pixel ratio of 3 (phones) or 2 (tablet).
const Size kSizes[] = {
    {"portrait phone", 1170, 2532},
    {"landscape phone", 2532, 1170},
    {"tablet", 1536, 2048},
};

void reportResize(RunningGame& game, int width, int height) {
  game.engine->events().post(engine::Engine::kScreenResizeEvent, engine::Json{{"width", width}, {"height", height}});
}

void expectSameMetrics(const app::ScreenMetrics& got, const app::ScreenMetrics& fresh) {
  EXPECT_DOUBLE_EQ(got.scale, fresh.scale);
  EXPECT_EQ(got.physicalW, fresh.physicalW);
  EXPECT_EQ(got.physicalH, fresh.physicalH);
  EXPECT_EQ(got.suffix, fresh.suffix);
  EXPECT_DOUBLE_EQ(got.sizeMultiply, fresh.sizeMultiply);
  EXPECT_DOUBLE_EQ(got.visible.left, fresh.visible.left);
  EXPECT_DOUBLE_EQ(got.visible.top, fresh.visible.top);
  EXPECT_DOUBLE_EQ(got.visible.deviceWidth, fresh.visible.deviceWidth);
  EXPECT_DOUBLE_EQ(got.visible.deviceHeight, fresh.visible.deviceHeight);
  for (const double y : {0.0, 20.0, 455.0, 480.0}) {
    EXPECT_DOUBLE_EQ(got.calcY(y), fresh.calcY(y)) << "calcY(" << y << ")";
    EXPECT_DOUBLE_EQ(got.calcYBottom(y), fresh.calcYBottom(y)) << "calcYBottom(" << y << ")";
  }
}

// Where an object lies on the canvas: its bounds.
std::vector<float> boundsOf(const engine::DisplayObject& object) {
  const engine::Bounds b = object.contentBounds();
  return {b.xMin, b.yMin, b.xMax, b.yMax};
}

std::vector<std::vector<float>> barsOf(const RunningGame& game) {
  std::vector<std::vector<float>> bars;
  for (const auto& bar : game.context.lib_overlay->bars()) bars.push_back(boundsOf(*bar));
  return bars;
}

// The menu as laid out: each child of its view by its place on the canvas.
std::vector<std::vector<float>> menuLayout(RunningGame& game) {
  std::vector<std::vector<float>> layout;
  for (const auto& child : game.engine->scenes().find("menu")->view().children()) layout.push_back(boundsOf(*child));
  return layout;
}

void expectSameLayout(const std::vector<std::vector<float>>& got, const std::vector<std::vector<float>>& fresh) {
  ASSERT_EQ(got.size(), fresh.size());
  for (size_t i = 0; i < got.size(); ++i) {
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[i][k], fresh[i][k], 0.5) << "child " << i << " edge " << k;
  }
}

class ScreenResize : public ::testing::TestWithParam<Size> {};

TEST_P(ScreenResize, LaysTheMenuOutAsAFreshStartAtThatSize) {
  const Size size = GetParam();
  DeviceProfile device;
  device.width = size.width;
  device.height = size.height;
  RunningGame fresh(device);
  RunningGame resized;  // started at 640 x 960
  reportResize(resized, size.width, size.height);
  resized.engine->frame();
  resized.engine->frame();

  const engine::Letterbox& box = resized.engine->letterbox();
  EXPECT_EQ(box.screenWidth, size.width);
  EXPECT_EQ(box.screenHeight, size.height);
  EXPECT_DOUBLE_EQ(box.scale, fresh.engine->letterbox().scale);
  EXPECT_DOUBLE_EQ(box.offsetX, fresh.engine->letterbox().offsetX);
  EXPECT_DOUBLE_EQ(box.offsetY, fresh.engine->letterbox().offsetY);
  expectSameMetrics(resized.context.metrics, fresh.context.metrics);
  EXPECT_EQ(barsOf(resized), barsOf(fresh));
  EXPECT_EQ(resized.engine->graphics().highDensity(), fresh.engine->graphics().highDensity());
  // The menu was made again for the new size, and its pieces lie where a fresh start puts them.
  ASSERT_EQ(resized.engine->scenes().currentName(), "menu");
  expectSameLayout(menuLayout(resized), menuLayout(fresh));
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenResize, ::testing::ValuesIn(kSizes),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

TEST(ScreenResizeInTheWorkshop, KeepsTheChildsWorkUntilTheMenuIsEntered) {
  const Size tablet = kSizes[2];
  DeviceProfile device;
  device.width = tablet.width;
  device.height = tablet.height;
  RunningGame fresh(device);
  RunningGame game;
  const app::ScreenMetrics started = game.context.metrics;
  scenes::game::Workshop& workshop = game.enterWorkshop();
  workshop.stepForward();
  game.wait(500);
  const int step = workshop.step();

  reportResize(game, tablet.width, tablet.height);
  game.wait(100);
  // Still the same workshop at the same step, laid out for the screen it was made on.
  ASSERT_EQ(game.engine->scenes().current(), &workshop);
  EXPECT_EQ(workshop.step(), step);
  EXPECT_EQ(game.engine->letterbox().screenWidth, 640);
  expectSameMetrics(game.context.metrics, started);

  game.engine->scenes().gotoScene("menu");
  game.wait(100);
  EXPECT_EQ(game.engine->letterbox().screenWidth, tablet.width);
  expectSameMetrics(game.context.metrics, fresh.context.metrics);
  EXPECT_EQ(barsOf(game), barsOf(fresh));
  expectSameLayout(menuLayout(game), menuLayout(fresh));
}

}  // namespace
