// The fill effects a creative template may name, and their work on pixels.
//
// An effect is a name and a parameter record. A template's `params` are merged into the
// effect's defaults (nested records merged, plain values overwriting), so a template only
// names what it changes. A name not listed here is no effect: the object is drawn plainly.
//
//   "blur"        {"horizontal": {"size": 64}, "vertical": {"size": 64}}  Gaussian, sizes in points
//   "grayscale"   {}
//   "sepia"       {"intensity": 1}
//   "brightness"  {"intensity": 0}       -1 (black) to 1 (white), added to each component
//   "invert"      {}
//   "tint"        {"color": {"r": 1, "g": 1, "b": 1}, "amount": 0.5}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"

namespace house {

struct FillEffect {
  std::string name;
  engine::Json params = engine::Json::object();
  bool operator==(const FillEffect&) const = default;
};

// The effect `name` with `params` merged into its defaults; empty for an unknown name.
std::optional<FillEffect> makeFillEffect(const std::string& name,
                                         const engine::Json& params = engine::Json::object());

// The blur effect of a template's `blur` value: both sizes `size`.
FillEffect blurEffect(double size);

// Straight (not premultiplied) RGBA pixels, row by row.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Applies the effect in place to a picture of `pixelsPerPoint` density. A blur spreads colour
// weighted by alpha, so that transparent pixels around a picture do not darken its soft edge.
void applyFillEffect(const FillEffect& effect, Pixels& pixels, double pixelsPerPoint = 1);

// How far a blur reaches beyond the picture, in pixels (0 for other effects): a blurred
// rectangle is drawn on a picture that large around it so its edge can fade out.
int effectMargin(const FillEffect& effect, double pixelsPerPoint = 1);

// The picture a rectangle with an effect is drawn from, in pixels: its size at `pixelsPerPoint`
// (at most kMaxEffectSide a side: the screen is never larger) and the effect's margin on each
// side.
inline constexpr int kMaxEffectSide = 4096;
struct EffectPicture {
  int width = 0;
  int height = 0;
  int margin = 0;
};
EffectPicture effectRectPicture(float width, float height, const FillEffect& effect, double pixelsPerPoint);

// The work of applying the effect to `pixels` pixels: pixels times the kernel taps each pixel
// takes (both passes of a blur), or the pixels themselves for the per-pixel effects.
double effectWork(const FillEffect& effect, double pixels, double pixelsPerPoint = 1);

}  // namespace house
