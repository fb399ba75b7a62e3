/*
 * Shows a group's children as one texture the size of the render target. Changes made between
 * frames only set a flag or queue a child; the next drawContent() settles them, by redrawing the
 * whole picture or by painting the queue onto it, then shows the picture and draws the live child
 * over it. Drawing is const, so the picture and its bookkeeping are mutable.
 */
#include "engine/cached_group.h"

#include <cmath>

#include "engine/draw_context.h"

namespace engine {

namespace {

bool sameTransform(const Affine& a, const Affine& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

// Within a hundredth of a pixel anywhere on a target of a few thousand pixels.
bool nearlySameTransform(const Affine& a, const Affine& b) {
  // An error in scale grows with the coordinate, so it gets the tighter limit: at 3000, 1e-6 moves
  // a point by 0.003 pixel.
  constexpr float kScaleTolerance = 1e-6f, kMoveTolerance = 0.01f;
  auto near = [](float x, float y, float tolerance) { return std::fabs(x - y) <= tolerance; };
  return near(a.a, b.a, kScaleTolerance) && near(a.b, b.b, kScaleTolerance) && near(a.c, b.c, kScaleTolerance) &&
         near(a.d, b.d, kScaleTolerance) && near(a.tx, b.tx, kMoveTolerance) && near(a.ty, b.ty, kMoveTolerance);
}

}  // namespace

void CachedGroup::setCaching(bool on) {
  caching_ = on;
  dirty_ = true;
  onTop_.clear();
  if (!on) picture_.reset();
}

void CachedGroup::drawOnTop(const DisplayObjectPtr& child) {
  if (!child || child == live_.lock()) return;  // a live child is painted when it is let go
  // A child queued twice would be painted twice, and a translucent one would come out too opaque.
  for (const auto& waiting : onTop_) {
    if (waiting.lock() == child) return;
  }
  onTop_.push_back(child);
}

void CachedGroup::setLive(const DisplayObjectPtr& child) {
  const DisplayObjectPtr before = live_.lock();
  // Replaced before the call below, because drawOnTop() refuses the child that is still live.
  live_ = child;
  if (before && before != child && isMine(before)) drawOnTop(before);
}

void CachedGroup::markRemoved() {
  Group::markRemoved();
  picture_.reset();
  onTop_.clear();
}

TexturePtr CachedGroup::upToDatePicture(const Affine& toTarget, int width, int height) const {
  const bool current = caching_ && picture_ && !dirty_ && onTop_.empty() && !isMine(live_.lock()) &&
                       picture_->width() == width && picture_->height() == height &&
                       nearlySameTransform(drawnWith_, toTarget);
  return current ? picture_ : nullptr;
}

void CachedGroup::redrawAll(DrawContext& context, const Affine& toTarget, const DisplayObjectPtr& live) const {
  context.pushTarget(picture_->sdl(), picture_->width(), picture_->height());
  context.clear();
  for (const auto& child : children()) {
    // Full opacity here, since the group's own is applied when the picture is shown; 0.5 in both
    // places would give 0.25.
    if (child != live) child->draw(context, toTarget, 1);
  }
  context.popTarget();
  drawnWith_ = toTarget;
  dirty_ = false;
  // Waiting children were among those just drawn; left queued, they would be painted again.
  onTop_.clear();
}

void CachedGroup::paintOnTop(DrawContext& context, const Affine& toTarget) const {
  context.pushTarget(picture_->sdl(), picture_->width(), picture_->height());
  for (const auto& weak : onTop_) {
    const DisplayObjectPtr child = weak.lock();
    if (isMine(child)) child->draw(context, toTarget, 1);
  }
  context.popTarget();
  onTop_.clear();
}

void CachedGroup::drawContent(DrawContext& context, const Affine& toTarget, float opacity) const {
  if (!caching_) {
    Group::drawContent(context, toTarget, opacity);
    return;
  }
  const int w = context.targetWidth(), h = context.targetHeight();
  const bool resized = !picture_ || picture_->width() != w || picture_->height() != h;
  if (resized) picture_ = Texture::makeTarget(context.renderer(), w, h);
  if (!picture_) {
    // Without a texture the children are drawn directly; picture_ stays null, so the next draw
    // tries to make one again.
    Group::drawContent(context, toTarget, opacity);
    return;
  }
  DisplayObjectPtr live = live_.lock();
  if (!isMine(live)) live.reset();
  // The picture is drawn in the target's own pixels, so any move of the group redraws it.
  if (dirty_ || resized || !sameTransform(drawnWith_, toTarget)) {
    redrawAll(context, toTarget, live);
  } else if (!onTop_.empty()) {
    paintOnTop(context, toTarget);
  }
  const Bounds whole{0, 0, static_cast<float>(w), static_cast<float>(h)};
  context.drawTexture(*picture_, whole, Affine{}, Color{}, opacity, BlendMode::Normal);
  if (live) live->draw(context, toTarget, opacity);
}

}  // namespace engine
