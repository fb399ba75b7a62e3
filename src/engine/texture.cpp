/*
 * Turns surfaces and blank targets into premultiplied SDL textures, and level arrays into masks. A
 * surface is converted to one pixel layout, premultiplied on the CPU and uploaded with a blend
 * mode that expects such colour; targets get the same blend mode, so both can be drawn alike. A
 * mask goes through the same upload but keeps its levels in memory, so hit tests never read the
 * texture back. A step that fails gives null, which callers must check before drawing.
 */
#include "engine/texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"

namespace engine {

namespace {

// A texture SDL would not make: says why (once for each reason; a frame asks again and again)
// and gives nothing, so that the caller draws without it.
std::shared_ptr<Texture> refused(std::string_view what) {
  const std::string reason = std::string(what) + ": " + SDL_GetError();
  warnOnce(reason, reason);
  return nullptr;
}

// Premultiplied "over": what every picture and offscreen target is drawn with.
SDL_BlendMode premultipliedOver() {
  // Result = source + destination * (1 - source alpha), for colour and alpha alike. Applying it to
  // alpha too leaves a target holding premultiplied pixels, so it can itself be drawn with this
  // mode.
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Calls fn(pixel) on each 4-byte pixel of an ABGR8888 surface (R, G, B, A in memory).
template <class Fn>
void forEachPixel(SDL_Surface* rgba, Fn fn) {
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows may be padded, so the step from one to the next is the pitch, not w * 4.
    auto* row = static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) fn(row + x * 4);
  }
  SDL_UnlockSurface(rgba);
}

void premultiply(SDL_Surface* rgba) {
  forEachPixel(rgba, [](uint8_t* p) {
    const unsigned a = p[3];
    // Adding 127 rounds to the nearest: 200 at alpha 128 gives 25727 / 255 = 100. Alpha 255 leaves
    // a colour unchanged and alpha 0 makes it 0.
    for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>((p[i] * a + 127) / 255);
  });
}

}  // namespace

void unpremultiply(SDL_Surface* rgba) {
  if (!rgba) return;
  forEachPixel(rgba, [](uint8_t* p) {
    const unsigned a = p[3];
    // Alpha 0 has no colour left to recover and would divide by zero.
    if (a == 0 || a == 255) return;
    // 100 at alpha 128 gives 25564 / 128 = 199, so a colour that began as 200 returns one off. The
    // cap catches a colour above its alpha: 130 at 128 would give 259 and wrap.
    for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(std::min(255u, (p[i] * 255u + a / 2) / a));
  });
}

void makeOpaque(SDL_Surface* rgba) {
  if (!rgba) return;
  forEachPixel(rgba, [](uint8_t* p) { p[3] = 255; });
}

Texture::Texture(SDL_Texture* texture, int width, int height, bool smooth, bool opaque)
    : texture_(texture),
      width_(width),
      height_(height),
      textureWidth_(width),
      textureHeight_(height),
      smooth_(smooth),
      opaque_(opaque),
      samplesNearest_(true) {
  SDL_QueryTexture(texture_, nullptr, nullptr, &textureWidth_, &textureHeight_);
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  // Starts from the texture's real mode, because sampleNearest() skips the SDL call when its
  // record already matches.
  if (SDL_GetTextureScaleMode(texture_, &mode) == 0) samplesNearest_ = mode == SDL_ScaleModeNearest;
}

Texture::~Texture() {
  if (texture_) SDL_DestroyTexture(texture_);
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
  if (!surface) return nullptr;
  // The conversion makes a copy, so the caller's surface stays unchanged and the caller still owns
  // it.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!rgba) return refused("cannot convert a picture for drawing");
  premultiply(rgba);
  bool opaque = true;
  forEachPixel(rgba, [&opaque](const uint8_t* p) { opaque = opaque && p[3] == 255; });
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, rgba);
  const int w = rgba->w, h = rgba->h;
  SDL_FreeSurface(rgba);
  if (!texture) return refused("cannot make a texture of " + std::to_string(w) + " x " + std::to_string(h));
  // Ordinary alpha blending would multiply the colours by alpha a second time and darken soft
  // edges.
  SDL_SetTextureBlendMode(texture, premultipliedOver());
  return std::shared_ptr<Texture>(new Texture(texture, w, h, true, opaque));
}

int Texture::targetSize(int pixels) {
  // Past the largest step the size is kept: no renderer makes textures that large anyway.
  constexpr int kLargestStep = 16384;
  int size = 16;
  // For 50 the size runs 16, 24, 32, 48, 64. A single set bit marks a power of two, which grows by
  // half; the others are three times a power of two, so dividing by 3 is exact.
  while (size < pixels && size < kLargestStep) {
    // 16, 24, 32, 48, 64, 96, ...: alternately half and a third larger.
    size = (size & (size - 1)) == 0 ? size + size / 2 : size / 3 * 4;
  }
  return std::max(size, pixels);
}

std::shared_ptr<Texture> Texture::makeTarget(SDL_Renderer* renderer, int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                           targetSize(width), targetSize(height));
  if (!texture) {
    return refused("cannot make a drawing target of " + std::to_string(targetSize(width)) + " x " +
                   std::to_string(targetSize(height)));
  }
  SDL_SetTextureBlendMode(texture, premultipliedOver());
  // A new target's contents are undefined, so it is cleared here; restoring the previous target
  // lets this run in the middle of drawing into another one.
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, texture);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  SDL_SetRenderTarget(renderer, previous);
  return std::shared_ptr<Texture>(new Texture(texture, width, height, false, false));
}

void Texture::sampleNearest(bool nearest) const {
  if (nearest == samplesNearest_) return;
  samplesNearest_ = nearest;
  SDL_SetTextureScaleMode(texture_, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

Mask::Mask(TexturePtr alphaTexture, int width, int height, std::vector<uint8_t> levels,
           float pixelsPerPoint)
    : texture_(std::move(alphaTexture)),
      width_(width),
      height_(height),
      levels_(std::move(levels)),
      pixelsPerPoint_(pixelsPerPoint) {}

std::shared_ptr<Mask> Mask::fromLevels(SDL_Renderer* renderer, int width, int height,
                                       std::vector<uint8_t> levels, float pixelsPerPoint) {
  // The exact count matters: levelAt() indexes the levels by width and height without checking
  // their length.
  if (width <= 0 || height <= 0 || levels.size() != static_cast<size_t>(width) * height) return nullptr;
  SDL_Surface* padded = SDL_CreateRGBSurfaceWithFormat(0, width + 2 * kBorder, height + 2 * kBorder,
                                                       32, SDL_PIXELFORMAT_ABGR8888);
  if (!padded) return nullptr;
  SDL_FillRect(padded, nullptr, 0);
  SDL_LockSurface(padded);
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<uint8_t*>(padded->pixels) + (y + kBorder) * padded->pitch;
    for (int x = 0; x < width; ++x) {
      uint8_t* p = row + (x + kBorder) * 4;
      // White times alpha puts the level in all four channels once fromSurface() premultiplies:
      // level 128 becomes 128, 128, 128, 128.
      p[0] = p[1] = p[2] = 255;
      p[3] = levels[static_cast<size_t>(y) * width + x];
    }
  }
  SDL_UnlockSurface(padded);
  TexturePtr texture = Texture::fromSurface(renderer, padded);
  SDL_FreeSurface(padded);
  if (!texture) return nullptr;
  return std::make_shared<Mask>(std::move(texture), width, height, std::move(levels), pixelsPerPoint);
}

uint8_t Mask::levelAt(float xFromCentre, float yFromCentre) const {
  // With 100 pixels at 2 per point the mask is 50 points wide, so x = 0 gives (0 + 25) * 2 =
  // column 50. The levels have no border, so kBorder is not added.
  const float px = (xFromCentre + width() / 2) * pixelsPerPoint_;
  const float py = (yFromCentre + height() / 2) * pixelsPerPoint_;
  // Tested before the casts, since -0.5 would truncate to column 0 and count as inside.
  if (px < 0 || py < 0 || px >= width_ || py >= height_) return 0;
  return levels_[static_cast<size_t>(py) * width_ + static_cast<size_t>(px)];
}

}  // namespace engine
