// A snapshot: an offscreen picture with its own content group, redrawn only when asked.
//
// The content group's origin is the snapshot's centre. invalidate() redraws the whole group
// into the picture at the next frame; invalidateCanvas() draws only the canvas group's
// objects onto what the picture already holds and then drops them, so marks that accumulate
// (bites, sauce drops) cost nothing once drawn. What is drawn in keeps its blend mode, so an
// object in Erase mode punches a hole into the picture.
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
  const TexturePtr& texture() const { return texture_; }

 protected:
  void drawContent(DrawContext& context, const Affine& toTarget, float alpha) const override;
  void markRemoved() override;

 private:
  Affine contentToPixels() const;

  Graphics& graphics_;
  float width_;
  float height_;
  GroupPtr group_;
  GroupPtr canvas_;
  mutable TexturePtr texture_;
  mutable bool redrawAll_ = true;
  mutable bool drawCanvas_ = false;
};

}  // namespace engine
