/*
 * Works out which part of the canvas can be seen and how far positions move on taller screens.
 * VisibleArea::limit() expresses the device's edges in canvas points and trims the left and top to
 * the design area; ScreenMetrics::measure() turns that area into pixels and a scale, from which
 * band(), calcY() and calcYBottom() then calculate.
 */
#include "app/screen_metrics.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Clears floating-point noise, so that 1.9999999999999998 becomes 2 before the scale is compared
// with a threshold.
double round10(double value) { return std::round(value * 1e10) / 1e10; }

}  // namespace

VisibleArea VisibleArea::limit(const engine::Letterbox& box, double designWidth, double designHeight) {
  VisibleArea area;
  constexpr double kCanvasW = engine::Letterbox::kCanvasWidth;
  constexpr double kCanvasH = engine::Letterbox::kCanvasHeight;
  if (kCanvasW > kCanvasH) std::swap(designWidth, designHeight);
  // The design is centred on the canvas: one 40 points wider has its left edge at -20.
  area.designLeft = -(designWidth - kCanvasW) / 2;
  area.designTop = -(designHeight - kCanvasH) / 2;
  // Offsets are in pixels: 64 at scale 2 puts the device's edge at -32 points.
  area.deviceLeft = -box.offsetX / box.scale;
  area.deviceTop = -box.offsetY / box.scale;
  area.deviceWidth = box.screenWidth / box.scale;
  area.deviceHeight = box.screenHeight / box.scale;
  // A visible edge further out than the design edge is replaced by the design edge.
  area.left = std::max(area.deviceLeft, area.designLeft);
  area.top = std::max(area.deviceTop, area.designTop);
  return area;
}

ScreenMetrics ScreenMetrics::measure(const engine::Letterbox& box, const VisibleArea& visible) {
  ScreenMetrics m;
  m.visible = visible;
  // The engine scales both axes alike, so one content scale serves both directions.
  const double pixelsPerPoint = box.scale;
  m.scale = round10(pixelsPerPoint);
  m.physicalW = static_cast<int>(std::lround(visible.width() * pixelsPerPoint));
  m.physicalH = static_cast<int>(std::lround(visible.height() * pixelsPerPoint));
  m.suffix = suffixFor(m.scale);
  m.sizeMultiply = sizeMultiplyFor(m.scale);
  return m;
}

double ScreenMetrics::band() const {
  // Half the extra height, in points: 176 pixels beyond the scaled canvas at scale 2 give 44.
  return (physicalH - engine::Letterbox::kCanvasHeight * scale) / scale / 2;
}

double ScreenMetrics::calcY(double y) const {
  const double b = band();
  if (b == 0) return y;
  // Rounds towards zero: 10.5 with a band of 44 gives -33.5, then -33.
  return std::trunc(y - b) + 0.0;  // + 0.0 turns a negative zero into 0
}

double ScreenMetrics::calcYBottom(double y) const {
  const double b = band();
  if (b == 0) return y;
  const double moved = y + b;
  // Rounds away from zero, unlike calcY(): 54.5 becomes 55 and -3.2 becomes -4.
  return (moved < 0 ? -std::ceil(-moved) : std::ceil(moved)) + 0.0;
}

std::string suffixFor(double scale) { return scale >= ScreenMetrics::kHighDensityScale ? "-hd" : ""; }

double sizeMultiplyFor(double scale) { return scale >= ScreenMetrics::kHighDensityScale ? 0.5 : 1; }

}  // namespace app
