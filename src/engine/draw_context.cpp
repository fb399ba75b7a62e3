#include "engine/draw_context.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/graphics.h"

namespace engine {

namespace {

// Scratch targets are made in steps of this many pixels, so that an object that grows a
// little from frame to frame reuses the same one.
// Unused scratch targets kept for the next masked objects.
constexpr size_t kSpareScratches = 4;

const SDL_Color kOpaqueWhite{255, 255, 255, 255};
const int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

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

// Multiplies what the target holds by the source's alpha: how a mask keeps or hides.
SDL_BlendMode keepBySourceAlpha() {
  return compose(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ZERO,
                 SDL_BLENDFACTOR_SRC_ALPHA);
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

// The size drawing coordinates refer to on the screen: the logical size when one is set
// (a window showing the device smaller than it is), else the output's pixels.
void drawingSize(SDL_Renderer* renderer, int& width, int& height) {
  SDL_RenderGetLogicalSize(renderer, &width, &height);
  if (width <= 0 || height <= 0) SDL_GetRendererOutputSize(renderer, &width, &height);
}

// The part of the convex `polygon` on the far side of the line through a and b from `inside`.
std::vector<Point> beyondEdge(const std::vector<Point>& polygon, Point a, Point b, Point inside) {
  auto side = [a, b](Point p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
  const float insideSign = side(inside) >= 0 ? 1.0f : -1.0f;
  auto beyond = [&](Point p) { return side(p) * insideSign < 0; };
  std::vector<Point> kept;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Point p = polygon[i], q = polygon[(i + 1) % polygon.size()];
    if (beyond(p)) kept.push_back(p);
    if (beyond(p) != beyond(q)) {
      const float t = side(p) / (side(p) - side(q));
      kept.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
    }
  }
  return kept;
}

// Whether `box` under `toTarget` covers `src` texel for pixel, upright and on whole pixels:
// there every pixel centre falls on a texel centre, and filtering changes nothing.
bool mapsTexelsOntoPixels(const Affine& toTarget, const Bounds& box, const Bounds& src) {
  constexpr float kTolerance = 1e-3f;
  auto near = [](float a, float b) { return std::abs(a - b) < kTolerance; };
  const bool upright = near(toTarget.b, 0) && near(toTarget.c, 0) && toTarget.a > 0 && toTarget.d > 0;
  if (!upright) return false;
  const Point p0 = toTarget.apply({box.xMin, box.yMin}), p1 = toTarget.apply({box.xMax, box.yMax});
  return near(p1.x - p0.x, src.width()) && near(p1.y - p0.y, src.height()) &&
         near(p0.x, std::round(p0.x)) && near(p0.y, std::round(p0.y));
}

}  // namespace

PixelRect PixelRect::covering(const Bounds& box) const {
  if (box.empty() || empty()) return {};
  // Clamped before rounding, so that a huge box cannot overflow an int.
  auto clampX = [this](float v) {
    return std::clamp(v, static_cast<float>(x), static_cast<float>(x + w));
  };
  auto clampY = [this](float v) {
    return std::clamp(v, static_cast<float>(y), static_cast<float>(y + h));
  };
  const int x0 = static_cast<int>(std::floor(clampX(box.xMin)));
  const int y0 = static_cast<int>(std::floor(clampY(box.yMin)));
  const int x1 = static_cast<int>(std::ceil(clampX(box.xMax)));
  const int y1 = static_cast<int>(std::ceil(clampY(box.yMax)));
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::intersection(const PixelRect& other) const {
  const int x0 = std::max(x, other.x), y0 = std::max(y, other.y);
  const int x1 = std::min(x + w, other.x + other.w), y1 = std::min(y + h, other.y + other.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

DrawContext::DrawContext(Graphics& graphics)
    : graphics_(graphics), renderer_(graphics.renderer()) {
  int w = 0, h = 0;
  drawingSize(renderer_, w, h);
  targets_.push_back({nullptr, w, h, std::nullopt});
}

DrawContext::~DrawContext() = default;

void DrawContext::beginFrame() {
  int w = 0, h = 0;
  drawingSize(renderer_, w, h);
  targets_.assign(1, Target{nullptr, w, h, std::nullopt});
  maskLayers_.clear();
  for (Scratch& scratch : scratchPool_) scratch.inUse = false;
  ownBlend_.reset();
  SDL_SetRenderTarget(renderer_, nullptr);
  applyClip();
}

float DrawContext::contentScale() const { return graphics_.contentScale(); }

void DrawContext::drawQuad(SDL_Texture* texture, const Point corners[4], const float uv[8],
                           const SDL_Color& color) {
  const SDL_Vertex vertices[4] = {
      vertex(corners[0], color, uv[0], uv[1]),
      vertex(corners[1], color, uv[2], uv[3]),
      vertex(corners[2], color, uv[4], uv[5]),
      vertex(corners[3], color, uv[6], uv[7]),
  };
  SDL_RenderGeometry(renderer_, texture, vertices, 4, kQuadIndices, 6);
}

void DrawContext::drawTexture(const Texture& texture, const Bounds& src, const Bounds& box,
                              const Affine& toTarget, Color tint, float alpha, BlendMode mode) {
  const BlendMode used = ownBlend_.value_or(mode);
  const SDL_Color color = premultipliedColor(tint, alpha);
  if (color.a == 0 && used != BlendMode::Add) return;
  // The picture may be the top-left part of a larger texture (a target).
  const float tw = static_cast<float>(texture.textureWidth());
  const float th = static_cast<float>(texture.textureHeight());
  // The renderer refuses a draw whose texture coordinates leave 0..1 (a sheet frame
  // reaching beyond its picture): such a frame shows what lies inside the picture.
  const float uMax = texture.width() / tw, vMax = texture.height() / th;
  const float u0 = std::clamp(src.xMin / tw, 0.0f, uMax), v0 = std::clamp(src.yMin / th, 0.0f, vMax);
  const float u1 = std::clamp(src.xMax / tw, 0.0f, uMax), v1 = std::clamp(src.yMax / th, 0.0f, vMax);
  const Point corners[4] = {
      toTarget.apply({box.xMin, box.yMin}), toTarget.apply({box.xMax, box.yMin}),
      toTarget.apply({box.xMax, box.yMax}), toTarget.apply({box.xMin, box.yMax})};
  const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
  chooseSampling(texture, mapsTexelsOntoPixels(toTarget, box, src));
  // An opaque picture drawn normally covers what is below: no need to read it back.
  const bool covers = used == BlendMode::Normal && texture.opaque() && color.a == 255;
  SDL_SetTextureBlendMode(texture.sdl(), covers ? SDL_BLENDMODE_NONE : sdlBlend(used));
  drawQuad(texture.sdl(), corners, uv, color);
}

void DrawContext::chooseSampling(const Texture& texture, bool texelForPixel) {
  const bool nearest = !texture.smooth() || texelForPixel;
  if (nearest == texture.samplesNearest()) return;
  // The filtering is the texture's state: draws already queued must go out with theirs.
  // Callers draw this texture next, which also rebinds it properly.
  SDL_RenderFlush(renderer_);
  texture.sampleNearest(nearest);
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
  SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(ownBlend_.value_or(mode)));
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
  int textureWidth = width, textureHeight = height;
  if (target) SDL_QueryTexture(target, nullptr, nullptr, &textureWidth, &textureHeight);
  targets_.push_back({target, width, height, std::nullopt, textureWidth > width || textureHeight > height});
  SDL_SetRenderTarget(renderer_, target);
  applyClip();
}

void DrawContext::popTarget() {
  if (targets_.size() <= 1) return;
  targets_.pop_back();
  // SDL forgets a texture target's clip when another target is chosen: set it again.
  SDL_SetRenderTarget(renderer_, targets_.back().texture);
  applyClip();
}

int DrawContext::targetWidth() const { return targets_.back().width; }
int DrawContext::targetHeight() const { return targets_.back().height; }

void DrawContext::clear() {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
}

const std::optional<PixelRect>& DrawContext::clip() const { return targets_.back().clip; }

void DrawContext::setClip(const std::optional<PixelRect>& clip) {
  targets_.back().clip = clip;
  applyClip();
}

void DrawContext::applyClip() {
  const Target& target = targets_.back();
  const std::optional<PixelRect>& clip = target.clip;
  if (!clip && target.partOfTexture) {
    // Nothing is drawn beside the picture, where smooth sampling of its edge would find it.
    const SDL_Rect picture{0, 0, target.width, target.height};
    SDL_RenderSetClipRect(renderer_, &picture);
    return;
  }
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const SDL_Rect rect{clip->x, clip->y, clip->w, clip->h};
  SDL_RenderSetClipRect(renderer_, &rect);
}

TexturePtr DrawContext::acquireScratch(int width, int height) {
  // The smallest free scratch target that is big enough.
  size_t best = scratchPool_.size();
  for (size_t i = 0; i < scratchPool_.size(); ++i) {
    const Scratch& s = scratchPool_[i];
    if (s.inUse || s.texture->width() < width || s.texture->height() < height) continue;
    if (best == scratchPool_.size() ||
        s.texture->textureWidth() * s.texture->textureHeight() <
            scratchPool_[best].texture->textureWidth() * scratchPool_[best].texture->textureHeight()) {
      best = i;
    }
  }
  if (best == scratchPool_.size()) {
    // As large as its texture: a scratch serves any area that fits.
    TexturePtr texture = Texture::makeTarget(renderer_, Texture::targetSize(width), Texture::targetSize(height));
    if (!texture) return nullptr;
    // Too many spare targets: the smallest unused one makes room for the new one.
    const auto spare = std::count_if(scratchPool_.begin(), scratchPool_.end(),
                                     [](const Scratch& s) { return !s.inUse; });
    if (static_cast<size_t>(spare) >= kSpareScratches) {
      auto smallest = std::min_element(scratchPool_.begin(), scratchPool_.end(),
                                       [](const Scratch& a, const Scratch& b) {
                                         if (a.inUse != b.inUse) return !a.inUse;
                                         return a.texture->width() * a.texture->height() <
                                                b.texture->width() * b.texture->height();
                                       });
      scratchPool_.erase(smallest);
    }
    scratchPool_.push_back({texture, false});
    best = scratchPool_.size() - 1;
  }
  scratchPool_[best].inUse = true;
  return scratchPool_[best].texture;
}

void DrawContext::releaseScratch(const TexturePtr& texture) {
  for (Scratch& s : scratchPool_) {
    if (s.texture == texture) s.inUse = false;
  }
}

std::optional<Affine> DrawContext::beginMask(const Mask& mask, const Affine& maskToTarget) {
  if (!mask.texture() || !maskToTarget.invertible()) return std::nullopt;
  const float w = mask.width(), h = mask.height();
  PixelRect visible{0, 0, targetWidth(), targetHeight()};
  if (clip()) visible = visible.intersection(*clip());
  // Nothing outside the mask picture shows, so only the pixels under it are drawn.
  const PixelRect area = visible.covering(maskToTarget.applyToBox({-w / 2, -h / 2, w / 2, h / 2}));
  if (area.empty()) return std::nullopt;
  TexturePtr scratch = acquireScratch(area.w, area.h);
  if (!scratch) return std::nullopt;
  maskLayers_.push_back({scratch, area, &mask, maskToTarget});
  pushTarget(scratch->sdl(), scratch->width(), scratch->height());
  clear();
  return Affine::translate(static_cast<float>(-area.x), static_cast<float>(-area.y));
}

void DrawContext::endMask(BlendMode mode) {
  if (maskLayers_.empty()) return;
  const MaskLayer layer = std::move(maskLayers_.back());
  maskLayers_.pop_back();
  const PixelRect& area = layer.area;
  // The scratch's top-left pixel is the area's top-left pixel on the target below.
  const Affine targetToScratch =
      Affine::translate(static_cast<float>(-area.x), static_cast<float>(-area.y));
  const Affine maskToScratch = targetToScratch * layer.maskToTarget;
  maskRegion(*layer.mask, maskToScratch, PixelRect{0, 0, area.w, area.h});
  popTarget();

  const float aw = static_cast<float>(area.w), ah = static_cast<float>(area.h);
  const float su = aw / layer.scratch->textureWidth(), sv = ah / layer.scratch->textureHeight();
  const float ax = static_cast<float>(area.x), ay = static_cast<float>(area.y);
  const Point onTarget[4] = {{ax, ay}, {ax + aw, ay}, {ax + aw, ay + ah}, {ax, ay + ah}};
  const float scratchUv[8] = {0, 0, su, 0, su, sv, 0, sv};
  chooseSampling(*layer.scratch, true);
  SDL_SetTextureBlendMode(layer.scratch->sdl(), sdlBlend(mode));
  drawQuad(layer.scratch->sdl(), onTarget, scratchUv, kOpaqueWhite);
  // Reusing the scratch later is safe: choosing it as a target again first sends what is
  // queued, this draw included.
  releaseScratch(layer.scratch);
}

void DrawContext::maskRegion(const Mask& mask, const Affine& maskToTarget, const PixelRect& region) {
  if (!mask.texture() || region.empty()) return;
  if (!maskToTarget.invertible()) {
    clear();  // a mask squashed to nothing hides everything
    return;
  }
  const float x0 = static_cast<float>(region.x), y0 = static_cast<float>(region.y);
  const float x1 = x0 + region.w, y1 = y0 + region.h;
  const std::vector<Point> area{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  const float w = mask.width(), h = mask.height();
  const Point quad[4] = {maskToTarget.apply({-w / 2, -h / 2}), maskToTarget.apply({w / 2, -h / 2}),
                         maskToTarget.apply({w / 2, h / 2}), maskToTarget.apply({-w / 2, h / 2})};
  // Outside the mask picture everything is hidden: each edge's outer side is cleared.
  const Point centre = maskToTarget.apply({0, 0});
  std::vector<SDL_Vertex> cleared;
  const SDL_Color transparent{0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const std::vector<Point> outside = beyondEdge(area, quad[i], quad[(i + 1) % 4], centre);
    for (size_t k = 1; k + 1 < outside.size(); ++k) {
      for (const Point& p : {outside[0], outside[k], outside[k + 1]}) {
        cleared.push_back(vertex(p, transparent, 0, 0));
      }
    }
  }
  if (!cleared.empty()) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, nullptr, cleared.data(), static_cast<int>(cleared.size()),
                       nullptr, 0);
  }
  // Inside, what is there is multiplied by the mask's level. The quad reaches over the
  // texture's transparent border, so that pixels on the picture's very edge are covered.
  const float e = Mask::kBorder / mask.pixelsPerPoint();
  const Point corners[4] = {
      maskToTarget.apply({-w / 2 - e, -h / 2 - e}), maskToTarget.apply({w / 2 + e, -h / 2 - e}),
      maskToTarget.apply({w / 2 + e, h / 2 + e}), maskToTarget.apply({-w / 2 - e, h / 2 + e})};
  const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  chooseSampling(*mask.texture(), false);
  SDL_SetTextureBlendMode(mask.texture()->sdl(), keepBySourceAlpha());
  drawQuad(mask.texture()->sdl(), corners, uv, kOpaqueWhite);
}

void DrawContext::multiplyByMask(const Mask& mask, const Affine& maskToTarget) {
  maskRegion(mask, maskToTarget, PixelRect{0, 0, targetWidth(), targetHeight()});
}

void DrawContext::copyOver(const Texture& texture) {
  const float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
  const Point corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  const float u = static_cast<float>(texture.width()) / texture.textureWidth();
  const float v = static_cast<float>(texture.height()) / texture.textureHeight();
  const float uv[8] = {0, 0, u, 0, u, v, 0, v};
  chooseSampling(texture, texture.width() == targetWidth() && texture.height() == targetHeight());
  SDL_SetTextureBlendMode(texture.sdl(), SDL_BLENDMODE_NONE);
  drawQuad(texture.sdl(), corners, uv, kOpaqueWhite);
}

}  // namespace engine
