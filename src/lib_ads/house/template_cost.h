// What a creative template may ask of the device as a whole. Each item of a template is
// bounded on its own (a blur's size, an effect picture's side), but a template can still ask
// for thousands of items, screens of overdraw, blurs over pictures of millions of pixels or a
// count text hundreds of screens wide. A template past any of these figures is refused before
// its view is built, as data the creative cannot use.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/json_fwd.h"
#include "lib_ads/house/template_layout.h"

namespace house {

struct TemplateBudget {
  size_t maxItems = 64;
  size_t maxNodes = 256;
  // The area of every drawn object inside the screen, added up, in screens.
  double maxDrawnScreens = 12;
  // Effect pictures made for the view (pixels), and the work of their effects (kernel taps
  // over them, effectWork): some ten full-screen blurs of the largest size on a phone.
  double maxEffectPixels = 16e6;
  double maxEffectWork = 2e9;
  // The count text: its size in points, and the pixels of its picture.
  double maxFontSize = 200;
  double maxTextPixels = 4e6;
};

// Why the template, laid out for this creative on this screen (`pixelsPerPoint` device pixels
// a point), asks for more than `budget`; none when it does not, or when it has no layout (the
// caller reports that on its own). Items are counted before anything is laid out.
std::optional<std::string> templateOverBudget(const engine::Json& templateRecord, const engine::Json& creative,
                                              const Screen& screen, double pixelsPerPoint,
                                              const TemplateBudget& budget = {});
// The same for a layout already made.
std::optional<std::string> layoutOverBudget(const Layout& layout, const Screen& screen, double pixelsPerPoint,
                                            const TemplateBudget& budget = {});

}  // namespace house
