// The one clock of a run: milliseconds since start and seconds since the epoch.
//
// In a window the clock follows real time; in headless runs and tests it is virtual and
// moves only when told to (the frame loop advances it 1000/60 ms a frame).
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
 public:
  // A virtual clock starting at `epochMs` (milliseconds since the epoch).
  static Clock makeVirtual(int64_t epochMs);
  // A clock following real time.
  static Clock makeReal();

  bool isVirtual() const { return virtual_; }

  // Milliseconds since the clock started (fractional for the virtual clock's 16.67 ms frames).
  double millis() const;
  // Whole seconds since the epoch.
  int64_t epochSeconds() const;
  // Milliseconds since the epoch.
  int64_t epochMillis() const;

  // Moves a virtual clock forward; ignored by a real clock.
  void advance(double ms);

 private:
  Clock() = default;
  bool virtual_ = true;
  double virtualMs_ = 0;
  int64_t startEpochMs_ = 0;
  std::chrono::steady_clock::time_point realStart_{};
};

}  // namespace engine
