// A group that keeps a picture of what it holds and shows that picture, one quad, until it is
// told that something in it changed. Many still objects then cost one picture a frame.
//
// The group cannot see its children change (their fields are written directly), so whoever
// changes them says so:
// - invalidateCache(): something anywhere in the group changed; the picture is made again.
// - drawOnTop(child): `child` is new and lies above everything in the picture (the topmost
//   child, say); it is painted onto the picture as it is, the rest left alone, so adding a
//   thing costs one thing however many lie below.
// - setLive(child): `child` is left out of the picture and drawn over it every frame, so that
//   it can move (a thing under the finger) without the picture being made again. It must lie
//   above everything in the picture; only one child is live at a time.
// Touches reach the children as in any group. Children are drawn into the picture over
// transparency, so their blend modes should be Normal.
#pragma once

#include <memory>
#include <vector>

#include "engine/group.h"
#include "engine/texture.h"

namespace engine {

class CachedGroup : public Group {
 public:
  static std::shared_ptr<CachedGroup> create() { return std::make_shared<CachedGroup>(); }

  // Off, the group draws its children directly, like any group.
  void setCaching(bool on);
  bool caching() const { return caching_; }
  void invalidateCache() { dirty_ = true; }
  void drawOnTop(const DisplayObjectPtr& child);
  // Null: no child is live. A child made live is expected not to be in the picture yet (a new
  // one); one that is must be followed by invalidateCache().
  // A child that was live before and still lies here is painted onto the picture first, as
  // drawOnTop() would.
  void setLive(const DisplayObjectPtr& child);
  DisplayObjectPtr live() const { return live_.lock(); }

  // The picture, when it shows exactly what the group would draw now with `toTarget` on a
  // target of `width` x `height` pixels (nothing waiting to be painted, nothing live, drawn
  // with the same transform to within a hundredth of a pixel); else null. Lets a snapshot of
  // the same place start from it instead of drawing every child again.
  TexturePtr upToDatePicture(const Affine& toTarget, int width, int height) const;

 protected:
  void drawContent(DrawContext& context, const Affine& toTarget, float opacity) const override;
  void markRemoved() override;

 private:
  bool isMine(const DisplayObjectPtr& child) const { return child && child->parent() == this && !child->isRemoved(); }
  void redrawAll(DrawContext& context, const Affine& toTarget, const DisplayObjectPtr& live) const;
  void paintOnTop(DrawContext& context, const Affine& toTarget) const;

  bool caching_ = false;
  mutable bool dirty_ = true;
  mutable TexturePtr picture_;
  mutable Affine drawnWith_{0, 0, 0, 0, 0, 0};
  mutable std::vector<std::weak_ptr<DisplayObject>> onTop_;  // to paint onto the picture
  std::weak_ptr<DisplayObject> live_;
};

}  // namespace engine
