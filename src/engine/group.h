// A group holds display objects and draws them in order, the last on top.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/display_object.h"

namespace engine {

class Group : public DisplayObject {
 public:
  Group() = default;
  ~Group() override;

  static std::shared_ptr<Group> create() { return std::make_shared<Group>(); }

  // Adds `child` on top (or at `index`, 0 being the bottom), taking it from its old parent.
  void insert(const DisplayObjectPtr& child);
  void insert(size_t index, const DisplayObjectPtr& child);
  // Creates an object of type T inside this group and returns it.
  template <class T, class... Args>
  std::shared_ptr<T> add(Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    insert(object);
    return object;
  }
  // Takes the child out without marking it removed (it may be inserted elsewhere).
  DisplayObjectPtr detach(DisplayObject* child);
  // detach() for many children at once, in one pass over the list (one by one, each would
  // search the list and close its gap). The others keep their order.
  void detach(const std::unordered_set<const DisplayObject*>& children);

  size_t numChildren() const { return children_.size(); }
  const DisplayObjectPtr& child(size_t index) const { return children_.at(index); }
  const std::vector<DisplayObjectPtr>& children() const { return children_; }
  // The index of `child`, or numChildren() when it is not here.
  size_t indexOf(const DisplayObject* child) const;
  void moveToIndex(const DisplayObject* child, size_t index);
  // removeSelf() on every child.
  void removeAll();

  Bounds localBounds() const override;
  float width() const override { return localBounds().width(); }
  float height() const override { return localBounds().height(); }

  // The topmost visible object under a canvas point that has a touch listener, searched
  // front to back; groups are tried after their children. Appends every candidate, in order.
  void collectTouchTargets(Point content, std::vector<DisplayObjectPtr>& out);

 protected:
  void drawContent(DrawContext& context, const Affine& localToTarget, float opacity) const override;
  void prepareContent(DrawContext& context) const override;
  bool hitsLocal(Point local) const override;
  void markRemoved() override;
  // Whether a local point lies inside the group's clip (containers clip; plain groups do not).
  virtual bool passesClip(Point /*local*/) const { return true; }

 private:
  std::vector<DisplayObjectPtr> children_;
};

using GroupPtr = std::shared_ptr<Group>;

}  // namespace engine
