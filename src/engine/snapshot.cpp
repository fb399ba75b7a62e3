#include "engine/snapshot.h"

#include <cmath>

#include "engine/draw_context.h"
#include "engine/graphics.h"

namespace engine {

namespace {

// A target for a picture that may be drawn scaled or turned.
TexturePtr makeSmoothTarget(SDL_Renderer* renderer, int width, int height) {
  TexturePtr texture = Texture::makeTarget(renderer, width, height);
  if (texture) texture->setSmooth(true);
  return texture;
}

bool sameSize(const TexturePtr& a, const TexturePtr& b) {
  return a && b && a->width() == b->width() && a->height() == b->height();
}

}  // namespace

Snapshot::Snapshot(Graphics& graphics, float width, float height)
    : graphics_(graphics),
      width_(width),
      height_(height),
      group_(Group::create()),
      canvas_(Group::create()) {}

void Snapshot::setSize(float width, float height) {
  width_ = width;
  height_ = height;
  texture_.reset();
  masked_.reset();
  redrawAll_ = true;
}

Affine Snapshot::contentToPixels() const {
  const float density = graphics_.contentScale();
  return Affine::scale(density, density) * Affine::translate(width_ / 2, height_ / 2);
}

Affine Snapshot::localToPixels() const {
  // The picture is stretched over the local box, whose size in pixels was rounded.
  const float density = graphics_.contentScale();
  const float sx = width_ > 0 ? texture_->width() / width_ : density;
  const float sy = height_ > 0 ? texture_->height() / height_ : density;
  const Bounds box = localBounds();
  return Affine::scale(sx, sy) * Affine::translate(-box.xMin, -box.yMin);
}

Snapshot::MaskPlacement Snapshot::maskPlacement() const {
  return {mask().get(), maskX, maskY, maskScaleX, maskScaleY, anchorX, anchorY, width_, height_};
}

void Snapshot::update(DrawContext& context) const {
  const float density = graphics_.contentScale();
  const int pw = std::max(1, static_cast<int>(std::lround(width_ * density)));
  const int ph = std::max(1, static_cast<int>(std::lround(height_ * density)));
  if (!texture_ || texture_->width() != pw || texture_->height() != ph) {
    texture_ = makeSmoothTarget(graphics_.renderer(), pw, ph);
    redrawAll_ = true;
  }
  if (!texture_) return;
  const bool changed = redrawAll_ || drawCanvas_;
  if (changed) {
    context.pushTarget(texture_->sdl(), pw, ph);
    const Affine toPixels = contentToPixels();
    if (redrawAll_) {
      context.clear();
      if (clearColor.a > 0) {
        context.fillRect(Bounds{-width_ / 2, -height_ / 2, width_ / 2, height_ / 2}, toPixels,
                         clearColor, 1, BlendMode::Normal);
      }
      group_->draw(context, toPixels, 1);
      redrawAll_ = false;
    }
    if (drawCanvas_) {
      canvas_->draw(context, toPixels, 1);
      canvas_->removeAll();
      drawCanvas_ = false;
    }
    context.popTarget();
  }
  updateMasked(context, changed);
}

void Snapshot::updateMasked(DrawContext& context, bool pictureChanged) const {
  const std::shared_ptr<Mask>& shape = mask();
  if (!shape || !shape->texture()) {
    masked_.reset();
    return;
  }
  const MaskPlacement placement = maskPlacement();
  if (sameSize(masked_, texture_) && !pictureChanged && placement == maskedWith_) return;
  if (!sameSize(masked_, texture_)) {
    masked_ = makeSmoothTarget(graphics_.renderer(), texture_->width(), texture_->height());
    if (!masked_) return;
  }
  context.pushTarget(masked_->sdl(), masked_->width(), masked_->height());
  context.copyOver(*texture_);
  context.multiplyByMask(*shape, localToPixels() * Affine::translate(maskX, maskY) *
                                     Affine::scale(maskScaleX, maskScaleY));
  context.popTarget();
  maskedWith_ = placement;
}

void Snapshot::prepareContent(DrawContext& context) const {
  // Snapshots inside this one first, so that its redraw finds them ready.
  group_->prepare(context);
  canvas_->prepare(context);
  update(context);
}

void Snapshot::drawContent(DrawContext& context, const Affine& toTarget, float alpha) const {
  update(context);
  const bool isMasked = mask() && mask()->texture();
  // Without its masked copy a masked snapshot shows nothing rather than too much.
  const TexturePtr& shown = isMasked ? masked_ : texture_;
  if (!shown) return;
  context.drawTexture(*shown, localBounds(), toTarget, Color{}, alpha, blendMode);
}

void Snapshot::markRemoved() {
  DisplayObject::markRemoved();
  group_->removeAll();
  canvas_->removeAll();
  texture_.reset();
  masked_.reset();
}

}  // namespace engine
