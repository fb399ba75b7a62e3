#include "lib_ads/house/fill_pictures.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace house {

namespace {

// Leaves the given surface to the caller and frees only its converted copy. If the conversion
// fails the result has zero size, which textureOf turns into null.
Pixels pixelsOf(SDL_Surface* surface) {
  Pixels pixels;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  if (rgba == nullptr) return pixels;
  pixels.width = rgba->w;
  pixels.height = rgba->h;
  pixels.rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may be larger than width * 4, while Pixels has no
  // padding.
  for (int row = 0; row < rgba->h; ++row) {
    std::memcpy(pixels.rgba.data() + static_cast<size_t>(row) * static_cast<size_t>(rgba->w) * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(row) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return pixels;
}

uint8_t byteOf(float fraction) { return static_cast<uint8_t>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 255)); }

}  // namespace

std::filesystem::path pictureFile(const engine::Graphics& graphics, const std::filesystem::path& file) {
  if (!graphics.highDensity()) return file;
  std::filesystem::path hd = file;
  // "banner.png" becomes "banner-hd.png" in the same folder.
  hd.replace_filename(file.stem().string() + "-hd" + file.extension().string());
  // With an error code exists() does not throw; a check that fails counts as no variant, and the
  // plain file is used.
  std::error_code ignored;
  return std::filesystem::exists(hd, ignored) ? hd : file;
}

engine::PictureDecoder::Prepare effectStep(const FillEffect& effect, float width) {
  return [effect, width](engine::SurfacePtr picture) -> engine::SurfacePtr {
    Pixels pixels = pixelsOf(picture.get());
    if (pixels.width <= 0 || pixels.height <= 0) return nullptr;
    // A blur's size is in points of the object as it is drawn.
    applyFillEffect(effect, pixels, width > 0 ? pixels.width / width : 1.0);
    engine::SurfacePtr borrowed(SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgba.data(), pixels.width, pixels.height,
                                                                   32, pixels.width * 4, SDL_PIXELFORMAT_ABGR8888));
    // The pixels live in this step only: hand on a surface that owns its copy.
    return borrowed ? engine::SurfacePtr(SDL_DuplicateSurface(borrowed.get())) : nullptr;
  };
}

float effectRectMargin(const engine::Graphics& graphics, float width, float height, const FillEffect& effect) {
  const float scale = graphics.contentScale();
  return static_cast<float>(effectRectPicture(width, height, effect, scale).margin) / scale;
}

void makeEffectRect(engine::Graphics& graphics, float width, float height, engine::Color fill,
                    const FillEffect& effect, std::function<void(engine::TexturePtr)> done) {
  const float scale = graphics.contentScale();
  const EffectPicture size = effectRectPicture(width, height, effect, scale);
  const std::array<uint8_t, 4> rgba = {byteOf(fill.r), byteOf(fill.g), byteOf(fill.b), byteOf(fill.a)};
  auto make = [size, effect, scale, rgba]() -> engine::SurfacePtr {
    const int margin = size.margin;
    Pixels pixels;
    pixels.width = size.width;
    pixels.height = size.height;
    if (pixels.width <= 0 || pixels.height <= 0) return nullptr;
    pixels.rgba.assign(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4, 0);
    for (int y = margin; y < pixels.height - margin; ++y) {
      for (int x = margin; x < pixels.width - margin; ++x) {
        std::memcpy(&pixels.rgba[(static_cast<size_t>(y) * static_cast<size_t>(pixels.width) + static_cast<size_t>(x)) * 4],
                    rgba.data(), 4);
      }
    }
    applyFillEffect(effect, pixels, scale);
    engine::SurfacePtr borrowed(SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgba.data(), pixels.width, pixels.height,
                                                                   32, pixels.width * 4, SDL_PIXELFORMAT_ABGR8888));
    return borrowed ? engine::SurfacePtr(SDL_DuplicateSurface(borrowed.get())) : nullptr;
  };
  graphics.decoder().make(std::move(make), [&graphics, done = std::move(done)](engine::SurfacePtr picture,
                                                                               const std::string&) {
    done(picture ? engine::Texture::fromSurface(graphics.renderer(), picture.get()) : nullptr);
  });
}

}  // namespace house
