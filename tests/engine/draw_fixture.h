// What the drawing tests share: a headless engine over a fresh temporary folder tree, small
// pictures written into its resource folder, and pixel probes in canvas points.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "engine/engine.h"
#include "engine/shapes.h"

namespace engine_test {

namespace fs = std::filesystem;

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

inline void PrintTo(const Rgba& c, std::ostream* out) {
  *out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};
inline constexpr Rgba kBlack{0, 0, 0, 255};
inline constexpr Rgba kClear{0, 0, 0, 0};

// Writes a PNG of `width` x `height` whose pixel (x, y) is `colourAt(x, y)`, colours straight
// (not premultiplied), as a picture editor would save it.
inline void writePng(const fs::path& file, int width, int height,
                     const std::function<Rgba(int, int)>& colourAt) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
  ASSERT_NE(surface, nullptr);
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
  fs::create_directories(file.parent_path());
  const int saved = IMG_SavePNG(surface, file.c_str());
  SDL_FreeSurface(surface);
  ASSERT_EQ(saved, 0) << IMG_GetError();
}

inline void writeSolidPng(const fs::path& file, int width, int height, Rgba colour) {
  writePng(file, width, height, [colour](int, int) { return colour; });
}

// Reads pixel (x, y) of a surface in ABGR8888 (R, G, B, A in memory).
inline Rgba surfacePixel(const SDL_Surface* surface, int x, int y) {
  const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}
inline Rgba surfacePixel(const engine::SurfacePtr& surface, int x, int y) { return surfacePixel(surface.get(), x, y); }

// A headless engine per test over its own folders; fixture pictures go to resources().
class DrawTest : public ::testing::Test {
 protected:
  DrawTest() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static std::atomic<int> counter{0};
    root_ = fs::temp_directory_path() /
            ("frostella-draw-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    for (const char* folder : {"documents", "temporary", "resources"}) {
      fs::create_directories(root_ / folder);
    }
  }
  ~DrawTest() override {
    engine_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path resources() const { return root_ / "resources"; }
  fs::path documents() const { return root_ / "documents"; }

  // Starts the engine for a screen of the given device pixels (the canvas is 320 x 480).
  engine::Engine& start(int screenWidth = 320, int screenHeight = 480) {
    engine::EngineOptions options;
    options.headless = true;
    options.screenWidth = screenWidth;
    options.screenHeight = screenHeight;
    options.folders = {root_ / "documents", root_ / "temporary", root_ / "resources"};
    options.startEpochMs = 1766498400000;
    options.seed = 7;
    options.platformOut = &platformOut_;
    engine_ = std::make_unique<engine::Engine>(std::move(options));
    if (!engine_->canDraw()) ADD_FAILURE() << "no renderer: " << SDL_GetError();
    return *engine_;
  }

  engine::Engine& engine() { return *engine_; }
  engine::Group& stage() { return engine_->stage(); }
  engine::Graphics& graphics() { return engine_->graphics(); }

  // The screen pixel under a canvas point.
  Rgba pixel(float x, float y) {
    const auto p = engine_->pixelAt({x, y});
    return {static_cast<uint8_t>(p.r), static_cast<uint8_t>(p.g), static_cast<uint8_t>(p.b),
            static_cast<uint8_t>(p.a)};
  }

  // A rectangle of one colour centred at (x, y).
  std::shared_ptr<engine::Rect> addRect(engine::Group& parent, float x, float y, float w, float h,
                                        engine::Color colour) {
    auto rect = parent.add<engine::Rect>(w, h);
    rect->x = x;
    rect->y = y;
    rect->fill = colour;
    return rect;
  }

  // Taps a canvas point: a touch that begins and ends there, delivered by one frame.
  void tap(float x, float y) {
    engine_->queueTouch(engine::TouchPhase::Began, {x, y});
    engine_->queueTouch(engine::TouchPhase::Ended, {x, y});
    engine_->frame();
  }

  std::ostringstream platformOut_;

 private:
  fs::path root_;
  std::unique_ptr<engine::Engine> engine_;
};

// Channel comparison with a tolerance for rounding in blending and filtering.
MATCHER_P2(NearColour, expected, tolerance, "") {
  const auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
  const bool ok = close(arg.r, expected.r) && close(arg.g, expected.g) &&
                  close(arg.b, expected.b) && close(arg.a, expected.a);
  return ok;
}

inline auto isColour(Rgba expected, int tolerance = 3) { return NearColour(expected, tolerance); }

}  // namespace engine_test
