#include "engine/container.h"

#include "engine/draw_context.h"

namespace engine {

void Container::drawContent(DrawContext& context, const Affine& toTarget, float opacity) const {
  // The clip is the axis-aligned box around the transformed clip box, in target pixels,
  // inside whatever clip an outer container set.
  const std::optional<PixelRect> outer = context.clip();
  const PixelRect whole = outer.value_or(PixelRect{0, 0, context.targetWidth(), context.targetHeight()});
  const PixelRect clip = whole.covering(toTarget.applyToBox(localBounds()));
  if (clip.empty()) return;
  context.setClip(clip);
  Group::drawContent(context, toTarget, opacity);
  context.setClip(outer);
}

}  // namespace engine
