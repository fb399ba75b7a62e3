/*
 * Renders a group and its one-off canvas marks into textures and draws the result as one quad.
 * Setters only raise flags; update() later picks the plain or the masked path, and both go through
 * drawInto(), which uses the flags up. Drawing methods are const, so the pictures and flags they
 * change are mutable. drawContent() calls update() again after prepareContent(), which costs
 * little because nothing is due by then.
 */
#include "engine/snapshot.h"

#include <cmath>

#include "engine/cached_group.h"
#include "engine/draw_context.h"
#include "engine/graphics.h"

namespace engine {

namespace {

// A null texture counts as the wrong size, so a first update and a resize take the same path.
bool hasSize(const TexturePtr& texture, int width, int height) {
  return texture && texture->width() == width && texture->height() == height;
}

}  // namespace

Snapshot::Snapshot(Graphics& graphics, float width, float height)
    : graphics_(graphics),
      width_(width),
      height_(height),
      group_(Group::create()),
      canvas_(Group::create()) {}

// Both pictures go even if the pixel size comes out the same. Marks already drawn are lost with
// picture_, hence keepsMarks_ is cleared too, and the next update fills the new picture from the
// group.
void Snapshot::setSize(float width, float height) {
  width_ = width;
  height_ = height;
  picture_.reset();
  masked_.reset();
  keepsMarks_ = false;
  redrawAll_ = true;
}

// The right-hand factor applies first: the centred origin moves to the corner, then units become
// pixels. For a 100 by 50 snapshot at density 2, content point (0, 0) goes to (50, 25) and then to
// pixel (100, 50).
Affine Snapshot::contentToPixels() const {
  const float density = graphics_.contentScale();
  return Affine::scale(density, density) * Affine::translate(width_ / 2, height_ / 2);
}

Affine Snapshot::localToPixels(const Texture& texture) const {
  // The picture is stretched over the local box, whose size in pixels was rounded.
  const float density = graphics_.contentScale();
  // A width of 10.3 at density 1 gives a 10 pixel texture, so the scale is 10 / 10.3, about 0.97,
  // and the box still ends at the texture's edge. A zero size uses the density to avoid dividing
  // by zero.
  const float sx = width_ > 0 ? texture.width() / width_ : density;
  const float sy = height_ > 0 ? texture.height() / height_ : density;
  const Bounds box = localBounds();
  return Affine::scale(sx, sy) * Affine::translate(-box.xMin, -box.yMin);
}

Snapshot::MaskPlacement Snapshot::maskPlacement() const {
  return {mask().get(), maskX, maskY, maskScaleX, maskScaleY, anchorX, anchorY, width_, height_};
}

int Snapshot::pixelWidth() const {
  // At least one pixel, so an empty snapshot still asks for a texture of valid size.
  return std::max(1, static_cast<int>(std::lround(width_ * graphics_.contentScale())));
}

int Snapshot::pixelHeight() const {
  return std::max(1, static_cast<int>(std::lround(height_ * graphics_.contentScale())));
}

bool Snapshot::startFrom(const CachedGroup& cached) {
  // Set before the checks, so a false return still leads to a full redraw, from the group.
  redrawAll_ = true;
  startPicture_.reset();
  if (group_->numChildren() != 1 || group_->children().front().get() != &cached || clearColor.a > 0) return false;
  // Copying pixels applies none of these settings, so any of them in use would make the copy
  // differ from the drawn group.
  if (!cached.isVisible || cached.alpha != 1 || cached.mask() || cached.blendMode != BlendMode::Normal) return false;
  startPicture_ = cached.upToDatePicture(contentToPixels() * cached.localTransform(), pixelWidth(), pixelHeight());
  return startPicture_ != nullptr;
}

void Snapshot::update(DrawContext& context) const {
  const int pw = pixelWidth();
  const int ph = pixelHeight();
  if (isMasked()) {
    updateMasked(context, pw, ph);
  } else {
    updatePlain(context, pw, ph);
  }
}

void Snapshot::updatePlain(DrawContext& context, int pw, int ph) const {
  masked_.reset();
  if (!hasSize(picture_, pw, ph)) {
    // A new picture is empty (a masked snapshot keeps none without marks): fill it.
    picture_ = Texture::makeTarget(graphics_.renderer(), pw, ph);
    if (!picture_) return;
    picture_->setSmooth(true);  // the snapshot may be scaled or turned
    redrawAll_ = true;
  }
  drawInto(context, *picture_, false);
}

void Snapshot::updateMasked(DrawContext& context, int pw, int ph) const {
  if (!hasSize(masked_, pw, ph)) {
    masked_ = Texture::makeTarget(graphics_.renderer(), pw, ph);
    if (!masked_) return;
    masked_->setSmooth(true);
    // An empty placement has a null mask, which the current one never has here, so the new texture
    // is sure to be masked.
    maskedWith_ = {};
  }
  const MaskPlacement placement = maskPlacement();
  if (!keepsMarks_ && !drawCanvas_) {
    // Nothing beyond the group to keep: the content goes straight into the masked picture.
    if (!redrawAll_ && placement == maskedWith_) return;
    // masked_ already contains the mask, and multiplying it again would apply both placements.
    // Even a mask that merely moved therefore needs the content drawn afresh.
    redrawAll_ = true;
    picture_.reset();
    drawInto(context, *masked_, true);
    maskedWith_ = placement;
    return;
  }
  // Marks accumulate: the unmasked picture keeps them, and a copy of it is masked.
  if (!hasSize(picture_, pw, ph)) {
    picture_ = Texture::makeTarget(graphics_.renderer(), pw, ph);
    if (!picture_) return;
    picture_->setSmooth(true);
    redrawAll_ = true;  // no marks were drawn before, so the group alone makes the picture
  }
  const bool changed = drawInto(context, *picture_, false);
  if (!changed && placement == maskedWith_) return;
  context.pushTarget(masked_->sdl(), masked_->width(), masked_->height());
  context.copyOver(*picture_);
  multiplyByMask(context, *masked_);
  context.popTarget();
  maskedWith_ = placement;
}

// The group comes before the canvas, so marks land on top of a fresh picture. With neither flag
// set the target stays untouched.
bool Snapshot::drawInto(DrawContext& context, const Texture& target, bool thenMask) const {
  if (!redrawAll_ && !drawCanvas_) return false;
  context.pushTarget(target.sdl(), target.width(), target.height());
  const Affine toPixels = contentToPixels();
  if (redrawAll_) {
    if (startPicture_ && startPicture_->width() == target.width() && startPicture_->height() == target.height()) {
      context.copyOver(*startPicture_);
    } else {
      context.clear();
      if (clearColor.a > 0) {
        context.fillRect(Bounds{-width_ / 2, -height_ / 2, width_ / 2, height_ / 2}, toPixels,
                         clearColor, 1, BlendMode::Normal);
      }
      group_->draw(context, toPixels, 1);
    }
    // Good for one redraw only; the next one draws the group unless startFrom() is called again.
    startPicture_.reset();
    redrawAll_ = false;
    keepsMarks_ = false;
  }
  if (drawCanvas_) {
    canvas_->draw(context, toPixels, 1);
    // Emptied once drawn, or the next invalidateCanvas() would draw the same marks a second time.
    canvas_->removeAll();
    drawCanvas_ = false;
    keepsMarks_ = true;
  }
  if (thenMask) multiplyByMask(context, target);
  context.popTarget();
  return true;
}

void Snapshot::multiplyByMask(DrawContext& context, const Texture& target) const {
  // Mask points are scaled, then offset, then turned into pixels: with maskScaleX 2 and maskX 10,
  // x = 5 lands at local x = 20.
  context.multiplyByMask(*mask(), localToPixels(target) * Affine::translate(maskX, maskY) *
                                      Affine::scale(maskScaleX, maskScaleY));
}

void Snapshot::prepareContent(DrawContext& context) const {
  // Snapshots inside this one first, so that its redraw finds them ready.
  group_->prepare(context);
  canvas_->prepare(context);
  update(context);
}

void Snapshot::drawContent(DrawContext& context, const Affine& toTarget, float opacity) const {
  update(context);
  // Without its masked picture a masked snapshot shows nothing rather than too much.
  const TexturePtr& shown = texture();
  if (!shown) return;
  // Content was drawn at opacity 1, so the snapshot's own opacity and blend mode act once on the
  // finished picture and overlapping children don't show through each other.
  context.drawTexture(*shown, localBounds(), toTarget, Color{}, opacity, blendMode);
}

void Snapshot::markRemoved() {
  DisplayObject::markRemoved();
  group_->removeAll();
  canvas_->removeAll();
  picture_.reset();
  masked_.reset();
  startPicture_.reset();
}

}  // namespace engine
