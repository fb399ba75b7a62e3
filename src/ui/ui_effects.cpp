#include "ui/ui_effects.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <random>
#include <string_view>

#include "app/context.h"
#include "app/log.h"
#include "engine/easing.h"
#include "engine/engine.h"

namespace ui {

namespace {

constexpr std::string_view kLogPrefix = "UI EFFECTS: ";
constexpr std::string_view kNoObject = "No object!";
constexpr std::string_view kNoParameters = "No parameters provided!";
constexpr std::string_view kUndefinedAction = "Undefined action specified";
constexpr std::string_view kNoTimes = "Times table not provided!";
constexpr std::string_view kNoScalesX = "Scales table (x) not provided!";
constexpr std::string_view kNoScalesY = "Scales table (y) not provided!";
constexpr std::string_view kNoValues = "Scales table not provided!";
constexpr std::string_view kScalesLength = "Lenghts of times and scales tables must match!";
constexpr std::string_view kNoOffsetsX = "Offsets x table not provided!";
constexpr std::string_view kNoOffsetsY = "Offsets y table not provided!";
constexpr std::string_view kOffsetsXLength = "Lenghts of times and x offsets tables must match!";
constexpr std::string_view kOffsetsYLength = "Lenghts of times and y offsets tables must match!";

constexpr std::string_view kStart = "start";
constexpr std::string_view kStop = "stop";
constexpr std::string_view kTimerSuffix = "_timer";

// Shares of a wobble cycle's duration taken by each swing.
constexpr double kQuarterSwing = 0.25;
constexpr double kHalfSwing = 0.5;
constexpr int kLastSwing = 3;

using engine::DisplayObject;
using engine::DisplayObjectPtr;

NamedHandle animationHandle(engine::TransitionHandle id) { return {NamedHandle::Kind::Animation, id}; }
NamedHandle timerHandle(engine::TimerHandle id) { return {NamedHandle::Kind::Timer, id}; }

engine::Easing easingAt(const std::vector<std::string>& easings, size_t index) {
  return index < easings.size() ? engine::easingByName(easings[index]) : engine::linear;
}

// Moves the anchor so that the object turns about a point offset from its old anchor, and
// moves the object by the same amount so that its picture stays in place. An axis without a
// size keeps its anchor: there is no fraction of nothing (and 0 / 0 would poison it).
void shiftPivot(DisplayObject& object, float dx, float dy) {
  if (dx != 0 && object.width() > 0) object.anchorX += dx / object.width();
  if (dy != 0 && object.height() > 0) object.anchorY += dy / object.height();
  object.x += dx;
  object.y += dy;
}

// One wobble cycle's duration: a whole number of ms drawn evenly from the range, or the
// minimum when the range is a single value.
double drawCycleTime(std::mt19937& random, double timeMin, double timeMax) {
  if (timeMin == timeMax) return timeMin;
  const auto low = std::llround(std::min(timeMin, timeMax));
  const auto high = std::llround(std::max(timeMin, timeMax));
  return static_cast<double>(std::uniform_int_distribution<long long>(low, high)(random));
}

}  // namespace

// What the effects share: the engine, the log, and the named fields of every animated object.
class EffectsState : public std::enable_shared_from_this<EffectsState> {
 public:
  EffectsState(engine::Engine& host, const app::Log& log) : engine(host), log_(log) {}

  void say(std::string_view message) const { log_.plain(std::string(kLogPrefix) + std::string(message)); }

  // The field as stored, running or not.
  std::optional<NamedHandle> held(const DisplayObjectPtr& object, const std::string& name) const {
    auto record = records_.find(object);
    if (record == records_.end()) return std::nullopt;
    auto found = record->second.fields.find(name);
    if (found == record->second.fields.end()) return std::nullopt;
    return found->second;
  }

  void hold(const DisplayObjectPtr& object, const std::string& name, NamedHandle handle) {
    recordOf(object).fields[name] = handle;
  }

  void clear(const DisplayObjectPtr& object, const std::string& name) {
    auto record = records_.find(object);
    if (record != records_.end()) record->second.fields.erase(name);
  }

  void cancelField(const DisplayObjectPtr& object, const std::string& name) {
    if (auto handle = held(object, name)) cancel(*handle);
    clear(object, name);
  }

  bool isRunning(NamedHandle handle) const {
    return handle.kind == NamedHandle::Kind::Timer ? engine.timers().isActive(handle.id)
                                                   : engine.transitions().isActive(handle.id);
  }

  void cancel(NamedHandle handle) {
    if (handle.kind == NamedHandle::Kind::Timer) {
      engine.timers().cancel(handle.id);
    } else {
      engine.transitions().cancel(handle.id);
    }
  }

  // Runs `callback` on a 0 ms timer, after the present frame's work.
  void callSoon(const EffectCallback& callback) {
    if (!callback) return;
    engine.timers().performWithDelay(0, [callback](const engine::TimerEvent&) { callback(); });
  }

  ShakeEffectPtr shakeEffectOf(const DisplayObjectPtr& object) const {
    auto record = records_.find(object);
    return record == records_.end() ? nullptr : record->second.shakeEffect;
  }

  void attach(const DisplayObjectPtr& object, ShakeEffectPtr effect) {
    recordOf(object).shakeEffect = std::move(effect);
  }

  engine::Engine& engine;

 private:
  struct ObjectRecord {
    std::map<std::string, NamedHandle> fields;
    ShakeEffectPtr shakeEffect;
  };

  // The object's record, made on first use; records of objects that are gone are dropped here.
  ObjectRecord& recordOf(const DisplayObjectPtr& object) {
    std::erase_if(records_, [](const auto& entry) { return entry.first.expired(); });
    return records_[object];
  }

  const app::Log& log_;
  std::map<std::weak_ptr<DisplayObject>, ObjectRecord, std::owner_less<>> records_;
};

namespace {

// Logs why a call cannot go on; true when it can.
bool callIsComplete(const EffectsState& state, const DisplayObjectPtr& object, bool hasOptions) {
  if (!object) {
    state.say(kNoObject);
    return false;
  }
  if (!hasOptions) {
    state.say(kNoParameters);
    return false;
  }
  return true;
}

enum class Action { Start, Stop, Undefined };

Action actionOf(const EffectsState& state, const std::string& action) {
  if (action == kStart) return Action::Start;
  if (action == kStop) return Action::Stop;
  state.say(kUndefinedAction);
  return Action::Undefined;
}

// One list a call needs: its length and what to log when it is empty or of another length.
struct ListCheck {
  size_t length;
  std::string_view whenEmpty;
  std::string_view whenLengthDiffers;
};

// Logs the first check that fails; true when every list is there and as long as `times`.
bool listsAreValid(const EffectsState& state, size_t timesLength, std::initializer_list<ListCheck> lists) {
  if (timesLength == 0) {
    state.say(kNoTimes);
    return false;
  }
  for (const ListCheck& list : lists) {
    if (list.length == 0) {
      state.say(list.whenEmpty);
      return false;
    }
  }
  for (const ListCheck& list : lists) {
    if (list.length != timesLength) {
      state.say(list.whenLengthDiffers);
      return false;
    }
  }
  return true;
}

// Where an object has to stand so that the middle of its box stays put at the given scales.
// Only a group's box can lie off its origin (a toggle hangs from its top-left corner); for
// anything centred on its origin there is nothing to move, and nothing is returned, so that a
// squash never holds back an object that moves by other means.
std::optional<engine::Point> placeKeepingMiddle(const DisplayObject& object, float xScale, float yScale) {
  const engine::Bounds box = object.localBounds();
  if (box.empty()) return std::nullopt;
  const engine::Point middle{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
  constexpr float kCentred = 1e-4f;
  if (std::abs(middle.x) < kCentred && std::abs(middle.y) < kCentred) return std::nullopt;
  const engine::Point fixed = object.localTransform().apply(middle);
  const engine::Point reach =
      (engine::Affine::rotateDegrees(object.rotation) * engine::Affine::scale(xScale, yScale)).apply(middle);
  return engine::Point{fixed.x - reach.x, fixed.y - reach.y};
}

// Sets an object's scale about the middle of its box.
void scaleInPlace(DisplayObject& object, float xScale, float yScale) {
  if (const auto place = placeKeepingMiddle(object, xScale, yScale)) {
    object.x = place->x;
    object.y = place->y;
  }
  object.xScale = xScale;
  object.yScale = yScale;
}

// One running stepped effect: its options and the way each step's target is worked out from
// the object as it is when the step starts.
struct StepChain {
  StepOptions options;
  std::function<engine::Tween(const DisplayObject&, size_t)> targetOf;
};

void runStep(EffectsState& state, const std::shared_ptr<StepChain>& chain, const DisplayObjectPtr& object,
             size_t index);

void stepCompleted(const std::weak_ptr<EffectsState>& weakState, const std::shared_ptr<StepChain>& chain,
                   const std::weak_ptr<DisplayObject>& weakObject, size_t index) {
  auto state = weakState.lock();
  auto object = weakObject.lock();
  if (!state || !object || object->isRemoved()) return;
  const StepOptions& options = chain->options;
  if (index + 1 < options.times.size()) {
    const auto heldBefore = state->held(object, options.name);
    if (index < options.step_callbacks.size() && options.step_callbacks[index]) options.step_callbacks[index]();
    // A step callback that stopped this effect, replaced it, or removed the object ends it.
    if (object->isRemoved() || state->held(object, options.name) != heldBefore) return;
    runStep(*state, chain, object, index + 1);
  } else if (options.loop) {
    runStep(*state, chain, object, 0);
  } else {
    state->clear(object, options.name);
    state->callSoon(options.callback);
  }
}

void runStep(EffectsState& state, const std::shared_ptr<StepChain>& chain, const DisplayObjectPtr& object,
             size_t index) {
  const StepOptions& options = chain->options;
  state.cancelField(object, options.name);
  engine::TweenOptions tween;
  tween.time = options.times[index];
  tween.easing = easingAt(options.easings, index);
  std::weak_ptr<EffectsState> weakState = state.weak_from_this();
  std::weak_ptr<DisplayObject> weakObject = object;
  tween.onComplete = [weakState, chain, weakObject, index] { stepCompleted(weakState, chain, weakObject, index); };
  const auto handle = state.engine.transitions().to(object, chain->targetOf(*object, index), std::move(tween));
  state.hold(object, options.name, animationHandle(handle));
}

void startChain(EffectsState& state, const DisplayObjectPtr& object, StepOptions options,
                std::function<engine::Tween(const DisplayObject&, size_t)> targetOf) {
  runStep(state, std::make_shared<StepChain>(StepChain{std::move(options), std::move(targetOf)}), object, 0);
}

// Ends a stepped effect for good: a cancelled step never completes.
void stopChain(EffectsState& state, const DisplayObjectPtr& object, const StepOptions& options) {
  state.cancelField(object, options.name);
}

// The checks and the "stop" every stepped effect shares; true when the effect is to start.
// `atStop` puts the object at its resting values before the callback is scheduled.
bool startRequested(EffectsState& state, const DisplayObjectPtr& object, const StepOptions* options,
                    const std::function<void()>& atStop = nullptr) {
  if (!callIsComplete(state, object, options != nullptr)) return false;
  const Action action = actionOf(state, options->action);
  if (action == Action::Stop) {
    stopChain(state, object, *options);
    if (atStop) atStop();
    state.callSoon(options->callback);
    return false;
  }
  return action == Action::Start;
}

}  // namespace

UiEffects::UiEffects(engine::Engine& engine, const app::Log& log)
    : state_(std::make_shared<EffectsState>(engine, log)) {}

UiEffects::UiEffects(app::Context& context) : UiEffects(context.engine, context.log) {}

UiEffects::~UiEffects() = default;

void UiEffects::bounce(const DisplayObjectPtr& object, const std::optional<BounceOptions>& options) {
  // The object squashes about its middle, wherever its origin lies, as a pressed button does.
  const auto atStop = [&] { scaleInPlace(*object, options->end_scale_x, options->end_scale_y); };
  if (!startRequested(*state_, object, options ? &*options : nullptr, atStop)) return;
  const BounceOptions& o = *options;
  const std::vector<float>& scalesX = o.scales_x ? *o.scales_x : o.scales;
  const std::vector<float>& scalesY = o.scales_y ? *o.scales_y : o.scales;
  if (!listsAreValid(*state_, o.times.size(),
                     {{scalesX.size(), kNoScalesX, kScalesLength}, {scalesY.size(), kNoScalesY, kScalesLength}})) {
    return;
  }
  scaleInPlace(*object, o.start_scale_x.value_or(object->xScale), o.start_scale_y.value_or(object->yScale));
  object->isVisible = true;
  startChain(*state_, object, o,
             [scalesX, scalesY, flipped = o.flipped, xFixed = o.x_fixed, yFixed = o.y_fixed](
                 const DisplayObject& now, size_t i) {
               engine::Tween tween;
               if (!xFixed) tween.xScale = scalesX[i] * flipped;
               if (!yFixed) tween.yScale = scalesY[i];
               // Position and scale move together on the same curve, so the middle holds still.
               if (const auto place =
                       placeKeepingMiddle(now, tween.xScale.value_or(now.xScale), tween.yScale.value_or(now.yScale))) {
                 tween.x = place->x;
                 tween.y = place->y;
               }
               return tween;
             });
}

void UiEffects::bounce_alpha(const DisplayObjectPtr& object, const std::optional<BounceAlphaOptions>& options) {
  if (!startRequested(*state_, object, options ? &*options : nullptr)) return;
  const BounceAlphaOptions& o = *options;
  if (!listsAreValid(*state_, o.times.size(), {{o.values.size(), kNoValues, kScalesLength}})) return;
  startChain(*state_, object, o, [values = o.values](const DisplayObject&, size_t i) {
    engine::Tween tween;
    tween.alpha = values[i];
    return tween;
  });
}

void UiEffects::bouncexy(const DisplayObjectPtr& object, const std::optional<BounceXYOptions>& options) {
  if (!startRequested(*state_, object, options ? &*options : nullptr)) return;
  const BounceXYOptions& o = *options;
  if (!listsAreValid(*state_, o.times.size(),
                     {{o.offsets_x.size(), kNoOffsetsX, kOffsetsXLength},
                      {o.offsets_y.size(), kNoOffsetsY, kOffsetsYLength}})) {
    return;
  }
  startChain(*state_, object, o,
             [xs = o.offsets_x, ys = o.offsets_y, fixed = o.fixed](const DisplayObject& at, size_t i) {
               engine::Tween tween;
               tween.x = fixed ? xs[i] : at.x + xs[i];
               tween.y = fixed ? ys[i] : at.y + ys[i];
               return tween;
             });
}


namespace {

// One running `shake`: its options, the object's rest values and where the wobble is.
struct ShakeRun {
  ShakeOptions options;
  std::string timerName;
  std::weak_ptr<DisplayObject> object;
  float restRotation = 0;
  float restAnchorX = 0.5f;
  float restAnchorY = 0.5f;
  int step = 0;
  std::optional<int> cycles;  // unset until the first tick
  double workingAngle = 0;
  double cycleTime = 0;
  std::optional<float> swingTarget;  // where the present swing ends
};

struct Swing {
  double rotation;
  double time;
};

// Works out the swing of the present step, advancing the working angle (and, with
// half_shake, jumping to the last step so that the next tick begins a new cycle).
Swing nextSwing(ShakeRun& run, std::mt19937& random) {
  const ShakeOptions& o = run.options;
  const double decrease = 1 - o.angle_decrease_factor;
  if (run.step == 1) {
    run.cycleTime = drawCycleTime(random, o.time_min, o.time_max.value_or(o.time_min));
    const double target = run.workingAngle;
    run.workingAngle *= decrease;
    return {target, run.cycleTime * (o.half_shake ? kHalfSwing : kQuarterSwing)};
  }
  if (run.step == 2 && !o.half_shake) {
    const double target = -run.workingAngle;
    run.workingAngle *= decrease;
    return {target, run.cycleTime * kHalfSwing};
  }
  if (o.half_shake) run.step = kLastSwing;
  return {run.restRotation, run.cycleTime * (o.half_shake ? kHalfSwing : kQuarterSwing)};
}

void shakeTick(const std::weak_ptr<EffectsState>& weakState, const std::shared_ptr<ShakeRun>& run) {
  auto state = weakState.lock();
  auto object = run->object.lock();
  if (!state || !object) return;
  const ShakeOptions& o = run->options;
  if (object->isRemoved()) {  // the wobble ends silently with its object
    state->cancelField(object, o.name);
    state->cancelField(object, run->timerName);
    return;
  }
  if (!run->cycles) {
    run->cycles = 0;
    shiftPivot(*object, o.xReference_offset, o.yReference_offset);
  }
  if (run->step < kLastSwing) {
    ++run->step;
  } else {
    run->step = 1;
    ++*run->cycles;
  }
  state->cancelField(object, o.name);
  state->cancelField(object, run->timerName);
  // The timer and the swing end together, but timers fire before animations step within a
  // frame: the swing is pinned to its end so that no swing falls a frame short.
  if (run->swingTarget) object->rotation = *run->swingTarget;
  if (o.loops && *run->cycles >= *o.loops) {
    object->rotation = run->restRotation;
    object->anchorX = run->restAnchorX;
    object->anchorY = run->restAnchorY;
    object->x -= o.xReference_offset;
    object->y -= o.yReference_offset;
    run->cycles.reset();
    if (o.callback) o.callback();
    return;
  }
  const Swing swing = nextSwing(*run, state->engine.random());
  run->swingTarget = static_cast<float>(swing.rotation);
  engine::Tween tween;
  tween.rotation = run->swingTarget;
  engine::TweenOptions timing;
  timing.time = swing.time;
  state->hold(object, o.name, animationHandle(state->engine.transitions().to(object, tween, timing)));
  const auto timer = state->engine.timers().performWithDelay(
      swing.time, [weakState, run](const engine::TimerEvent&) { shakeTick(weakState, run); });
  state->hold(object, run->timerName, timerHandle(timer));
}

}  // namespace

void UiEffects::shake(const DisplayObjectPtr& object, const std::optional<ShakeOptions>& options) {
  if (!callIsComplete(*state_, object, options.has_value())) return;
  const ShakeOptions& o = *options;
  const std::string timerName = o.loop_timer_name.value_or(o.name + std::string(kTimerSuffix));
  const Action action = actionOf(*state_, o.action);
  if (action == Action::Stop) {
    state_->cancelField(object, timerName);
    state_->cancelField(object, o.name);
    object->x -= o.xReference_offset;
    object->y -= o.yReference_offset;
    state_->callSoon(o.callback);
    return;
  }
  if (action != Action::Start) return;
  auto run = std::make_shared<ShakeRun>();
  run->options = o;
  run->timerName = timerName;
  run->object = object;
  run->restRotation = object->rotation;
  run->restAnchorX = object->anchorX;
  run->restAnchorY = object->anchorY;
  run->workingAngle = o.angle;
  shakeTick(state_, run);
}

ShakeEffectPtr UiEffects::add_shake_effect(const DisplayObjectPtr& object,
                                           const std::optional<ShakeEffectOptions>& options) {
  if (!callIsComplete(*state_, object, options.has_value())) return nullptr;
  const ShakeEffectOptions& o = *options;
  ShakeParams params;
  params.angle = o.angle;
  params.time_min = o.time_min;
  params.time_max = o.time_max.value_or(o.time_min);
  params.loops = o.loops;
  params.orig_angle = object->rotation;
  params.orig_xReference = object->anchorX;
  params.orig_yReference = object->anchorY;
  params.xReference_offset = o.xReference_offset;
  params.yReference_offset = o.yReference_offset;
  params.callback = o.callback;
  auto effect = std::make_shared<ShakeEffect>(state_, object, std::move(params), o.name);
  effect->self_ = effect;
  if (auto previous = state_->shakeEffectOf(object)) previous->stop_shake(true);
  state_->attach(object, effect);
  return effect;
}

ShakeEffectPtr UiEffects::shakeEffectOf(const DisplayObjectPtr& object) const {
  return object ? state_->shakeEffectOf(object) : nullptr;
}

std::optional<NamedHandle> UiEffects::field(const DisplayObjectPtr& object, const std::string& name) const {
  if (!object) return std::nullopt;
  auto handle = state_->held(object, name);
  if (!handle || !state_->isRunning(*handle)) return std::nullopt;
  return handle;
}

void UiEffects::cancelField(const DisplayObjectPtr& object, const std::string& name) {
  if (object) state_->cancelField(object, name);
}

ShakeEffect::ShakeEffect(std::weak_ptr<EffectsState> state, std::weak_ptr<DisplayObject> object,
                         ShakeParams params, std::string name)
    : shake_params(std::move(params)),
      shake_effect_name(std::move(name)),
      state_(std::move(state)),
      object_(std::move(object)) {}

void ShakeEffect::start_shake() {
  auto state = state_.lock();
  auto object = object_.lock();
  if (!state || !object || object->isRemoved()) return;
  ShakeParams& p = shake_params;
  if (!p.loop_cnt) {
    p.loop_cnt = 0;
    shiftPivot(*object, p.xReference_offset, p.yReference_offset);
  }
  stop_shake(true);
  engine::Tween tween;
  engine::TweenOptions timing;
  if (p.step == 1) {
    p.time = drawCycleTime(state->engine.random(), p.time_min, p.time_max);
    tween.rotation = static_cast<float>(p.angle);
    timing.time = p.time * kQuarterSwing;
  } else if (p.step == 2) {
    tween.rotation = static_cast<float>(-p.angle);
    timing.time = p.time * kHalfSwing;
  } else {
    tween.rotation = p.orig_angle;
    timing.time = p.time * kQuarterSwing;
  }
  timing.onComplete = [self = self_] {
    if (auto effect = self.lock()) effect->stepCompleted();
  };
  const auto handle = state->engine.transitions().to(object, tween, std::move(timing));
  state->hold(object, shake_effect_name, animationHandle(handle));
}

void ShakeEffect::stepCompleted() {
  ShakeParams& p = shake_params;
  if (p.step < kLastSwing) {
    ++p.step;
  } else {
    p.step = 1;
    p.loop_cnt = p.loop_cnt.value_or(0) + 1;
  }
  if (p.loops && p.loop_cnt && *p.loop_cnt >= *p.loops) {
    stop_shake(false);
    p.loop_cnt.reset();
    if (p.callback) p.callback();
    return;
  }
  start_shake();
}

void ShakeEffect::stop_shake(bool keep) {
  auto state = state_.lock();
  auto object = object_.lock();
  if (!state || !object) return;
  state->cancelField(object, shake_effect_name);
  if (keep) return;
  ShakeParams& p = shake_params;
  object->rotation = p.orig_angle;
  p.step = 1;
  object->anchorX = p.orig_xReference;
  object->anchorY = p.orig_yReference;
  // Only a shifted pivot is moved back, so that stopping twice does not move the object.
  if (p.loop_cnt) {
    object->x -= p.xReference_offset;
    object->y -= p.yReference_offset;
  }
  p.loop_cnt.reset();
}

}  // namespace ui
