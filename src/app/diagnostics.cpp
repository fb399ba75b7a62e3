/*
 * Draws debugging aids straight on the engine's stage and saves numbered screenshots. The loading
 * text, banner and strip are each held in a member; a new call takes the old object off the stage
 * first, and the destructor takes off whatever is left. A grid is held by no member, so removing
 * it is up to the caller. Positions are worked out once, at the call, so an object already shown
 * does not follow a later change of the visible area.
 */
#include "app/diagnostics.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/context.h"
#include "app/record.h"

namespace app {

namespace {

constexpr engine::Color kGridMark{1, 0, 0, 1};
constexpr engine::Color kGridLine{1, 1, 1, 0.5f};
constexpr const char* kGridFont = "native.systemFontBold";
constexpr float kGridLabelGap = 1;
constexpr const char* kScreenshotPrefix = "shots_android_";
constexpr const char* kScreenshotExtension = ".jpg";

std::string coordinateText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// Grid coordinates come from repeated addition, so a step such as 0.1 drifts off the exact value
// and == could miss a mark.
bool near(double a, double b) { return std::fabs(a - b) < 1e-6; }

}  // namespace

// The strip's touch listener captures `this`, so the strip has to leave the stage before this
// object goes.
Diagnostics::~Diagnostics() {
  show_loading(false);
  removeSimulateAds();
  if (strip_) strip_->removeSelf();
}

void Diagnostics::show_loading(bool on) {
  if (loading_) loading_->removeSelf();
  loading_.reset();
  if (!on) return;
  engine::TextOptions look;
  look.text = kLoadingText;
  look.font = kLoadingFont;
  look.fontSize = kLoadingFontSize;
  loading_ = context_.engine.stage().add<engine::Text>(context_.engine.graphics(), look);
  loading_->x = Context::screenW / 2.0f;
  loading_->y = Context::screenH / 2.0f;
}

void Diagnostics::simulateAds(engine::TouchListener listener) {
  removeSimulateAds();
  const engine::Json& settings = context_.zobrik_settings;
  if (!isTrue(settings, "simulateAds") || !isTrue(settings, "showAds")) return;
  const VisibleArea& visible = context_.metrics.visible;
  engine::Group& stage = context_.engine.stage();
  banner_ = context_.engine.graphics().newImage(&stage, kBannerPicture, kBannerWidth, kBannerHeight);
  banner_->anchorX = 0.5f;
  banner_->anchorY = 0;
  banner_->x = static_cast<float>((visible.left + visible.right()) / 2);
  banner_->y = static_cast<float>(visible.top);
  if (listener) banner_->addTouchListener(std::move(listener));
}

void Diagnostics::removeSimulateAds() {
  if (banner_) banner_->removeSelf();
  banner_.reset();
}

engine::GroupPtr Diagnostics::grid(double dx, double dy) {
  // Written as a negation so that NaN, for which `>` is false, falls back to the default step just
  // as zero and negative steps do.
  if (!(dx > 0)) dx = kGridStep;
  if (!(dy > 0)) dy = kGridStep;
  const VisibleArea& visible = context_.metrics.visible;
  auto grid = context_.engine.stage().add<engine::Group>();
  int lines = 0;
  // Starts at the first multiple of dx inside the visible area: a left edge of -30 with a step of
  // 20 gives ceil(-1.5) * 20 = -20. The cap bounds tiny steps: a step of 1 stops after 100 lines,
  // even if the area is wider.
  for (double x = std::ceil(visible.left / dx) * dx; x <= visible.right() && lines < kMaxGridLines; x += dx, ++lines) {
    addGridLine(*grid, true, x, Context::screenW);
  }
  lines = 0;
  for (double y = std::ceil(visible.top / dy) * dy; y <= visible.bottom() && lines < kMaxGridLines; y += dy, ++lines) {
    addGridLine(*grid, false, y, Context::screenH);
  }
  return grid;
}

void Diagnostics::addGridLine(engine::Group& grid, bool vertical, double at, double canvasSize) {
  const VisibleArea& visible = context_.metrics.visible;
  // `canvasSize` is 320 for vertical lines and 480 for horizontal ones. A mark shows only where a
  // line falls on it: a step of 20 meets 0, 160 and 320, while a step of 50 meets only 0.
  const bool mark = near(at, 0) || near(at, canvasSize) || near(at, canvasSize / 2);
  const auto position = static_cast<float>(at);
  const engine::Point from = vertical ? engine::Point{position, static_cast<float>(visible.top)}
                                      : engine::Point{static_cast<float>(visible.left), position};
  const engine::Point to = vertical ? engine::Point{position, static_cast<float>(visible.bottom())}
                                    : engine::Point{static_cast<float>(visible.right()), position};
  auto line = grid.add<engine::Line>(from, to);
  line->strokeWidth = 1;
  line->stroke = mark ? kGridMark : kGridLine;

  engine::TextOptions look;
  look.text = coordinateText(at);
  look.font = kGridFont;
  look.fontSize = kGridLabelSize;
  look.color = kGridMark;
  auto label = grid.add<engine::Text>(context_.engine.graphics(), look);
  label->anchorX = 0;
  label->anchorY = 0;
  label->x = from.x + kGridLabelGap;
  label->y = from.y + kGridLabelGap;
}

void Diagnostics::screenshotButton(int mode) {
  if (strip_) strip_->removeSelf();
  const VisibleArea& visible = context_.metrics.visible;
  strip_ = context_.engine.stage().add<engine::Rect>(static_cast<float>(visible.width()), kStripHeight);
  strip_->anchorY = 0;
  strip_->x = static_cast<float>((visible.left + visible.right()) / 2);
  strip_->y = static_cast<float>(visible.top);
  strip_->alpha = kStripAlpha;
  strip_->addTouchListener([this, mode](engine::TouchEvent& event) {
    if (event.phase == engine::TouchPhase::Began) takeScreenshot(mode);
    return true;
  });
}

void Diagnostics::takeScreenshot(int mode) {
  engine::Engine& engine = context_.engine;
  // Counts up before use, so the first file is number 1. The counter lives as long as this object;
  // a new one starts over with the same names.
  const std::string name = kScreenshotPrefix + std::to_string(++screenshotNumber_) + kScreenshotExtension;
  const auto file = engine.files().path(name);
  context_.log.line("UTILS", "taking screenshot: " + name);
  engine::DisplayObject* object = nullptr;
  if (mode == static_cast<int>(ScreenshotMode::SceneView) && engine.scenes().current()) {
    object = &engine.scenes().current()->view();
  } else if (mode == static_cast<int>(ScreenshotMode::Stage)) {
    object = &engine.stage();
  }
  // There is no object for mode Screen, for an unknown mode, or for SceneView while no scene is
  // current.
  if (!object) {
    engine.saveScreen(file);
    return;
  }
  engine::Native::savePicture(engine.captureObject(*object).get(), file);
}

}  // namespace app
