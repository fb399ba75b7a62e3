// A group that shows its children only inside a box centred on its anchor.
#pragma once

#include "engine/group.h"

namespace engine {

class Container : public Group {
 public:
  Container(float width, float height) : width_(width), height_(height) {}

  float width() const override { return width_; }
  float height() const override { return height_; }
  void setSize(float width, float height) override {
    width_ = width;
    height_ = height;
  }
  // The clip box in local points, placed by the anchor around the origin.
  Bounds localBounds() const override { return DisplayObject::localBounds(); }

 protected:
  void drawContent(DrawContext& context, const Affine& toTarget, float opacity) const override;
  bool passesClip(Point local) const override { return localBounds().contains(local); }

 private:
  float width_;
  float height_;
};

}  // namespace engine
