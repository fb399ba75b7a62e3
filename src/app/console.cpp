/*
 * Shows debug text as a stack of lines in one group on the stage. Each print places its line below
 * the last in the group's own coordinates, then shifts the whole group so that the new line meets
 * the bottom edge, and finally drops lines that rose too far. Nothing is shown until start is
 * called.
 */
#include "app/console.h"

#include <algorithm>

namespace app {

Console::Console(engine::Engine& engine, const VisibleArea& visible, const Log& log)
    : engine_(engine), visible_(visible), log_(log) {}

Console::~Console() { stop(); }

void Console::start(const ConsoleOptions& options) {
  if (options.height) height_ = options.height;
  if (options.font_color) fontColor_ = *options.font_color;
  if (options.font_size) fontSize_ = *options.font_size;
  if (options.terminal) terminal_ = *options.terminal;
  // This must come before the new group is made, since stop clears group_ and enabled_.
  stop();
  group_ = engine::Group::create();
  engine_.stage().insert(group_);
  enabled_ = true;
}

void Console::print(const std::string& text, std::optional<engine::Color> color) {
  if (!enabled_) return;
  if (terminal_) log_.plain("> (" + std::to_string(engine_.clock().epochSeconds()) + "): " + text);

  engine::TextOptions look;
  look.text = "> " + text;
  look.font = kFont;
  look.fontSize = fontSize_;
  look.width = static_cast<float>(visible_.width());
  look.color = color.value_or(fontColor_);
  auto line = group_->add<engine::Text>(engine_.graphics(), look);
  line->anchorX = 0;
  line->anchorY = 0;
  line->x = static_cast<float>(visible_.left);
  line->y = lines_.empty() ? static_cast<float>(visible_.top) : lines_.back()->y + lines_.back()->height();
  lines_.push_back(line);
  group_->toFront();

  // The newest line always ends on the visible bottom edge; the older ones move up.
  group_->y = static_cast<float>(visible_.bottom()) - (line->y + line->height());
  removeScrolledOff();
}

void Console::removeScrolledOff() {
  const double limit = visible_.bottom() - console_height();
  std::erase_if(lines_, [&](const std::shared_ptr<engine::Text>& line) {
    const bool scrolledOff = group_->y + line->y < limit;
    if (scrolledOff) line->removeSelf();
    return scrolledOff;
  });
}

// Works when nothing was started or when called twice; the options stay for the next start.
void Console::stop() {
  enabled_ = false;
  for (const auto& line : lines_) line->removeSelf();
  lines_.clear();
  if (group_) group_->removeSelf();
  group_.reset();
}

}  // namespace app
