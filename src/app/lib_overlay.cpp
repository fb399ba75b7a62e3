/*
 * Covers the screen outside the design area with black rectangles on the stage. `layOut` only adds
 * bars, to the stage and to `bars_`, so `relay` clears out the old ones before calling it and then
 * moves the new ones to the old place among the stage's children.
 */
#include "app/lib_overlay.h"

namespace app {

namespace {

std::shared_ptr<engine::Rect> blackBar(engine::Group& stage, double left, double top, double width,
                                       double height) {
  auto bar = stage.add<engine::Rect>(static_cast<float>(width), static_cast<float>(height));
  bar->anchorX = 0;
  bar->anchorY = 0;
  bar->x = static_cast<float>(left);
  bar->y = static_cast<float>(top);
  bar->setFillColor(0, 0, 0);
  return bar;
}

}  // namespace

LibOverlay::LibOverlay(engine::Group& stage, const VisibleArea& visible) : stage_(stage) { layOut(visible); }

void LibOverlay::relay(const VisibleArea& visible) {
  // Read before the removal, while the first bar still has an index; with no old bars the new ones
  // stay at the end.
  const size_t at = bars_.empty() ? stage_.numChildren() : stage_.indexOf(bars_.front().get());
  for (const auto& bar : bars_) bar->removeSelf();
  bars_.clear();
  layOut(visible);
  for (size_t i = 0; i < bars_.size(); ++i) stage_.moveToIndex(bars_[i].get(), at + i);
}

void LibOverlay::layOut(const VisibleArea& visible) {
  engine::Group& stage = stage_;
  const double designWidth = engine::Letterbox::kCanvasWidth - 2 * visible.designLeft;
  const double designHeight = engine::Letterbox::kCanvasHeight - 2 * visible.designTop;
  const double designRight = visible.designLeft + designWidth;
  const double designBottom = visible.designTop + designHeight;
  // With a canvas width of 320 and a designLeft of -20, the design area runs from -20 to 340. A
  // device width of 400 then gives w = 20 and bars from -40 to -20 and from 340 to 360.
  if (visible.deviceWidth > designWidth) {
    const double w = (visible.deviceWidth - designWidth) / 2;
    const double top = 240 - visible.deviceHeight / 2;
    bars_.push_back(blackBar(stage, visible.designLeft - w, top, w, visible.deviceHeight));
    bars_.push_back(blackBar(stage, designRight, top, w, visible.deviceHeight));
  }
  // Both tests can hold at once; each pair of bars spans the full device size, so the corners are
  // covered too.
  if (visible.deviceHeight > designHeight) {
    const double h = (visible.deviceHeight - designHeight) / 2;
    const double left = 160 - visible.deviceWidth / 2;
    bars_.push_back(blackBar(stage, left, designBottom, visible.deviceWidth, h));
    bars_.push_back(blackBar(stage, left, visible.designTop - h, visible.deviceWidth, h));
  }
}

}  // namespace app
