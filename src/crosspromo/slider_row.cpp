/*
 * Lays icons outward from one anchor slot and slows a fling by a fixed factor per step; start()
 * makes the next step() ignore the old lastTime.
 */
#include "crosspromo/slider_row.h"

#include <algorithm>
#include <cmath>

namespace crosspromo {

float SliderRow::scaleAt(float rowX) const {
  return std::max(kMinScale, 1 - std::fabs(toScreen(rowX) - kCentreX) / kFallOff);
}

void SliderRow::layoutFrom(size_t k) {
  if (k >= slots.size()) return;
  slots[k].scale = scaleAt(slots[k].x);
  const float half = itemWidth / 2;
  for (size_t j = k + 1; j < slots.size(); ++j) {
    const Slot& previous = slots[j - 1];
    // A neighbour's position depends on its own scale, so that scale is estimated one full width
    // away.
    const float scale = scaleAt(previous.x + itemWidth);
    slots[j] = {previous.x + half * previous.scale + kGap + half * scale, scale};
  }
  for (size_t j = k; j-- > 0;) {
    const Slot& next = slots[j + 1];
    const float scale = scaleAt(next.x - itemWidth);
    slots[j] = {next.x - half * next.scale - kGap - half * scale, scale};
  }
}

double Glide::flingVelocity(double travel, double durationMs) {
  // Two touch phases in one frame have no duration; count it as one frame.
  return travel / std::max(durationMs, 1000.0 / 60.0);
}

void Glide::start(double speed) {
  velocity = speed;
  firstFrame = true;
}

// The first frame has no earlier time and counts as nominal: velocity 1 moves 30, then drops to
// 0.9.
double Glide::step(double now, bool& stopped) {
  const double elapsed = firstFrame ? kNominalFrameMs : now - lastTime;
  firstFrame = false;
  lastTime = now;
  const double move = kSpeedFactor * velocity * (elapsed / kNominalFrameMs);
  velocity *= kFriction;
  stopped = std::fabs(velocity) < kStopBelow;
  if (stopped) velocity = 0;
  return move;
}

}  // namespace crosspromo
