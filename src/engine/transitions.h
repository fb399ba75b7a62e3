// Animations: display object properties (or any value) moved over time with an easing.
//
// Start values are taken when an animation begins, after its delay, so chained animations
// continue from wherever the object is. An animation whose object has been removed ends
// silently. Handles stay valid after the end; cancel, pause and resume are idempotent and
// safe from inside any callback.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/display_object.h"
#include "engine/easing.h"

namespace engine {

class Clock;

using TransitionHandle = uint64_t;  // 0 is no animation

// The properties to animate and their end values; unset ones stay as they are.
struct Tween {
  std::optional<float> x, y, xScale, yScale, rotation, alpha;
  std::optional<float> width, height;
  std::optional<float> maskX, maskY, maskScaleX, maskScaleY;
};

struct TweenOptions {
  double time = 500;   // ms
  double delay = 0;    // ms before it starts
  Easing easing = linear;
  bool delta = false;  // end values are offsets from the start values
  std::function<void()> onStart;
  std::function<void()> onComplete;
};

class Transitions {
 public:
  explicit Transitions(const Clock& clock) : clock_(clock) {}

  // Animates `object` towards `tween`.
  TransitionHandle to(const DisplayObjectPtr& object, const Tween& tween, TweenOptions options = {});
  // Animates `object` from `tween` back to its present values.
  TransitionHandle from(const DisplayObjectPtr& object, const Tween& tween, TweenOptions options = {});
  // Moves any value from `start` to `end`, handing each step to `apply`. `owner`, when given,
  // ends the animation silently once it is removed.
  TransitionHandle value(double start, double end, std::function<void(double)> apply,
                         TweenOptions options = {}, const DisplayObjectPtr& owner = nullptr);

  bool cancel(TransitionHandle handle);
  bool pause(TransitionHandle handle);
  bool resume(TransitionHandle handle);
  bool isActive(TransitionHandle handle) const;
  // Every animation of one object.
  void cancel(const DisplayObject* object);
  void pause(const DisplayObject* object);
  void resume(const DisplayObject* object);
  void cancelAll();

  // Steps every running animation to the clock's present; called once a frame.
  void update();

 private:
  struct Animation {
    std::weak_ptr<DisplayObject> object;
    const DisplayObject* objectKey = nullptr;
    bool hasOwner = false;
    // Called once when the animation begins; returns the stepper for its progress (0..1).
    std::function<std::function<void(double)>()> begin;
    std::function<void(double)> step;
    TweenOptions options;
    double startAt = 0;
    bool started = false;
    bool paused = false;
    double pausedAt = 0;
  };

  TransitionHandle add(Animation animation);
  bool ownerGone(const Animation& animation) const;
  // Steps one animation to `now`, starting or ending it as its time says.
  void advance(TransitionHandle handle, double now);
  // Takes the start values and calls onStart; false when the callback cancelled or paused it.
  bool begin(TransitionHandle handle);

  const Clock& clock_;
  std::map<TransitionHandle, Animation> animations_;
  TransitionHandle nextHandle_ = 1;
};

}  // namespace engine
