// One frame's drawing: textured and coloured triangles sent to the current render target
// with premultiplied blending, plus a stack of offscreen targets for snapshots and masks.
#pragma once

#include <memory>
#include <vector>

#include "engine/display_object.h"
#include "engine/geometry.h"
#include "engine/texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Graphics;

class DrawContext {
 public:
  explicit DrawContext(Graphics& graphics);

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

  // Redirects drawing into `target` until popTarget(). Nested targets are restored in order.
  void pushTarget(SDL_Texture* target, int width, int height);
  void popTarget();
  SDL_Texture* currentTarget() const;
  int targetWidth() const;
  int targetHeight() const;
  // Clears the current target to transparent.
  void clear();

  // A scratch target the size of the current one, cleared, for drawing a masked object.
  // Released by releaseScratch in reverse order.
  TexturePtr acquireScratch();
  void releaseScratch();

  // Draws `content` (a scratch target holding what the masked object drew) onto the current
  // target, keeping it only where `mask` is light: the mask covers `maskBox` under
  // `maskToTarget`, and everything outside it is hidden.
  void drawMaskedContent(const Texture& content, const Mask& mask, const Bounds& maskBox,
                         const Affine& maskToTarget, BlendMode mode);

 private:
  void setBlend(SDL_Texture* texture, BlendMode mode);

  Graphics& graphics_;
  SDL_Renderer* renderer_;
  struct Target {
    SDL_Texture* texture;
    int width;
    int height;
  };
  std::vector<Target> targets_;
  std::vector<TexturePtr> scratchPool_;
  size_t scratchInUse_ = 0;
};

}  // namespace engine
