#include "engine/snapshot.h"

#include <cmath>

#include "engine/draw_context.h"
#include "engine/graphics.h"

namespace engine {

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
  redrawAll_ = true;
}

Affine Snapshot::contentToPixels() const {
  const float density = graphics_.contentScale();
  return Affine::scale(density, density) * Affine::translate(width_ / 2, height_ / 2);
}

void Snapshot::update(DrawContext& context) const {
  const float density = graphics_.contentScale();
  const int pw = std::max(1, static_cast<int>(std::lround(width_ * density)));
  const int ph = std::max(1, static_cast<int>(std::lround(height_ * density)));
  if (!texture_ || texture_->width() != pw || texture_->height() != ph) {
    texture_ = Texture::makeTarget(graphics_.renderer(), pw, ph);
    redrawAll_ = true;
  }
  if (!texture_ || (!redrawAll_ && !drawCanvas_)) return;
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

void Snapshot::drawContent(DrawContext& context, const Affine& toTarget, float alpha) const {
  update(context);
  if (!texture_) return;
  context.drawTexture(*texture_, localBounds(), toTarget, Color{}, alpha, blendMode);
}

void Snapshot::markRemoved() {
  DisplayObject::markRemoved();
  group_->removeAll();
  canvas_->removeAll();
  texture_.reset();
}

}  // namespace engine
