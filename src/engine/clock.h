// The one clock of a run: milliseconds since start and seconds since the epoch.
//
// In a window the clock follows real time; in headless runs and tests it is virtual and
// moves only when told to (the frame loop advances it 1000/60 ms a frame).
//
// While the app is suspended the clock is paused: the game's time (millis(), which timers,
// animations and transitions run on) stands still and goes on from there at the resume, as on
// a phone; the epoch (the time of day) keeps moving, so that what is stored in files and what
// measures time away (the ads manager's suspension) sees the real time.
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

  // Milliseconds of the game's time since the clock started (fractional for the virtual
  // clock's 16.67 ms frames); paused spans left out.
  double millis() const;
  // Milliseconds since the clock started, paused spans included.
  double sinceStartMs() const { return millis() + awayMs(); }
  // Whole seconds since the epoch.
  int64_t epochSeconds() const;
  // Milliseconds since the epoch.
  int64_t epochMillis() const;

  // Moves a virtual clock forward (while paused, only its epoch); ignored by a real clock.
  void advance(double ms);

  // Stops the game's time, and starts it again where it stood; twice is once.
  void pause();
  void resume();
  bool paused() const { return paused_; }

 private:
  Clock() = default;
  // Milliseconds spent paused, the present pause included.
  double awayMs() const;
  double realElapsedMs() const;

  bool virtual_ = true;
  bool paused_ = false;
  double virtualMs_ = 0;
  double awayMs_ = 0;        // paused spans that ended (virtual: and the present one)
  double pausedAtMs_ = 0;    // a real clock's elapsed time when the present pause began
  int64_t startEpochMs_ = 0;
  std::chrono::steady_clock::time_point realStart_{};
};

}  // namespace engine
