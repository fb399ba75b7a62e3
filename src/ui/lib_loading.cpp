#include "ui/lib_loading.h"

#include <array>
#include <string>

#include "app/context.h"

namespace ui {

namespace {

constexpr const char* kDotImage = "menu/crosspromotion_dot.png";
constexpr float kDotSize = 16;
// The fade and the rest each take this share of the period.
constexpr double kHalfPeriod = 0.5;

// One pulse: a jump to full opacity, a fade to the resting opacity over half a period, and a
// rest for the other half; then again. Each step is one animation held as the dot's own
// `transition`, so cancelling that (or destroying the dot) ends the pulse for good.
struct Pulse {
  std::weak_ptr<LayeredObject> owner;
  std::string dot;
  std::array<double, 3> times;
  std::array<float, 3> values;
};

void runStep(const Pulse& pulse, size_t step) {
  auto owner = pulse.owner.lock();
  if (!owner) return;
  auto found = owner->items.find(pulse.dot);
  if (found == owner->items.end()) return;
  Item& item = found->second;
  engine::Tween tween;
  tween.alpha = pulse.values[step];
  engine::TweenOptions options;
  options.time = pulse.times[step];
  options.onComplete = [pulse, step] { runStep(pulse, (step + 1) % pulse.times.size()); };
  engine::Transitions& transitions = owner->context().engine.transitions();
  transitions.cancel(item.transition);
  item.transition = transitions.to(item.object, tween, options);
}

}  // namespace

namespace lib_loading {

std::shared_ptr<LayeredObject> new_loading_dots(app::Context& context, const LoadingDotsOptions& options) {
  auto dots = lib_object::new_object(context);
  const float firstX = -static_cast<float>(options.cnt - 1) * options.spacing / 2;
  for (int i = 1; i <= options.cnt; ++i) {
    const std::string name = "dot_" + std::to_string(i);
    ImageDefinition definition;
    definition.image = kDotImage;
    definition.width = kDotSize;
    definition.height = kDotSize;
    definition.x = firstX + static_cast<float>(i - 1) * options.spacing;
    definition.alpha = options.min_alpha;
    Item& item = dots->add_item(name, dots->add_image(definition, dots->view()).image);
    const double half = options.time * kHalfPeriod;
    const Pulse pulse{dots, name, {0, half, half}, {1, options.min_alpha, options.min_alpha}};
    const double delay = (i - 1) * options.time / options.cnt;
    item.timer = context.engine.timers().performWithDelay(
        delay, [pulse](const engine::TimerEvent&) { runStep(pulse, 0); });
  }
  return dots;
}

}  // namespace lib_loading

}  // namespace ui
