// A snapshot: an offscreen picture with its own content group, redrawn only when asked.
//
// The content group's origin is the snapshot's centre. invalidate() redraws the whole group
// into the picture at the next frame; invalidateCanvas() draws only the canvas group's
// objects onto what the picture already holds and then drops them, so marks that accumulate
// (bites, sauce drops) cost nothing once drawn. What is drawn in keeps its blend mode, so an
// object in Erase mode punches a hole into the picture.
//
// A masked snapshot keeps a second picture, its own picture times the mask, made again only
// when the picture or the mask's placement changes; drawing it is then a single quad.
#pragma once

#include <memory>

#include "engine/display_object.h"
#include "engine/group.h"
#include "engine/texture.h"

namespace engine {

class Graphics;

class Snapshot : public DisplayObject {
 public:
  Snapshot(Graphics& graphics, float width, float height);

  Group& group() { return *group_; }
  const GroupPtr& groupPtr() const { return group_; }
  Group& canvas() { return *canvas_; }

  void invalidate() { redrawAll_ = true; }
  void invalidateCanvas() { drawCanvas_ = true; }
  // The colour the picture is cleared to before a full redraw (transparent by default).
  Color clearColor{0, 0, 0, 0};

  float width() const override { return width_; }
  float height() const override { return height_; }
  // Resizing makes a new, empty picture; call invalidate() to fill it.
  void setSize(float width, float height) override;

  // Brings the picture up to date now (drawing normally does this when the frame draws).
  void update(DrawContext& context) const;
  // The picture of the content, unmasked.
  const TexturePtr& texture() const { return texture_; }

 protected:
  void drawContent(DrawContext& context, const Affine& toTarget, float alpha) const override;
  void prepareContent(DrawContext& context) const override;
  bool masksItself() const override { return true; }
  void markRemoved() override;

 private:
  // What decides where the mask falls on the picture.
  struct MaskPlacement {
    const Mask* mask = nullptr;
    float x = 0, y = 0, scaleX = 1, scaleY = 1;
    float anchorX = 0, anchorY = 0, width = 0, height = 0;
    bool operator==(const MaskPlacement&) const = default;
  };

  Affine contentToPixels() const;
  // From the snapshot's local points to its picture's pixels.
  Affine localToPixels() const;
  MaskPlacement maskPlacement() const;
  void updateMasked(DrawContext& context, bool pictureChanged) const;

  Graphics& graphics_;
  float width_;
  float height_;
  GroupPtr group_;
  GroupPtr canvas_;
  mutable TexturePtr texture_;
  mutable TexturePtr masked_;  // texture_ times the mask, while there is one
  mutable MaskPlacement maskedWith_;
  mutable bool redrawAll_ = true;
  mutable bool drawCanvas_ = false;
};

}  // namespace engine
