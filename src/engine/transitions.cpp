#include "engine/transitions.h"

#include <algorithm>
#include <vector>

#include "engine/clock.h"

namespace engine {

namespace {

// Sixty frames of 1000/60 ms add up to a hair under 1000 ms; without this slack an animation
// of 200 ms would wait a whole extra frame for its last step.
constexpr double kTimeSlackMs = 1e-6;

using Field = float DisplayObject::*;

struct Channel {
  Field field;
  std::optional<float> Tween::*target;
};

const Channel kChannels[] = {
    {&DisplayObject::x, &Tween::x},
    {&DisplayObject::y, &Tween::y},
    {&DisplayObject::xScale, &Tween::xScale},
    {&DisplayObject::yScale, &Tween::yScale},
    {&DisplayObject::rotation, &Tween::rotation},
    {&DisplayObject::alpha, &Tween::alpha},
    {&DisplayObject::maskX, &Tween::maskX},
    {&DisplayObject::maskY, &Tween::maskY},
    {&DisplayObject::maskScaleX, &Tween::maskScaleX},
    {&DisplayObject::maskScaleY, &Tween::maskScaleY},
};

// from + (to - from) * 1 is not always `to` once rounded (440.6 to 0.8651 misses by a few
// ulps), so the end of an animation is pinned to the end value exactly.
double interpolate(double from, double to, double p) { return p == 1.0 ? to : from + (to - from) * p; }

struct Span {
  float from;
  float to;
  float at(double p) const { return static_cast<float>(interpolate(from, to, p)); }
};

// Builds the stepper of a property animation from the object's values at its start.
std::function<void(double)> propertyStepper(const std::shared_ptr<DisplayObject>& object,
                                            const Tween& tween, bool delta, bool reverse) {
  std::vector<std::pair<Field, Span>> fields;
  for (const Channel& c : kChannels) {
    const auto& target = tween.*(c.target);
    if (!target) continue;
    const float present = (*object).*(c.field);
    Span span{present, delta ? present + *target : *target};
    if (reverse) std::swap(span.from, span.to);
    fields.emplace_back(c.field, span);
  }
  std::optional<Span> width, height;
  if (tween.width) width = Span{object->width(), delta ? object->width() + *tween.width : *tween.width};
  if (tween.height) height = Span{object->height(), delta ? object->height() + *tween.height : *tween.height};
  if (reverse && width) std::swap(width->from, width->to);
  if (reverse && height) std::swap(height->from, height->to);
  std::weak_ptr<DisplayObject> weak = object;
  return [weak, fields, width, height](double p) {
    auto target = weak.lock();
    if (!target) return;
    for (const auto& [field, span] : fields) (*target).*field = span.at(p);
    if (width || height) {
      target->setSize(width ? width->at(p) : target->width(), height ? height->at(p) : target->height());
    }
  };
}

}  // namespace

TransitionHandle Transitions::add(Animation animation) {
  animation.startAt = clock_.millis() + std::max(0.0, animation.options.delay);
  const TransitionHandle handle = nextHandle_++;
  animations_.emplace(handle, std::move(animation));
  return handle;
}

TransitionHandle Transitions::to(const DisplayObjectPtr& object, const Tween& tween, TweenOptions options) {
  if (!object) return 0;
  Animation a;
  a.object = object;
  a.objectKey = object.get();
  a.hasOwner = true;
  const bool delta = options.delta;
  std::weak_ptr<DisplayObject> weak = object;
  a.begin = [weak, tween, delta]() -> std::function<void(double)> {
    auto target = weak.lock();
    return target ? propertyStepper(target, tween, delta, false) : nullptr;
  };
  a.options = std::move(options);
  return add(std::move(a));
}

TransitionHandle Transitions::from(const DisplayObjectPtr& object, const Tween& tween, TweenOptions options) {
  if (!object) return 0;
  Animation a;
  a.object = object;
  a.objectKey = object.get();
  a.hasOwner = true;
  // Jump to the given values at once and then travel back.
  auto stepper = propertyStepper(object, tween, options.delta, true);
  stepper(0);
  a.begin = [stepper]() { return stepper; };
  a.options = std::move(options);
  return add(std::move(a));
}

TransitionHandle Transitions::value(double start, double end, std::function<void(double)> apply,
                                    TweenOptions options, const DisplayObjectPtr& owner) {
  Animation a;
  a.object = owner;
  a.objectKey = owner.get();
  a.hasOwner = owner != nullptr;
  a.begin = [start, end, apply]() -> std::function<void(double)> {
    return [start, end, apply](double p) { apply(interpolate(start, end, p)); };
  };
  a.options = std::move(options);
  return add(std::move(a));
}

bool Transitions::cancel(TransitionHandle handle) { return animations_.erase(handle) > 0; }

bool Transitions::pause(TransitionHandle handle) {
  auto found = animations_.find(handle);
  if (found == animations_.end() || found->second.paused) return false;
  found->second.paused = true;
  found->second.pausedAt = clock_.millis();
  return true;
}

bool Transitions::resume(TransitionHandle handle) {
  auto found = animations_.find(handle);
  if (found == animations_.end() || !found->second.paused) return false;
  found->second.paused = false;
  found->second.startAt += clock_.millis() - found->second.pausedAt;
  return true;
}

bool Transitions::isActive(TransitionHandle handle) const { return animations_.contains(handle); }

void Transitions::cancel(const DisplayObject* object) {
  std::erase_if(animations_, [object](const auto& entry) { return entry.second.objectKey == object; });
}

void Transitions::pause(const DisplayObject* object) {
  for (auto& [handle, a] : animations_) {
    if (a.objectKey == object) pause(handle);
  }
}

void Transitions::resume(const DisplayObject* object) {
  for (auto& [handle, a] : animations_) {
    if (a.objectKey == object) resume(handle);
  }
}

void Transitions::cancelAll() { animations_.clear(); }

bool Transitions::ownerGone(const Animation& animation) const {
  if (!animation.hasOwner) return false;
  auto object = animation.object.lock();
  return !object || object->isRemoved();
}

void Transitions::update() {
  const double now = clock_.millis();
  std::vector<TransitionHandle> handles;
  handles.reserve(animations_.size());
  for (const auto& entry : animations_) handles.push_back(entry.first);
  for (TransitionHandle handle : handles) advance(handle, now);
}

// Every callback below may cancel, pause or add animations, so the entry is looked up again
// after each one instead of holding a reference across it.
void Transitions::advance(TransitionHandle handle, double now) {
  auto found = animations_.find(handle);
  if (found == animations_.end()) return;
  if (ownerGone(found->second)) {
    animations_.erase(found);
    return;
  }
  if (found->second.paused || now + kTimeSlackMs < found->second.startAt) return;
  if (!found->second.started && !begin(handle)) return;
  found = animations_.find(handle);
  const Animation& a = found->second;
  const double duration = std::max(0.0, a.options.time);
  const double elapsed = now - a.startAt;
  const double t = elapsed + kTimeSlackMs >= duration ? 1.0 : elapsed / duration;
  const Easing ease = a.options.easing ? a.options.easing : linear;
  const double progress = t >= 1.0 ? 1.0 : ease(t);
  if (a.step) {
    // Held outside the entry while it runs, so that a step cancelling its own animation
    // does not destroy the function it is running in.
    auto step = std::move(found->second.step);
    step(progress);
    found = animations_.find(handle);
    if (found == animations_.end()) return;
    found->second.step = std::move(step);
  }
  if (t < 1.0) return;
  auto onComplete = std::move(found->second.options.onComplete);
  animations_.erase(found);
  if (onComplete) onComplete();
}

bool Transitions::begin(TransitionHandle handle) {
  Animation& a = animations_.at(handle);
  a.started = true;
  a.step = a.begin();
  if (!a.options.onStart) return true;
  auto onStart = a.options.onStart;
  onStart();
  auto found = animations_.find(handle);
  // Paused by its own start callback: the first step waits for the resume.
  return found != animations_.end() && !found->second.paused;
}

}  // namespace engine
