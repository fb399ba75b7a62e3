// `console`: the on-screen debug console. Lines are added at the visible bottom edge and the
// older ones scroll up; a line whose top scrolls higher than `console_height` above the
// bottom edge is removed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/log.h"
#include "app/screen_metrics.h"
#include "engine/engine.h"
#include "engine/text.h"

namespace app {

// What start() takes; a field left empty keeps the console's present value.
struct ConsoleOptions {
  std::optional<double> height;            // console_height
  std::optional<engine::Color> font_color;
  std::optional<float> font_size;
  std::optional<bool> terminal;
};

class Console {
 public:
  static constexpr engine::Color kDefaultFontColor{0, 1, 0, 1};
  static constexpr float kDefaultFontSize = 8;
  static constexpr const char* kFont = "native.systemFontBold";

  // `visible` is read at every print, so the console follows the visible area as it changes.
  Console(engine::Engine& engine, const VisibleArea& visible, const Log& log);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Takes the options given, stops a previous start, makes a new group on top of the stage
  // with an empty line list, and enables the console.
  void start(const ConsoleOptions& options = {});
  // Adds one line in `color` (font_color when absent); nothing while the console is disabled.
  // With `terminal` on the line is also written to the log as "> (time): text".
  void print(const std::string& text, std::optional<engine::Color> color = std::nullopt);
  // Disables the console and removes its lines and its group.
  void stop();

  bool enabled() const { return enabled_; }
  // console_height: the visible area's height unless start() was given one.
  double console_height() const { return height_.value_or(visible_.height()); }
  engine::Color font_color() const { return fontColor_; }
  float font_size() const { return fontSize_; }
  bool terminal() const { return terminal_; }

  const std::vector<std::shared_ptr<engine::Text>>& lines() const { return lines_; }
  const engine::GroupPtr& group() const { return group_; }

 private:
  void removeScrolledOff();

  engine::Engine& engine_;
  const VisibleArea& visible_;
  const Log& log_;
  bool enabled_ = false;
  std::optional<double> height_;
  engine::Color fontColor_ = kDefaultFontColor;
  float fontSize_ = kDefaultFontSize;
  bool terminal_ = false;
  std::vector<std::shared_ptr<engine::Text>> lines_;
  engine::GroupPtr group_;
};

}  // namespace app
