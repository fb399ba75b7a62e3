#include "app/screen_follow.h"

#include <memory>
#include <optional>

#include "app/record.h"

namespace app {

namespace {

// The scene that holds nothing of the child's: laid out again as soon as the screen changes.
constexpr const char* kRelaidAtOnce = "menu";

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// Whether the menu may be made again now: entered, with nothing above it that holds on to it
// (a change under way, an alert such as the parental gate, a house ad).
bool menuIsIdle(Context& context) {
  engine::Scenes& scenes = context.engine.scenes();
  return scenes.currentName() == kRelaidAtOnce && !scenes.changing() && scenes.overlayName().empty() &&
         !context.engine.native().alerts().isOpen() && !context.KEY_EVENT_BLOCKED.value_or(false);
}

}  // namespace

ScreenMetrics screenMetricsFor(const engine::Letterbox& box, const engine::Json& settings) {
  const double designWidth = numberOr(settings, "design_game_width", VisibleArea::kDesignWidth);
  const double designHeight = numberOr(settings, "design_game_height", VisibleArea::kDesignHeight);
  return ScreenMetrics::measure(box, VisibleArea::limit(box, designWidth, designHeight));
}

void resizeScreen(Context& context, int width, int height) {
  engine::Engine& engine = context.engine;
  engine.setScreenSize(width, height);
  context.metrics = screenMetricsFor(engine.letterbox(), context.zobrik_settings);
  const VisibleArea& visible = context.metrics.visible;
  if (context.lib_overlay) context.lib_overlay->relay(visible);
  engine.setPictureArea({static_cast<float>(visible.left), static_cast<float>(visible.top),
                         static_cast<float>(visible.right()), static_cast<float>(visible.bottom())});
  context.log.plain("*** screen resized: " + std::to_string(width) + "x" + std::to_string(height));
}

void followScreenSize(Context& context) {
  // The size reported last and not applied yet.
  auto pending = std::make_shared<std::optional<ScreenSize>>();
  auto apply = [&context, pending] {
    const ScreenSize size = **pending;
    pending->reset();
    const engine::Letterbox& box = context.engine.letterbox();
    if (size.width == box.screenWidth && size.height == box.screenHeight) return false;
    resizeScreen(context, size.width, size.height);
    return true;
  };
  engine::Engine& engine = context.engine;
  engine.events().addListener(engine::Engine::kScreenResizeEvent, [pending](const engine::Json& size) {
    *pending = ScreenSize{size.value("width", 0), size.value("height", 0)};
  });
  engine.events().addFrameListener([&context, pending, apply](const engine::FrameEvent&) {
    if (!*pending || !menuIsIdle(context)) return;
    if (apply()) context.engine.scenes().renewCurrent();
  });
  // Any other scene keeps its layout until the app leaves it; the scene entered then (made
  // again if it was kept from before) is laid out for the new size.
  engine.scenes().onChangeBegins = [&context, pending, apply](const std::string& to) {
    if (!*pending) return;
    if (apply()) context.engine.scenes().removeScene(to);
  };
}

}  // namespace app
