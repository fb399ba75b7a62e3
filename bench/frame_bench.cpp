// One drawn frame of a busy workshop at 720 x 1140 pixels, offscreen: a full-screen
// background, 150 turned, scaled, half-transparent pictures, and a masked snapshot redrawn
// every frame with an erasing bite in it.
//
// Each iteration waits for the GPU (here Mesa's software rasteriser) to finish the frame by
// reading one pixel back; without that only the queuing of commands would be measured.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/engine.h"
#include "engine/image.h"
#include "engine/snapshot.h"

namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 720;
constexpr int kScreenHeight = 1140;
constexpr int kSprites = 150;

struct Rgba {
  uint8_t r, g, b, a;
};

void writePng(const fs::path& file, int width, int height,
              const std::function<Rgba(int, int)>& colourAt) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!surface) return;
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < width; ++x) {
      const Rgba c = colourAt(x, y);
      uint8_t* p = row + x * 4;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  IMG_SavePNG(surface, file.c_str());
  SDL_FreeSurface(surface);
}

// A round blob of `size` pixels with a soft edge, in one colour.
void writeBlob(const fs::path& file, int size, Rgba colour) {
  writePng(file, size, size, [size, colour](int x, int y) {
    const float r = size / 2.0f;
    const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
    const float edge = std::clamp(r - d, 0.0f, 1.0f);
    return Rgba{colour.r, colour.g, colour.b, static_cast<uint8_t>(colour.a * edge)};
  });
}

// The pictures of the scene, made fresh in a temporary folder.
void writePictures(const fs::path& folder) {
  fs::create_directories(folder);
  writePng(folder / "background-hd.png", kScreenWidth, kScreenHeight, [](int x, int y) {
    return Rgba{static_cast<uint8_t>(120 + x % 100), static_cast<uint8_t>(180 + y % 60), 230, 255};
  });
  writeBlob(folder / "item-hd.png", 128, {250, 150, 190, 255});
  writeBlob(folder / "scoop-hd.png", 320, {255, 240, 200, 255});
  writeBlob(folder / "drop-hd.png", 48, {120, 60, 40, 255});
  writeBlob(folder / "bite-hd.png", 80, {0, 0, 0, 255});
  writeBlob(folder / "scoop-mask.png", 320, {255, 255, 255, 255});
}

class FrameScene {
 public:
  FrameScene()
      : folder_(fs::temp_directory_path() / ("frostella-bench-" + std::to_string(::getpid()))) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    writePictures(folder_ / "resources");
    engine::EngineOptions options;
    options.headless = true;
    options.screenWidth = kScreenWidth;
    options.screenHeight = kScreenHeight;
    options.folders = {folder_ / "documents", folder_ / "temporary", folder_ / "resources"};
    options.seed = 1;
    engine_ = std::make_unique<engine::Engine>(std::move(options));
    build();
  }
  ~FrameScene() {
    engine_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  bool ready() const { return engine_->canDraw(); }

  // Draws the frame and waits until every pixel of it is done.
  void drawFrame() {
    scoop_->invalidate();
    engine_->render();
    SDL_Renderer* renderer = engine_->graphics().renderer();
    SDL_RenderFlush(renderer);
    Uint8 pixel[4];
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, pixel, sizeof pixel);
    benchmark::DoNotOptimize(pixel);
  }

 private:
  void build() {
    engine::Graphics& graphics = engine_->graphics();
    engine::Group& stage = engine_->stage();
    const engine::Letterbox& box = engine_->letterbox();
    auto background = graphics.newImage(&stage, "background.png", box.visibleWidth(), box.visibleHeight());
    background->x = 160;
    background->y = 240;

    std::mt19937 random(42);
    std::uniform_real_distribution<float> across(0, 320), down(-10, 490), turn(0, 360),
        size(0.4f, 1.1f), opacity(0.4f, 0.9f);
    for (int i = 0; i < kSprites; ++i) {
      auto item = graphics.newImage(&stage, "item.png", 56, 56);
      item->x = across(random);
      item->y = down(random);
      item->rotation = turn(random);
      item->xScale = size(random) * (i % 2 ? -1 : 1);
      item->yScale = size(random);
      item->alpha = opacity(random);
    }

    scoop_ = stage.add<engine::Snapshot>(graphics, 170, 170);
    scoop_->x = 160;
    scoop_->y = 260;
    graphics.newImage(&scoop_->group(), "scoop.png", 160, 160);
    for (int i = 0; i < 12; ++i) {
      auto drop = graphics.newImage(&scoop_->group(), "drop.png", 24, 24);
      drop->x = -60 + 11.0f * i;
      drop->y = std::sin(i * 0.9f) * 50;
    }
    auto bite = graphics.newImage(&scoop_->group(), "bite.png", 40, 33);
    bite->x = 50;
    bite->y = -50;
    bite->blendMode = engine::BlendMode::Erase;
    scoop_->setMask(graphics.mask("scoop-mask.png"));
    scoop_->maskScaleX = scoop_->maskScaleY = 0.5f;  // an explicit "-hd" mask on a dense screen
  }

  fs::path folder_;
  std::unique_ptr<engine::Engine> engine_;
  std::shared_ptr<engine::Snapshot> scoop_;
};

void BM_BusyWorkshopFrame(benchmark::State& state) {
  FrameScene scene;
  if (!scene.ready()) {
    state.SkipWithError("no renderer");
    return;
  }
  scene.drawFrame();  // loads every picture and makes the offscreen targets
  for (auto _ : state) scene.drawFrame();
}
BENCHMARK(BM_BusyWorkshopFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
