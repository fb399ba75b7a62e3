/*
 * Draws the children once into a texture as large as the whole target, then shows that texture on
 * later draws until the dirty flag, a new target size or a different transform calls for a redraw.
 */
#include "engine/cached_group.h"

#include "engine/draw_context.h"

namespace engine {

namespace {

bool sameTransform(const Affine& a, const Affine& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

}  // namespace

void CachedGroup::setCaching(bool on) {
  caching_ = on;
  dirty_ = true;
  if (!on) picture_.reset();
}

void CachedGroup::markRemoved() {
  Group::markRemoved();
  picture_.reset();
}

void CachedGroup::drawContent(DrawContext& context, const Affine& toTarget, float alpha) const {
  if (!caching_) {
    Group::drawContent(context, toTarget, alpha);
    return;
  }
  const int w = context.targetWidth(), h = context.targetHeight();
  const bool resized = !picture_ || picture_->width() != w || picture_->height() != h;
  // If no texture can be made, picture_ stays empty, so this draw goes straight to the children
  // and the next one tries again.
  if (resized) picture_ = Texture::makeTarget(context.renderer(), w, h);
  if (!picture_) {
    Group::drawContent(context, toTarget, alpha);
    return;
  }
  // The picture is drawn in the target's own pixels, so any move of the group redraws it.
  if (dirty_ || resized || !sameTransform(drawnWith_, toTarget)) {
    context.pushTarget(picture_->sdl(), w, h);
    context.clear();
    // Drawn at full alpha because the group's alpha is applied when the picture is shown; a fade
    // therefore needs no redraw.
    Group::drawContent(context, toTarget, 1);
    context.popTarget();
    drawnWith_ = toTarget;
    dirty_ = false;
  }
  const Bounds whole{0, 0, static_cast<float>(w), static_cast<float>(h)};
  context.drawTexture(*picture_, whole, Affine{}, Color{}, alpha, BlendMode::Normal);
}

}  // namespace engine
