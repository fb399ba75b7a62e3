// The display tree's node: everything drawn on screen is a DisplayObject inside a Group.
//
// Objects are shared: the parent group owns its children, and code that keeps an object keeps
// a shared_ptr (or a weak_ptr when it must not keep it alive). removeSelf() takes the object
// out of the tree and marks it removed; animations and touch listeners aimed at a removed
// object are dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/touch_event.h"

namespace engine {

class DrawContext;
class Group;
class Mask;

enum class BlendMode {
  Normal,
  Add,
  Multiply,
  Screen,
  Erase,  // source factor zero, destination one minus source alpha: punches holes
};

// Returns true when the touch was handled; an unhandled touch goes on to the objects below.
using TouchListener = std::function<bool(TouchEvent&)>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject();
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  // Placement and look, read and written directly as in a scripting engine.
  float x = 0;
  float y = 0;
  float xScale = 1;  // negative mirrors
  float yScale = 1;
  float rotation = 0;  // degrees, clockwise on screen
  float alpha = 1;
  bool isVisible = true;
  // Where the object's own box sits around its position, as fractions of its size.
  // Groups ignore anchors: their origin is their position.
  float anchorX = 0.5f;
  float anchorY = 0.5f;
  BlendMode blendMode = BlendMode::Normal;
  // Receives touches even while invisible or fully transparent.
  bool isHitTestable = false;
  // Takes every touch that lands on it, listeners or not, so that nothing below reacts: the
  // mark of a modal panel (a picker, an alert's shade, the puzzle's backdrop).
  bool swallowsTouches = false;
  std::string name;

  // The mask: a luminance picture whose centre sits at the object's origin moved by
  // (maskX, maskY) and scaled by (maskScaleX, maskScaleY), in the object's local points.
  void setMask(std::shared_ptr<Mask> mask);
  const std::shared_ptr<Mask>& mask() const { return mask_; }
  float maskX = 0;
  float maskY = 0;
  float maskScaleX = 1;
  float maskScaleY = 1;
  bool isHitTestMasked = true;  // touches on the mask's black parts miss

  // Size of the object's own content box, before scaling.
  virtual float width() const { return 0; }
  virtual float height() const { return 0; }
  // Resizes objects that have a size of their own (images, rectangles, snapshots...).
  virtual void setSize(float /*width*/, float /*height*/) {}

  Group* parent() const { return parent_; }
  bool isRemoved() const { return removed_; }
  // Takes the object out of its parent and marks it (and all it holds) removed.
  void removeSelf();
  void toFront();
  void toBack();

  // The transform from this object's local points to its parent's, and to the canvas.
  Affine localTransform() const;
  Affine contentTransform() const;
  Point localToContent(Point local) const;
  Point contentToLocal(Point content) const;
  // The object's box in its own local points (for groups, the union of their children).
  virtual Bounds localBounds() const;
  // The box in canvas points (axis-aligned around the transformed box).
  Bounds contentBounds() const;

  // Touch listeners; several may be added; they are called newest first.
  int addTouchListener(TouchListener listener);
  void removeTouchListener(int id);
  void removeTouchListeners();
  bool hasTouchListeners() const { return !touchListeners_.empty(); }
  // Whether hit tests offer touches to the object: it listens, or it swallows them.
  bool takesTouches() const { return swallowsTouches || hasTouchListeners(); }
  // Calls the listeners with the event; true when one handled it or the object swallows
  // every touch.
  bool dispatchTouch(TouchEvent& event);

  // Whether a canvas point falls on the object (its box, its mask, its clip).
  bool hits(Point content) const;

  // Draws the object under `parentToTarget` with the inherited opacity.
  void draw(DrawContext& context, const Affine& parentToTarget, float parentAlpha) const;
  // Brings the offscreen pictures in and under a shown object (snapshots) up to date before
  // the frame is drawn, so that drawing the frame is not broken up by switches of render
  // target. Drawing brings up to date whatever was not prepared.
  void prepare(DrawContext& context) const;

 protected:
  // Draws the object's own content in its local points.
  virtual void drawContent(DrawContext& context, const Affine& localToTarget, float opacity) const = 0;
  // The object's part of prepare(): nothing for most objects.
  virtual void prepareContent(DrawContext& /*context*/) const {}
  // Whether drawContent() applies the mask itself (a snapshot masks its own picture).
  virtual bool masksItself() const { return false; }
  // Whether a local point is on the content (default: inside localBounds()).
  virtual bool hitsLocal(Point local) const;
  virtual void markRemoved();
  // Whether a local point is on a light part of the mask (always, without a mask).
  bool hitsMaskLocal(Point local) const;

 private:
  friend class Group;
  void drawMasked(DrawContext& context, const Affine& localToTarget, float opacity) const;

  Group* parent_ = nullptr;
  bool removed_ = false;
  std::shared_ptr<Mask> mask_;
  struct Listener {
    int id;
    TouchListener fn;
  };
  std::vector<Listener> touchListeners_;
  int nextListenerId_ = 1;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace engine
