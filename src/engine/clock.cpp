/*
 * Derives two times from one start: the game's time, which leaves paused spans out, and the epoch,
 * which adds them back. A virtual clock moves only through advance(). A real one reads the system
 * clock once, at its start, and counts on with the steady clock, so a later change of the system
 * time does not make it jump.
 */
#include "engine/clock.h"

namespace engine {

Clock Clock::makeVirtual(int64_t epochMs) {
  Clock clock;
  clock.virtual_ = true;
  clock.startEpochMs_ = epochMs;
  return clock;
}

Clock Clock::makeReal() {
  Clock clock;
  clock.virtual_ = false;
  clock.realStart_ = std::chrono::steady_clock::now();
  clock.startEpochMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  return clock;
}

double Clock::realElapsedMs() const {
  auto elapsed = std::chrono::steady_clock::now() - realStart_;
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

double Clock::awayMs() const {
  if (virtual_ || !paused_) return awayMs_;
  return awayMs_ + (realElapsedMs() - pausedAtMs_);
}

double Clock::millis() const {
  if (virtual_) return virtualMs_;
  // Paused at 5000 with 1000 away gives 4000; resumed at 8000, away becomes 4000 and the result is
  // still 4000.
  return (paused_ ? pausedAtMs_ : realElapsedMs()) - awayMs_;
}

int64_t Clock::epochMillis() const { return startEpochMs_ + static_cast<int64_t>(sinceStartMs()); }

int64_t Clock::epochSeconds() const { return epochMillis() / 1000; }

void Clock::advance(double ms) {
  if (!virtual_ || ms <= 0) return;
  if (paused_) {
    awayMs_ += ms;
  } else {
    virtualMs_ += ms;
  }
}

void Clock::pause() {
  if (paused_) return;
  paused_ = true;
  if (!virtual_) pausedAtMs_ = realElapsedMs();
}

void Clock::resume() {
  if (!paused_) return;
  if (!virtual_) awayMs_ += realElapsedMs() - pausedAtMs_;
  paused_ = false;
}

}  // namespace engine
