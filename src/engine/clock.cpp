/*
 * Epoch time is a fixed starting value plus millis(), which reads a counter moved by advance() or
 * the time elapsed on the steady clock.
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
  // The system clock is read only here, so later changes to it cannot make epoch time jump.
  clock.startEpochMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  return clock;
}

double Clock::millis() const {
  if (virtual_) return virtualMs_;
  auto elapsed = std::chrono::steady_clock::now() - realStart_;
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

// The cast drops the fraction: a start of 1000 and 16.67 ms elapsed give 1016.
int64_t Clock::epochMillis() const { return startEpochMs_ + static_cast<int64_t>(millis()); }

int64_t Clock::epochSeconds() const { return epochMillis() / 1000; }

void Clock::advance(double ms) {
  if (virtual_ && ms > 0) virtualMs_ += ms;
}

}  // namespace engine
