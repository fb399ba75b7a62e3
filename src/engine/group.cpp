/*
 * Keeps an ordered list of shared children in step with the bare parent_ pointer that each child
 * holds back to its group. Insertion goes through detach(), so a child sits in one list at a time,
 * and whatever drops a child from the list also clears its parent_. Index 0 is the bottom: drawing
 * walks the list forwards, while touch collection walks it backwards to reach the topmost child
 * first.
 */
#include "engine/group.h"

#include <algorithm>

#include "engine/draw_context.h"

namespace engine {

Group::~Group() {
  // Children are shared and may outlive the group, so their pointers back to it must not be left
  // dangling.
  for (auto& child : children_) child->parent_ = nullptr;
}

void Group::insert(const DisplayObjectPtr& child) { insert(children_.size(), child); }

void Group::insert(size_t index, const DisplayObjectPtr& child) {
  if (!child || child.get() == this) return;
  // `child` may refer to the very slot in a group's list that detach() erases, so a copy keeps
  // both the object and the pointer valid.
  DisplayObjectPtr keep = child;
  if (child->parent_) child->parent_->detach(child.get());
  // Clamped only after the detach, which shortens this list when the child was already here: with
  // A, B, C, insert(3, A) leaves two children, so 3 becomes 2 and the order is B, C, A.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  keep->parent_ = this;
}

DisplayObjectPtr Group::detach(DisplayObject* child) {
  auto found = std::find_if(children_.begin(), children_.end(),
                            [child](const DisplayObjectPtr& c) { return c.get() == child; });
  if (found == children_.end()) return nullptr;
  DisplayObjectPtr kept = *found;
  children_.erase(found);
  kept->parent_ = nullptr;
  return kept;
}

void Group::detach(const std::unordered_set<const DisplayObject*>& children) {
  if (children.empty()) return;
  std::erase_if(children_, [&children](const DisplayObjectPtr& child) {
    if (!children.contains(child.get())) return false;
    // Cleared while the list still holds its reference, since erasing the entry may destroy the
    // child.
    child->parent_ = nullptr;
    return true;
  });
}

size_t Group::indexOf(const DisplayObject* child) const {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) return i;
  }
  return children_.size();
}

void Group::moveToIndex(const DisplayObject* child, size_t index) {
  const size_t from = indexOf(child);
  if (from == children_.size()) return;
  DisplayObjectPtr kept = children_[from];
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(from));
  // `index` counts positions after the removal: moving A to 2 in A, B, C, D gives B, C, A, D.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), kept);
}

void Group::removeAll() {
  // The list is moved out first, so the group is already empty when markRemoved() runs on the
  // children.
  auto children = std::move(children_);
  children_.clear();
  for (auto& child : children) {
    child->parent_ = nullptr;
    child->markRemoved();
  }
}

void Group::markRemoved() {
  DisplayObject::markRemoved();
  for (auto& child : children_) child->markRemoved();
}

Bounds Group::localBounds() const {
  Bounds box;
  for (const auto& child : children_) {
    if (!child->isVisible) continue;
    box.add(child->localTransform().applyToBox(child->localBounds()));
  }
  return box;
}

void Group::drawContent(DrawContext& context, const Affine& localToTarget, float opacity) const {
  for (const auto& child : children_) child->draw(context, localToTarget, opacity);
}

void Group::prepareContent(DrawContext& context) const {
  for (const auto& child : children_) child->prepare(context);
}

bool Group::hitsLocal(Point local) const {
  if (!passesClip(local)) return false;
  for (const auto& child : children_) {
    if (!child->isVisible && !child->isHitTestable) continue;
    const Affine toChild = child->localTransform();
    // A transform that flattens the child, such as a zero scale, has no inverse to bring the point
    // into the child's space.
    if (!toChild.invertible()) continue;
    const Point inChild = toChild.inverse().apply(local);
    if (child->hitsMaskLocal(inChild) && child->hitsLocal(inChild)) return true;
  }
  return false;
}

void Group::collectTouchTargets(Point content, std::vector<DisplayObjectPtr>& out) {
  const Affine toContent = contentTransform();
  if (!toContent.invertible()) return;
  const Point local = toContent.inverse().apply(content);
  // A point outside the clip or mask rules out the whole subtree, children included.
  if (!passesClip(local) || !hitsMaskLocal(local)) return;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    const DisplayObjectPtr& child = *it;
    const bool touchable = (child->isVisible && child->alpha > 0) || child->isHitTestable;
    if (!touchable) continue;
    if (auto* group = dynamic_cast<Group*>(child.get())) {
      // The point is passed on unconverted, because each nested group applies the inverse of its
      // own contentTransform().
      group->collectTouchTargets(content, out);
      if (group->takesTouches() && group->hits(content)) out.push_back(child);
    } else if (child->takesTouches() && child->hits(content)) {
      out.push_back(child);
    }
  }
}

}  // namespace engine
