/*
 * Runs callbacks whose due time on the clock has come, but only from within update(). Timers sit
 * in a map under their handles, and a handle no longer there is answered with false or zero.
 * Pausing trades the due time for the time left, and resuming turns it back into a due time.
 */
#include "engine/timers.h"

#include <algorithm>
#include <vector>

#include "engine/clock.h"

namespace engine {

TimerHandle Timers::performWithDelay(double delayMs, Callback callback, int iterations) {
  const TimerHandle handle = nextHandle_++;
  Timer timer{std::max(0.0, delayMs), clock_.millis() + std::max(0.0, delayMs),
              iterations < 0 ? kForever : iterations};
  timer.callback = std::move(callback);
  timers_.emplace(handle, std::move(timer));
  return handle;
}

bool Timers::cancel(TimerHandle handle) { return timers_.erase(handle) > 0; }

bool Timers::pause(TimerHandle handle) {
  auto found = timers_.find(handle);
  if (found == timers_.end() || found->second.paused) return false;
  found->second.paused = true;
  // An overdue timer keeps 0 here, so it is due at once when resumed.
  found->second.remainingWhenPaused = std::max(0.0, found->second.due - clock_.millis());
  return true;
}

bool Timers::resume(TimerHandle handle) {
  auto found = timers_.find(handle);
  if (found == timers_.end() || !found->second.paused) return false;
  found->second.paused = false;
  found->second.due = clock_.millis() + found->second.remainingWhenPaused;
  return true;
}

bool Timers::isActive(TimerHandle handle) const { return timers_.contains(handle); }

bool Timers::isPaused(TimerHandle handle) const {
  auto found = timers_.find(handle);
  return found != timers_.end() && found->second.paused;
}

double Timers::remaining(TimerHandle handle) const {
  auto found = timers_.find(handle);
  if (found == timers_.end()) return 0;
  if (found->second.paused) return found->second.remainingWhenPaused;
  return std::max(0.0, found->second.due - clock_.millis());
}

void Timers::cancelAll() { timers_.clear(); }

void Timers::update() {
  const double now = clock_.millis();
  // Collect first: callbacks may add, cancel or pause timers while we fire.
  std::vector<std::pair<double, TimerHandle>> due;
  for (const auto& [handle, timer] : timers_) {
    if (!timer.paused && timer.due <= now + 1e-6) due.emplace_back(timer.due, handle);
  }
  // Equal due times fall back to the handle, so the timer created first fires first.
  std::sort(due.begin(), due.end());
  for (const auto& [when, handle] : due) {
    auto found = timers_.find(handle);
    // A callback earlier in this pass may have cancelled or paused this one.
    if (found == timers_.end() || found->second.paused) continue;
    Timer& timer = found->second;
    timer.count += 1;
    const TimerEvent event{handle, timer.count, now};
    const bool last = timer.iterations != kForever && timer.count >= timer.iterations;
    // Held in a local because the callback may cancel its own timer, which would destroy the
    // stored function while it runs.
    Callback callback = last ? std::move(timer.callback) : timer.callback;
    // With a delay of 100 and due at 1000, firing at 1030 sets 1100, but firing at 1350 sets 1350:
    // missed beats merge into one.
    if (last) {
      timers_.erase(found);
    } else {
      // The next firing keeps the rhythm, but never falls behind the present.
      timer.due = std::max(timer.due + timer.delay, now + (timer.delay > 0 ? 0 : 1e-3));
    }
    if (callback) callback(event);
  }
}

}  // namespace engine
