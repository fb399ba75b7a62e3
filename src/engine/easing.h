// Penner's easing curves, looked up by their usual names ("linear", "inQuad", "outInBack" ...).
#pragma once

#include <string_view>

namespace engine {

// Maps the time fraction t in [0, 1] to the progress fraction (which may overshoot for Back
// and Elastic). easing(0) is 0 and easing(1) is 1 for every curve.
using Easing = double (*)(double t);

// The curve of that name; an unknown name gives linear.
Easing easingByName(std::string_view name);

double linear(double t);

}  // namespace engine
