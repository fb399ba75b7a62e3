// The carousel arithmetic of the slider: icons shrink with their distance from the screen's
// centre line and keep a fixed gap between their scaled edges; a fling glides with friction.
// Kept apart from the display objects so that the numbers can be checked on their own.
#pragma once

#include <functional>
#include <vector>

namespace crosspromo {

struct SliderRow {
  static constexpr float kGap = 10;
  static constexpr float kCentreX = 160;
  static constexpr float kFallOff = 500;
  static constexpr float kMinScale = 0.01f;

  // One icon: x in the row's own coordinates, and its scale.
  struct Slot {
    float x = 0;
    float scale = 1;
  };

  float itemWidth = 96;
  // The canvas x of a row x (the row's group may sit anywhere).
  std::function<float(float)> toScreen = [](float x) { return x; };
  std::vector<Slot> slots;

  float scaleAt(float rowX) const;
  // Lays the row out from slot k: k keeps its x; the others follow right and left of it.
  void layoutFrom(size_t k);
};

struct Glide {
  static constexpr double kSpeedFactor = 30;
  static constexpr double kFriction = 0.9;
  static constexpr double kNominalFrameMs = 1000.0 / 30.0;
  static constexpr double kStopBelow = 0.01;
  static constexpr double kSpringBack = 0.2;

  double velocity = 0;  // points per ms
  bool firstFrame = true;
  double lastTime = 0;

  // The fling of a touch: travel over its duration.
  static double flingVelocity(double travel, double durationMs);
  // Starts a glide at `velocity`.
  void start(double speed);
  // The move of the frame at clock time `now`, and the velocity after it; `stopped` is set
  // when the speed fell below kStopBelow (the velocity is then 0).
  double step(double now, bool& stopped);
};

}  // namespace crosspromo
