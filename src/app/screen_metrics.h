// The screen as the app sees it: the visible area limited to the design area, the device
// pixels it covers, the artwork suffix, and the vertical placement helpers.
#pragma once

#include <string>

#include "engine/graphics.h"

namespace app {

// The visible area after the overlay has limited it to the design area.
struct VisibleArea {
  static constexpr double kDesignWidth = 360;
  static constexpr double kDesignHeight = 570;

  double left = 0;  // canvas x of the visible left edge (negative when there is a band)
  double top = 0;
  double designLeft = -20;
  double designTop = -45;
  // The device's own visible area, before the limit.
  double deviceLeft = 0;
  double deviceTop = 0;
  double deviceWidth = 320;
  double deviceHeight = 480;

  double right() const { return engine::Letterbox::kCanvasWidth - left; }
  double bottom() const { return engine::Letterbox::kCanvasHeight - top; }
  double width() const { return right() - left; }
  double height() const { return bottom() - top; }

  // Limits the device's visible area to a design area of the given size centred on the
  // canvas (width and height swap roles on a canvas wider than tall).
  static VisibleArea limit(const engine::Letterbox& box, double designWidth = kDesignWidth,
                           double designHeight = kDesignHeight);
};

struct ScreenMetrics {
  static constexpr float kHighDensityScale = 1.75f;

  double scale = 1;           // device pixels per canvas point, rounded to 10 decimals
  int physicalW = 320;        // device pixels of the visible area
  int physicalH = 480;
  std::string suffix;         // "" or "-hd"
  double sizeMultiply = 1;    // 1, or 0.5 on high-density screens
  VisibleArea visible;

  static ScreenMetrics measure(const engine::Letterbox& box, const VisibleArea& visible);

  // The height of the band above (and below) the canvas, in canvas points.
  double band() const;
  // The global placement pair: a y laid out from the top (or bottom) edge moved into the band.
  // Without a band they return y unchanged; otherwise calcY truncates toward zero and
  // calcYBottom rounds away from zero.
  double calcY(double y) const;
  double calcYBottom(double y) const;
};

// The suffix and size multiplier for a scale, by the 1.75 threshold (inclusive for "-hd").
std::string suffixFor(double scale);
double sizeMultiplyFor(double scale);

}  // namespace app
