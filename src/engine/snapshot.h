// A snapshot: an offscreen picture with its own content group, redrawn only when asked.
//
// The content group's origin is the snapshot's centre. invalidate() redraws the whole group
// into the picture at the next frame; invalidateCanvas() draws only the canvas group's
// objects onto what the picture already holds and then drops them, so marks that accumulate
// (bites, sauce drops) cost nothing once drawn. What is drawn in keeps its blend mode, so an
// object in Erase mode punches a hole into the picture.
//
// A masked snapshot draws its content straight into a masked picture, so that showing it is
// a single quad. Once canvas marks accumulate, it keeps the unmasked picture with its marks
// as well, and masks a copy of it whenever it or the mask's placement changes.
#pragma once

#include <memory>

#include "engine/display_object.h"
#include "engine/group.h"
#include "engine/texture.h"

namespace engine {

class CachedGroup;
class Graphics;

class Snapshot : public DisplayObject {
 public:
  Snapshot(Graphics& graphics, float width, float height);

  Group& group() { return *group_; }
  const GroupPtr& groupPtr() const { return group_; }
  Group& canvas() { return *canvas_; }

  void invalidate() { redrawAll_ = true; }
  void invalidateCanvas() { drawCanvas_ = true; }
  // Whether a full redraw is waiting for the next frame.
  bool redrawPending() const { return redrawAll_; }
  // The colour the picture is cleared to before a full redraw (transparent by default).
  Color clearColor{0, 0, 0, 0};

  float width() const override { return width_; }
  float height() const override { return height_; }
  // Makes the next full redraw (asked for here) copy the picture of `cached` instead of drawing
  // the group, when the group holds `cached` alone and that picture shows it exactly as this
  // snapshot draws it (same pixels, same place, nothing pending): a snapshot of many things
  // then costs one copy. False when it cannot; the redraw then draws the group as usual.
  bool startFrom(const CachedGroup& cached);
  // Resizing makes a new, empty picture; call invalidate() to fill it.
  void setSize(float width, float height) override;

  // Brings the picture up to date now (drawing normally does this when the frame draws).
  void update(DrawContext& context) const;
  // The picture as it is shown (for a masked snapshot, the masked one); null before the
  // first update.
  const TexturePtr& texture() const { return isMasked() ? masked_ : picture_; }

 protected:
  void drawContent(DrawContext& context, const Affine& toTarget, float opacity) const override;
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

  bool isMasked() const { return mask() && mask()->texture(); }
  int pixelWidth() const;
  int pixelHeight() const;
  Affine contentToPixels() const;
  // From the snapshot's local points to the pixels of a picture of `texture`'s size.
  Affine localToPixels(const Texture& texture) const;
  MaskPlacement maskPlacement() const;
  void updatePlain(DrawContext& context, int pixelWidth, int pixelHeight) const;
  void updateMasked(DrawContext& context, int pixelWidth, int pixelHeight) const;
  // Draws what is due (the whole group, the canvas) into `target`, then multiplies it by the
  // mask when `thenMask` is set. False when nothing was due.
  bool drawInto(DrawContext& context, const Texture& target, bool thenMask) const;
  void multiplyByMask(DrawContext& context, const Texture& target) const;

  Graphics& graphics_;
  float width_;
  float height_;
  GroupPtr group_;
  GroupPtr canvas_;
  mutable TexturePtr picture_;  // the content unmasked (while there is no mask, or marks to keep)
  mutable TexturePtr masked_;   // the content times the mask, while there is one
  mutable MaskPlacement maskedWith_;
  mutable bool redrawAll_ = true;
  mutable bool drawCanvas_ = false;
  mutable bool keepsMarks_ = false;  // picture_ holds canvas marks drawn since the last full redraw
  mutable TexturePtr startPicture_;  // what the next full redraw copies in place of the group
};

}  // namespace engine
