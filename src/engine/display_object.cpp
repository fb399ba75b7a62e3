/*
 * Places a node in the tree, offers it touches and draws it. Transforms are composed from the node
 * up through its parents, and hit tests use the inverse to bring a canvas point back into local
 * points. draw() works downwards instead: it takes the parent's transform and opacity as arguments
 * and hands the result to the subclass's drawContent(), by way of a scratch target when a mask
 * applies.
 */
#include "engine/display_object.h"

#include <algorithm>

#include "engine/draw_context.h"
#include "engine/group.h"
#include "engine/texture.h"

namespace engine {

const char* phaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
  }
  return "cancelled";
}

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

void DisplayObject::setMask(std::shared_ptr<Mask> mask) { mask_ = std::move(mask); }

void DisplayObject::removeSelf() {
  // Keep ourselves alive until the removal is complete.
  auto self = weak_from_this().lock();
  if (parent_) parent_->detach(this);
  markRemoved();
}

void DisplayObject::markRemoved() {
  removed_ = true;
  touchListeners_.clear();
}

void DisplayObject::toFront() {
  if (parent_) parent_->moveToIndex(this, parent_->numChildren());
}

void DisplayObject::toBack() {
  if (parent_) parent_->moveToIndex(this, 0);
}

Affine DisplayObject::localTransform() const {
  // The rightmost factor acts first: scale, rotate, then move. With x 10, xScale 2 and no
  // rotation, local x 3 lands at 16.
  return Affine::translate(x, y) * Affine::rotateDegrees(rotation) * Affine::scale(xScale, yScale);
}

Affine DisplayObject::contentTransform() const {
  Affine transform = localTransform();
  for (const Group* p = parent_; p; p = p->parent()) transform = p->localTransform() * transform;
  return transform;
}

Point DisplayObject::localToContent(Point local) const { return contentTransform().apply(local); }

Point DisplayObject::contentToLocal(Point content) const {
  return contentTransform().inverse().apply(content);
}

Bounds DisplayObject::localBounds() const {
  const float w = width(), h = height();
  // A width of 100 spans -50 to 50 with anchorX 0.5, and 0 to 100 with anchorX 0.
  return {-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
}

Bounds DisplayObject::contentBounds() const { return contentTransform().applyToBox(localBounds()); }

int DisplayObject::addTouchListener(TouchListener listener) {
  const int id = nextListenerId_++;
  touchListeners_.push_back({id, std::move(listener)});
  return id;
}

void DisplayObject::removeTouchListener(int id) {
  std::erase_if(touchListeners_, [id](const Listener& l) { return l.id == id; });
}

void DisplayObject::removeTouchListeners() { touchListeners_.clear(); }

bool DisplayObject::dispatchTouch(TouchEvent& event) {
  auto self = weak_from_this().lock();  // a listener may remove us
  // Copy the ids first: a listener may add or remove listeners while we iterate.
  std::vector<int> ids;
  for (const auto& l : touchListeners_) ids.push_back(l.id);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    // Looked up afresh each time, since listeners may have changed the vector: a removed one is
    // skipped, and one added during this event waits for the next.
    auto found = std::find_if(touchListeners_.begin(), touchListeners_.end(),
                              [id = *it](const Listener& l) { return l.id == id; });
    if (found == touchListeners_.end()) continue;
    // Called through a copy, because a listener that removes itself would otherwise destroy the
    // function while it runs.
    TouchListener fn = found->fn;
    event.target = this;
    if (fn(event)) return true;
    // Removal has cleared the listeners; the touch counts as unhandled here, even if
    // swallowsTouches is set.
    if (removed_) return false;
  }
  return swallowsTouches;
}

bool DisplayObject::hitsLocal(Point local) const { return localBounds().contains(local); }

bool DisplayObject::hitsMaskLocal(Point local) const {
  if (!mask_ || !isHitTestMasked) return true;
  if (maskScaleX == 0 || maskScaleY == 0) return false;
  // Undoes the placement drawMasked() gives the mask: with maskX 10 and maskScaleX 2, local x 30
  // is mask x 10, measured from the mask's centre.
  const float mx = (local.x - maskX) / maskScaleX;
  const float my = (local.y - maskY) / maskScaleY;
  return mask_->levelAt(mx, my) > 0;
}

bool DisplayObject::hits(Point content) const {
  const Affine toContent = contentTransform();
  if (!toContent.invertible()) return false;  // squashed to nothing: nothing to touch
  const Point local = toContent.inverse().apply(content);
  if (!hitsMaskLocal(local)) return false;
  return hitsLocal(local);
}

void DisplayObject::draw(DrawContext& context, const Affine& parentToTarget, float parentAlpha) const {
  if (!isVisible || removed_) return;
  const float a = parentAlpha * alpha;
  if (a <= 0) return;
  // The object's own blend mode, whatever its parent was told to use.
  DrawContext::BlendOverride ownMode(context, std::nullopt);
  const Affine toTarget = parentToTarget * localTransform();
  if (mask_ && mask_->texture() && !masksItself()) {
    drawMasked(context, toTarget, a);
  } else {
    drawContent(context, toTarget, a);
  }
}

void DisplayObject::prepare(DrawContext& context) const {
  // Tests only the object's own alpha, as the inherited opacity is not known here.
  if (!isVisible || removed_ || alpha <= 0) return;
  prepareContent(context);
}

void DisplayObject::drawMasked(DrawContext& context, const Affine& localToTarget, float opacity) const {
  const Affine maskToTarget =
      localToTarget * Affine::translate(maskX, maskY) * Affine::scale(maskScaleX, maskScaleY);
  // A successful beginMask() has pushed a scratch target and a mask layer, which endMask() takes
  // off again; after a failed one there is nothing to end, hence the early return.
  const std::optional<Affine> targetToScratch = context.beginMask(*mask_, maskToTarget);
  if (!targetToScratch) return;  // no pixel of the mask is on the target
  {
    // Drawn normally into the scratch; the blend mode applies to the masked result.
    DrawContext::BlendOverride normal(context, BlendMode::Normal);
    // Shifts the drawing so that the masked area starts at the scratch's corner: for an area at
    // (40, 30), target pixel (45, 30) becomes (5, 0).
    drawContent(context, *targetToScratch * localToTarget, opacity);
  }
  context.endMask(blendMode);
}

}  // namespace engine
