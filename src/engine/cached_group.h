// A group that keeps a picture of what it holds and shows that picture, one quad, until it is
// told that something in it changed. Many still objects then cost one picture a frame.
//
// The group cannot see its children change (their fields are written directly), so whoever
// changes them calls invalidateCache(). Touches reach the children as in any group. Children
// are drawn into the picture over transparency, so their blend modes should be Normal.
#pragma once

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

 protected:
  void drawContent(DrawContext& context, const Affine& toTarget, float alpha) const override;
  void markRemoved() override;

 private:
  bool caching_ = false;
  mutable bool dirty_ = true;
  mutable TexturePtr picture_;
  mutable Affine drawnWith_{0, 0, 0, 0, 0, 0};
};

}  // namespace engine
