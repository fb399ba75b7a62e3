#include "engine/container.h"

#include <SDL.h>

#include <cmath>

#include "engine/draw_context.h"

namespace engine {

void Container::drawContent(DrawContext& context, const Affine& toTarget, float alpha) const {
  // The clip is the axis-aligned box around the transformed clip box, in target pixels.
  const Bounds box = toTarget.applyToBox(localBounds());
  SDL_Rect previous;
  SDL_RenderGetClipRect(context.renderer(), &previous);
  const bool hadClip = SDL_RenderIsClipEnabled(context.renderer());
  SDL_Rect clip{static_cast<int>(std::floor(box.xMin)), static_cast<int>(std::floor(box.yMin)),
                static_cast<int>(std::ceil(box.xMax) - std::floor(box.xMin)),
                static_cast<int>(std::ceil(box.yMax) - std::floor(box.yMin))};
  if (hadClip) SDL_IntersectRect(&clip, &previous, &clip);
  if (clip.w <= 0 || clip.h <= 0) return;
  SDL_RenderSetClipRect(context.renderer(), &clip);
  Group::drawContent(context, toTarget, alpha);
  SDL_RenderSetClipRect(context.renderer(), hadClip ? &previous : nullptr);
}

}  // namespace engine
