#include "engine/texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Premultiplied "over": what every picture and offscreen target is drawn with.
SDL_BlendMode premultipliedOver() {
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

void premultiply(SDL_Surface* rgba) {
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    auto* row = static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      uint8_t* p = row + x * 4;  // ABGR8888 is R, G, B, A in memory on little endian
      const unsigned a = p[3];
      p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
      p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
      p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
    }
  }
  SDL_UnlockSurface(rgba);
}

}  // namespace

Texture::Texture(SDL_Texture* texture, int width, int height)
    : texture_(texture), width_(width), height_(height) {}

Texture::~Texture() {
  if (texture_) SDL_DestroyTexture(texture_);
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
  if (!surface) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!rgba) return nullptr;
  premultiply(rgba);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, rgba);
  const int w = rgba->w, h = rgba->h;
  SDL_FreeSurface(rgba);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, premultipliedOver());
  return std::shared_ptr<Texture>(new Texture(texture, w, h));
}

std::shared_ptr<Texture> Texture::makeTarget(SDL_Renderer* renderer, int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_TEXTUREACCESS_TARGET, width, height);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, premultipliedOver());
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, texture);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  SDL_SetRenderTarget(renderer, previous);
  return std::shared_ptr<Texture>(new Texture(texture, width, height));
}

Mask::Mask(TexturePtr alphaTexture, int width, int height, std::vector<uint8_t> levels,
           float pixelsPerPoint)
    : texture_(std::move(alphaTexture)),
      width_(width),
      height_(height),
      levels_(std::move(levels)),
      pixelsPerPoint_(pixelsPerPoint) {}

uint8_t Mask::levelAt(float xFromCentre, float yFromCentre) const {
  const float px = (xFromCentre + width() / 2) * pixelsPerPoint_;
  const float py = (yFromCentre + height() / 2) * pixelsPerPoint_;
  if (px < 0 || py < 0 || px >= width_ || py >= height_) return 0;
  return levels_[static_cast<size_t>(py) * width_ + static_cast<size_t>(px)];
}

}  // namespace engine
