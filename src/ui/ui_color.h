// Colours of the UI toolkit: components from 0 to 255, as callers write them, turned into the
// engine's fractions only where a display object is coloured.
#pragma once

#include "engine/geometry.h"

namespace ui {

inline constexpr float kFullComponent = 255;

// Red, green, blue and alpha, each from 0 to 255 (opaque white by default).
struct Rgba {
  float r = kFullComponent;
  float g = kFullComponent;
  float b = kFullComponent;
  float a = kFullComponent;

  engine::Color toEngine() const {
    return {r / kFullComponent, g / kFullComponent, b / kFullComponent, a / kFullComponent};
  }
};

// Red, green and blue from 0 to 255 (white by default); always opaque.
struct Rgb {
  float r = kFullComponent;
  float g = kFullComponent;
  float b = kFullComponent;

  engine::Color toEngine() const { return {r / kFullComponent, g / kFullComponent, b / kFullComponent, 1}; }
};

}  // namespace ui
