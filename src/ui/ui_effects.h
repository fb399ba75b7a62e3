// Stepped effects on display objects: scale (bounce), opacity (bounce_alpha) and position
// (bouncexy) animated through a list of steps, and a rotation wobble (shake, add_shake_effect).
//
// Every effect keeps the handle of its running step in a named field of the animated object,
// so that a later call under the same name replaces or stops it. The engine's display objects
// carry no free-form fields, so those fields live here: one record per object, keyed by the
// object's weak pointer (by owner, so a later object at the same address is a new key) and
// dropped once the object is gone. Every user of the effects must therefore share one
// UiEffects: make it once per application context.
//
// Durations are milliseconds, angles degrees, scales factors, anchors fractions of the
// object's size. Easing names are the engine's Penner names; an unknown name is linear.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display_object.h"

namespace engine {
class Engine;
}

namespace app {
class Context;
class Log;
}  // namespace app

namespace ui {

using EffectCallback = std::function<void()>;

// What every stepped effect takes.
struct StepOptions {
  std::string name = "bounce";   // the object's field that holds the running step
  std::string action = "start";  // "start" or "stop"
  std::vector<double> times;     // step durations; required for "start"
  bool loop = false;             // repeat the steps until stopped or replaced
  std::vector<std::string> easings;  // per step; a missing or unknown name is linear
  // Entry i runs when step i completes and step i + 1 begins (never after the last step).
  std::vector<EffectCallback> step_callbacks;
  EffectCallback callback;  // once, on a 0 ms timer, after the last step or after "stop"
};

struct BounceOptions : StepOptions {
  std::vector<float> scales;                  // targets for both axes
  std::optional<std::vector<float>> scales_x;  // per axis; absent: `scales`
  std::optional<std::vector<float>> scales_y;
  std::optional<float> start_scale_x;  // set at the start; absent: the object's current scale
  std::optional<float> start_scale_y;
  float end_scale_x = 1;  // set by "stop"
  float end_scale_y = 1;
  float flipped = 1;  // applied to every x target (-1 for a mirrored object)
  bool x_fixed = false;  // leave that axis unanimated
  bool y_fixed = false;
};

struct BounceAlphaOptions : StepOptions {
  std::vector<float> values;  // target opacities
};

struct BounceXYOptions : StepOptions {
  std::vector<float> offsets_x;  // moves in points, or absolute positions with `fixed`
  std::vector<float> offsets_y;
  bool fixed = false;
};

struct ShakeOptions {
  std::string name = "shake";                  // field of the rotation animation
  std::optional<std::string> loop_timer_name;  // field of the step timer; absent: name + "_timer"
  std::string action = "start";
  double angle = 10;
  double time_min = 500;
  std::optional<double> time_max;  // absent: time_min
  std::optional<int> loops;        // cycles; absent: endless
  float xReference_offset = 0;     // pivot shift in points
  float yReference_offset = 0;
  bool half_shake = false;           // +angle and back, without the swing to -angle
  double angle_decrease_factor = 0;  // the amplitude shrinks by this share each swing
  EffectCallback callback;
};

struct ShakeEffectOptions {
  std::string name = "shake";
  double angle = 10;
  double time_min = 500;
  std::optional<double> time_max;
  std::optional<int> loops;
  float xReference_offset = 0;
  float yReference_offset = 0;
  EffectCallback callback;
};

// What a named field holds: an animation handle or a timer handle.
struct NamedHandle {
  enum class Kind { Animation, Timer };
  Kind kind = Kind::Animation;
  uint64_t id = 0;
  bool operator==(const NamedHandle&) const = default;
};

struct ShakeParams {
  double angle = 10;
  double time_min = 500;
  double time_max = 500;
  std::optional<int> loops;  // absent: endless
  float orig_angle = 0;      // the rotation when the effect was attached
  int step = 1;              // 1 to 3
  float orig_xReference = 0.5f;  // the anchor point when the effect was attached
  float orig_yReference = 0.5f;
  float xReference_offset = 0;
  float yReference_offset = 0;
  EffectCallback callback;
  std::optional<int> loop_cnt;  // cycles done; absent while the effect is not running
  double time = 0;              // the current cycle's duration
};

class EffectsState;

// The wobble attached to one object by add_shake_effect, driven by animation completion.
class ShakeEffect {
 public:
  ShakeEffect(std::weak_ptr<EffectsState> state, std::weak_ptr<engine::DisplayObject> object,
              ShakeParams params, std::string name);

  // Starts the wobble, or continues it from the step it is at.
  void start_shake();
  // Cancels the running step; unless `keep`, also puts the object back to rest.
  void stop_shake(bool keep = false);

  ShakeParams shake_params;
  std::string shake_effect_name;

 private:
  void stepCompleted();

  std::weak_ptr<EffectsState> state_;
  std::weak_ptr<engine::DisplayObject> object_;
  std::weak_ptr<ShakeEffect> self_;
  friend class UiEffects;
};

using ShakeEffectPtr = std::shared_ptr<ShakeEffect>;

class UiEffects {
 public:
  // Log lines go to `log` with the prefix "UI EFFECTS: " (the log prints only in debug runs).
  // The engine and the log must outlive the effects; effects still running when the UiEffects
  // goes away finish their present step and call nothing more.
  UiEffects(engine::Engine& engine, const app::Log& log);
  explicit UiEffects(app::Context& context);
  ~UiEffects();
  UiEffects(const UiEffects&) = delete;
  UiEffects& operator=(const UiEffects&) = delete;

  // An absent object logs "No object!", absent options "No parameters provided!"; either
  // does nothing else. `bounce` scales an object about the middle of its box, so that a
  // group hanging from its top-left corner (a toggle) squashes in place.
  void bounce(const engine::DisplayObjectPtr& object, const std::optional<BounceOptions>& options);
  void bounce_alpha(const engine::DisplayObjectPtr& object, const std::optional<BounceAlphaOptions>& options);
  void bouncexy(const engine::DisplayObjectPtr& object, const std::optional<BounceXYOptions>& options);
  void shake(const engine::DisplayObjectPtr& object, const std::optional<ShakeOptions>& options);
  // Attaches a wobble to the object (replacing one attached before) and returns it; null when
  // the object or the options are missing.
  ShakeEffectPtr add_shake_effect(const engine::DisplayObjectPtr& object,
                                  const std::optional<ShakeEffectOptions>& options);

  // The wobble attached to the object, or null.
  ShakeEffectPtr shakeEffectOf(const engine::DisplayObjectPtr& object) const;
  // What the object's field `name` holds while its animation or timer runs; absent otherwise.
  std::optional<NamedHandle> field(const engine::DisplayObjectPtr& object, const std::string& name) const;
  // Cancels what the field holds and clears it, as an effect taking that name does.
  void cancelField(const engine::DisplayObjectPtr& object, const std::string& name);

 private:
  std::shared_ptr<EffectsState> state_;
};

}  // namespace ui
