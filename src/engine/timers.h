// One-shot and repeating timers on the run's clock, fired between frames.
//
// Handles stay valid after the timer ends; cancel, pause and resume on an ended or unknown
// handle do nothing, so they are safe to call twice and from inside the timer's own callback.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace engine {

class Clock;

using TimerHandle = uint64_t;  // 0 is no timer

struct TimerEvent {
  TimerHandle handle = 0;
  int count = 0;     // how many times this timer has fired, this time included
  double time = 0;   // clock ms
};

class Timers {
 public:
  using Callback = std::function<void(const TimerEvent&)>;
  static constexpr int kForever = 0;

  explicit Timers(const Clock& clock) : clock_(clock) {}

  // Fires `callback` after `delayMs`, `iterations` times in all (kForever or a negative
  // number repeats until cancelled). A timer fires at most once a frame; a delay of 0 fires
  // at the next frame.
  TimerHandle performWithDelay(double delayMs, Callback callback, int iterations = 1);

  bool cancel(TimerHandle handle);  // true when it was running or paused
  bool pause(TimerHandle handle);   // true when it was running
  bool resume(TimerHandle handle);  // true when it was paused
  bool isActive(TimerHandle handle) const;
  bool isPaused(TimerHandle handle) const;
  void cancelAll();
  // Time left until the next firing, in ms (0 when unknown).
  double remaining(TimerHandle handle) const;

  // Fires every timer that is due; called once a frame.
  void update();

 private:
  struct Timer {
    double delay;
    double due;
    int iterations;
    int count = 0;
    bool paused = false;
    double remainingWhenPaused = 0;
    Callback callback;
  };

  const Clock& clock_;
  std::map<TimerHandle, Timer> timers_;
  TimerHandle nextHandle_ = 1;
};

}  // namespace engine
