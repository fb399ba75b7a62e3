#include "engine/draw_context.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/graphics.h"

namespace engine {

namespace {

SDL_BlendMode compose(SDL_BlendFactor src, SDL_BlendFactor dst, SDL_BlendFactor srcAlpha,
                      SDL_BlendFactor dstAlpha) {
  return SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, srcAlpha, dstAlpha,
                                    SDL_BLENDOPERATION_ADD);
}

// Every colour reaching the renderer is premultiplied, so each mode is written for that.
SDL_BlendMode sdlBlend(BlendMode mode) {
  switch (mode) {
    case BlendMode::Add:
      return compose(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ZERO,
                     SDL_BLENDFACTOR_ONE);
    case BlendMode::Multiply:
      return compose(SDL_BLENDFACTOR_DST_COLOR, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                     SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA);
    case BlendMode::Screen:
      return compose(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR,
                     SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA);
    case BlendMode::Erase:
      return compose(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                     SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA);
    case BlendMode::Normal:
      break;
  }
  return compose(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDFACTOR_ONE,
                 SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA);
}

SDL_Color premultipliedColor(Color tint, float alpha) {
  const float a = std::clamp(tint.a * alpha, 0.0f, 1.0f);
  auto channel = [a](float c) {
    return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * a * 255.0f));
  };
  return {channel(tint.r), channel(tint.g), channel(tint.b),
          static_cast<Uint8>(std::lround(a * 255.0f))};
}

SDL_Vertex vertex(Point p, SDL_Color color, float u, float v) {
  return SDL_Vertex{SDL_FPoint{p.x, p.y}, color, SDL_FPoint{u, v}};
}

}  // namespace

DrawContext::DrawContext(Graphics& graphics)
    : graphics_(graphics), renderer_(graphics.renderer()) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  targets_.push_back({nullptr, w, h});
}

void DrawContext::beginFrame() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  targets_.assign(1, Target{nullptr, w, h});
  scratchInUse_ = 0;
  SDL_SetRenderTarget(renderer_, nullptr);
}

float DrawContext::contentScale() const { return graphics_.contentScale(); }

void DrawContext::setBlend(SDL_Texture* texture, BlendMode mode) {
  const SDL_BlendMode blend = sdlBlend(mode);
  if (texture) {
    SDL_SetTextureBlendMode(texture, blend);
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, blend);
  }
}

void DrawContext::drawTexture(const Texture& texture, const Bounds& src, const Bounds& box,
                              const Affine& toTarget, Color tint, float alpha, BlendMode mode) {
  const SDL_Color color = premultipliedColor(tint, alpha);
  if (color.a == 0 && mode != BlendMode::Add) return;
  const float tw = static_cast<float>(texture.width());
  const float th = static_cast<float>(texture.height());
  const float u0 = src.xMin / tw, v0 = src.yMin / th, u1 = src.xMax / tw, v1 = src.yMax / th;
  const SDL_Vertex vertices[4] = {
      vertex(toTarget.apply({box.xMin, box.yMin}), color, u0, v0),
      vertex(toTarget.apply({box.xMax, box.yMin}), color, u1, v0),
      vertex(toTarget.apply({box.xMax, box.yMax}), color, u1, v1),
      vertex(toTarget.apply({box.xMin, box.yMax}), color, u0, v1),
  };
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  setBlend(texture.sdl(), mode);
  SDL_RenderGeometry(renderer_, texture.sdl(), vertices, 4, kQuad, 6);
}

void DrawContext::drawTexture(const Texture& texture, const Bounds& box, const Affine& toTarget,
                              Color tint, float alpha, BlendMode mode) {
  const Bounds whole{0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())};
  drawTexture(texture, whole, box, toTarget, tint, alpha, mode);
}

void DrawContext::fillTriangles(const std::vector<Point>& points, const Affine& toTarget,
                                Color color, float alpha, BlendMode mode) {
  const SDL_Color c = premultipliedColor(color, alpha);
  if (c.a == 0 || points.size() < 3) return;
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(points.size());
  for (const Point& p : points) vertices.push_back(vertex(toTarget.apply(p), c, 0, 0));
  setBlend(nullptr, mode);
  SDL_RenderGeometry(renderer_, nullptr, vertices.data(),
                     static_cast<int>(vertices.size() / 3 * 3), nullptr, 0);
}

void DrawContext::fillRect(const Bounds& box, const Affine& toTarget, Color color, float alpha,
                           BlendMode mode) {
  fillTriangles({{box.xMin, box.yMin}, {box.xMax, box.yMin}, {box.xMax, box.yMax},
                 {box.xMin, box.yMin}, {box.xMax, box.yMax}, {box.xMin, box.yMax}},
                toTarget, color, alpha, mode);
}

void DrawContext::pushTarget(SDL_Texture* target, int width, int height) {
  targets_.push_back({target, width, height});
  SDL_SetRenderTarget(renderer_, target);
}

void DrawContext::popTarget() {
  if (targets_.size() <= 1) return;
  targets_.pop_back();
  SDL_SetRenderTarget(renderer_, targets_.back().texture);
}

SDL_Texture* DrawContext::currentTarget() const { return targets_.back().texture; }
int DrawContext::targetWidth() const { return targets_.back().width; }
int DrawContext::targetHeight() const { return targets_.back().height; }

void DrawContext::clear() {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
}

TexturePtr DrawContext::acquireScratch() {
  const int w = targetWidth(), h = targetHeight();
  if (scratchInUse_ == scratchPool_.size()) scratchPool_.push_back(nullptr);
  TexturePtr& slot = scratchPool_[scratchInUse_];
  if (!slot || slot->width() != w || slot->height() != h) slot = Texture::makeTarget(renderer_, w, h);
  ++scratchInUse_;
  return slot;
}

void DrawContext::releaseScratch() {
  if (scratchInUse_ > 0) --scratchInUse_;
}

void DrawContext::drawMaskedContent(const Texture& content, const Mask& mask,
                                    const Bounds& maskBox, const Affine& maskToTarget,
                                    BlendMode mode) {
  if (!mask.texture()) return;
  const Bounds whole{0, 0, static_cast<float>(targetWidth()), static_cast<float>(targetHeight())};
  TexturePtr masked = acquireScratch();
  pushTarget(masked->sdl(), masked->width(), masked->height());
  clear();
  drawTexture(*mask.texture(), maskBox, maskToTarget, Color{}, 1, BlendMode::Normal);
  // Keep the content where the mask's alpha is: source times destination alpha.
  const SDL_BlendMode keepInside = compose(SDL_BLENDFACTOR_DST_ALPHA, SDL_BLENDFACTOR_ZERO,
                                           SDL_BLENDFACTOR_DST_ALPHA, SDL_BLENDFACTOR_ZERO);
  SDL_SetTextureBlendMode(content.sdl(), keepInside);
  const SDL_Color white{255, 255, 255, 255};
  const SDL_Vertex quad[4] = {vertex({0, 0}, white, 0, 0), vertex({whole.xMax, 0}, white, 1, 0),
                              vertex({whole.xMax, whole.yMax}, white, 1, 1),
                              vertex({0, whole.yMax}, white, 0, 1)};
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, content.sdl(), quad, 4, kQuad, 6);
  popTarget();
  drawTexture(*masked, whole, Affine{}, Color{}, 1, mode);
  releaseScratch();
}

}  // namespace engine
