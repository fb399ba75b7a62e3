// On-screen debug aids of the utilities: the loading text, the placeholder banner of a run
// that simulates ads, the coordinate grid and the screenshot strip.
#pragma once

#include <memory>

#include "engine/group.h"
#include "engine/image.h"
#include "engine/shapes.h"
#include "engine/text.h"

namespace app {

class Context;

// The screenshot strip's modes.
enum class ScreenshotMode { Screen = 1, SceneView = 2, Stage = 3 };

class Diagnostics {
 public:
  static constexpr const char* kLoadingText = "Loading...";
  static constexpr const char* kLoadingFont = "FredokaOne-Regular";
  static constexpr float kLoadingFontSize = 22;
  static constexpr const char* kBannerPicture = "zobrik_banner-vertical.png";
  static constexpr float kBannerWidth = 360;
  static constexpr float kBannerHeight = 50;
  static constexpr double kGridStep = 20;
  static constexpr int kMaxGridLines = 100;
  static constexpr float kGridLabelSize = 6;
  static constexpr float kStripHeight = 50;
  static constexpr float kStripAlpha = 0.01f;

  explicit Diagnostics(Context& context) : context_(context) {}
  ~Diagnostics();
  Diagnostics(const Diagnostics&) = delete;
  Diagnostics& operator=(const Diagnostics&) = delete;

  // Removes the loading text if shown; when `on`, shows it at the canvas centre.
  void show_loading(bool on);

  // When the settings `simulateAds` and `showAds` are both true, shows a placeholder banner
  // hanging from the middle of the visible top edge, with `listener` on it if given. Always
  // removes a previous one first.
  void simulateAds(engine::TouchListener listener = nullptr);
  void removeSimulateAds();

  // Lines every dx (and dy) points over the visible area, at most kMaxGridLines each way,
  // labelled with their coordinates; red on 0, half and the whole canvas size, half-white
  // elsewhere. Returns the grid's group, on top of the stage.
  engine::GroupPtr grid(double dx = kGridStep, double dy = kGridStep);

  // Lays an almost invisible strip across the top of the visible area; each touch on it
  // saves a screenshot "shots_android_N.jpg" in the documents folder. A mode other than the
  // three known ones takes a capture of the screen.
  void screenshotButton(int mode = static_cast<int>(ScreenshotMode::Screen));

  const std::shared_ptr<engine::Text>& loadingText() const { return loading_; }
  const std::shared_ptr<engine::Image>& simulatedBanner() const { return banner_; }
  const std::shared_ptr<engine::Rect>& screenshotStrip() const { return strip_; }

 private:
  void addGridLine(engine::Group& grid, bool vertical, double at, double canvasSize);
  void takeScreenshot(int mode);

  Context& context_;
  std::shared_ptr<engine::Text> loading_;
  std::shared_ptr<engine::Image> banner_;
  std::shared_ptr<engine::Rect> strip_;
  int screenshotNumber_ = 0;
};

}  // namespace app
