// One frame's drawing: textured and coloured triangles sent to the current render target
// with premultiplied blending, a stack of offscreen targets for snapshots and masks, and the
// clip of each target.
//
// Every colour reaching a target is premultiplied by its alpha, so that what is drawn
// offscreen and then composited keeps soft edges without darkening them.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/display_object.h"
#include "engine/geometry.h"
#include "engine/texture.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Color;

namespace engine {

class Graphics;

// A rectangle of whole pixels of a render target.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  bool empty() const { return w <= 0 || h <= 0; }
  // The pixels that hold any part of `box`, cut to this rectangle.
  PixelRect covering(const Bounds& box) const;
  PixelRect intersection(const PixelRect& other) const;
};

class DrawContext {
 public:
  explicit DrawContext(Graphics& graphics);
  ~DrawContext();
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  // Starts a frame on the screen (or the renderer's current output).
  void beginFrame();

  Graphics& graphics() const { return graphics_; }
  SDL_Renderer* renderer() const { return renderer_; }
  float contentScale() const;

  // Draws the part `src` (texture pixels) of `texture` onto the local box `box`, transformed
  // by `toTarget`, tinted by `tint`, with opacity `alpha`.
  void drawTexture(const Texture& texture, const Bounds& src, const Bounds& box,
                   const Affine& toTarget, Color tint, float alpha, BlendMode mode);
  // The whole texture onto `box`.
  void drawTexture(const Texture& texture, const Bounds& box, const Affine& toTarget, Color tint,
                   float alpha, BlendMode mode);
  // Filled triangles (three points each) in local points.
  void fillTriangles(const std::vector<Point>& points, const Affine& toTarget, Color color,
                     float alpha, BlendMode mode);
  void fillRect(const Bounds& box, const Affine& toTarget, Color color, float alpha, BlendMode mode);

  // Redirects drawing into `target` until popTarget(). Nested targets are restored in order,
  // each with the clip it had.
  void pushTarget(SDL_Texture* target, int width, int height);
  void popTarget();
  int targetWidth() const;
  int targetHeight() const;
  // Clears the whole current target to transparent (its clip does not apply).
  void clear();

  // The clip of the current target in its pixels; none draws on the whole target.
  const std::optional<PixelRect>& clip() const;
  void setClip(const std::optional<PixelRect>& clip);

  // Masked drawing. beginMask() redirects drawing into a scratch target that covers only
  // the pixels of the current target where `mask` (its box `maskBox` under `maskToTarget`)
  // can show, and returns the transform from the current target's pixels to the scratch's;
  // it returns nothing, and redirects nothing, when no pixel can show. endMask() keeps what
  // was drawn since only where the mask is light and draws it with `mode` onto the target
  // below. Masks nest.
  std::optional<Affine> beginMask(const Mask& mask, const Affine& maskToTarget);
  void endMask(BlendMode mode);

  // Replaces the whole current target with `texture`, stretched over it.
  void copyOver(const Texture& texture);
  // Multiplies what the whole current target holds by the level of `mask` (its box under
  // `maskToTarget`); everything outside the mask is cleared.
  void multiplyByMask(const Mask& mask, const Affine& maskToTarget);

  // While one is alive, the object being drawn uses `mode` in place of its own blend mode
  // (a masked object is drawn normally into its scratch target, then blended as a whole).
  // Each object's draw() starts a new one with no mode, so its children keep their own.
  class BlendOverride {
   public:
    BlendOverride(DrawContext& context, std::optional<BlendMode> mode)
        : context_(context), previous_(context.ownBlend_) {
      context_.ownBlend_ = mode;
    }
    ~BlendOverride() { context_.ownBlend_ = previous_; }
    BlendOverride(const BlendOverride&) = delete;
    BlendOverride& operator=(const BlendOverride&) = delete;

   private:
    DrawContext& context_;
    std::optional<BlendMode> previous_;
  };

 private:
  struct Target {
    SDL_Texture* texture;
    int width;
    int height;
    std::optional<PixelRect> clip;
    bool partOfTexture = false;  // the target is the top-left part of a larger texture
  };
  struct MaskLayer {
    TexturePtr scratch;
    PixelRect area;  // where the scratch's top-left part lands on the target below
    const Mask* mask;
    Affine maskToTarget;
  };
  struct Scratch {
    TexturePtr texture;
    bool inUse;
  };

  void chooseSampling(const Texture& texture, bool texelForPixel);
  void maskRegion(const Mask& mask, const Affine& maskToTarget, const PixelRect& region);
  void drawQuad(SDL_Texture* texture, const Point corners[4], const float uv[8],
                const SDL_Color& color);
  void applyClip();
  TexturePtr acquireScratch(int width, int height);
  void releaseScratch(const TexturePtr& texture);

  Graphics& graphics_;
  SDL_Renderer* renderer_;
  std::vector<Target> targets_;
  std::vector<MaskLayer> maskLayers_;
  std::vector<Scratch> scratchPool_;
  std::optional<BlendMode> ownBlend_;
};

}  // namespace engine
