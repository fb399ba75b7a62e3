#include "engine/easing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {

double linear(double t) { return t; }

namespace {

// Every family is written once as its "in" curve; the other three forms are derived from it:
// "out" plays the curve backwards, "inOut" runs "in" then "out" at double speed, and "outIn"
// runs "out" then "in".
template <Easing In>
double outOf(double t) {
  return 1.0 - In(1.0 - t);
}

template <Easing In>
double inOutOf(double t) {
  return t < 0.5 ? In(2.0 * t) / 2.0 : 1.0 - In(2.0 - 2.0 * t) / 2.0;
}

template <Easing In, Easing Out>
double outInOf(double t) {
  return t < 0.5 ? Out(2.0 * t) / 2.0 : In(2.0 * t - 1.0) / 2.0 + 0.5;
}

double inQuad(double t) { return t * t; }
double inCubic(double t) { return t * t * t; }
double inQuart(double t) { return t * t * t * t; }
double inQuint(double t) { return t * t * t * t * t; }

double inSine(double t) { return 1.0 - std::cos(t * std::numbers::pi / 2.0); }

// 2^(10(t-1)) is still 1/1024 at t = 0, so that end is pinned to exactly 0.
double inExpo(double t) { return t == 0.0 ? 0.0 : std::exp2(10.0 * (t - 1.0)); }

// Clamped under the root so that a t a hair outside [0, 1] cannot turn into NaN.
double inCirc(double t) { return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t)); }

// The overshoot sets how far the curve pulls back below 0 before it sets off (about a tenth
// for inBack). Each half of inOutBack is drawn at half height, so it pulls back harder to dip
// about as far.
constexpr double kBackOvershoot = 1.70158;
constexpr double kBackInOutOvershoot = kBackOvershoot * 1.525;

double inBackWith(double t, double overshoot) { return t * t * ((overshoot + 1.0) * t - overshoot); }

double inBack(double t) { return inBackWith(t, kBackOvershoot); }
double inBackForInOut(double t) { return inBackWith(t, kBackInOutOvershoot); }

// Amplitude 1, so the wave's phase shift is a quarter period. inOutElastic gets a longer
// period because each of its halves is squeezed into half the time.
constexpr double kElasticPeriod = 0.3;
constexpr double kElasticInOutPeriod = 0.45;

double inElasticWith(double t, double period) {
  if (t == 0.0 || t == 1.0) return t;
  const double shift = period / 4.0;
  const double u = t - 1.0;
  return -std::exp2(10.0 * u) * std::sin((u - shift) * 2.0 * std::numbers::pi / period);
}

double inElastic(double t) { return inElasticWith(t, kElasticPeriod); }
double inElasticForInOut(double t) { return inElasticWith(t, kElasticInOutPeriod); }

// Four parabolic hops of falling height, the last one landing exactly on 1.
double outBounce(double t) {
  constexpr double kScale = 7.5625;
  constexpr double kSpan = 2.75;
  if (t < 1.0 / kSpan) return kScale * t * t;
  if (t < 2.0 / kSpan) {
    t -= 1.5 / kSpan;
    return kScale * t * t + 0.75;
  }
  if (t < 2.5 / kSpan) {
    t -= 2.25 / kSpan;
    return kScale * t * t + 0.9375;
  }
  t -= 2.625 / kSpan;
  return kScale * t * t + 0.984375;
}

double inBounce(double t) { return 1.0 - outBounce(1.0 - t); }

struct NamedEasing {
  std::string_view name;
  Easing curve;
};

constexpr NamedEasing kEasings[] = {
    {"linear", linear},
    {"inQuad", inQuad},
    {"outQuad", outOf<inQuad>},
    {"inOutQuad", inOutOf<inQuad>},
    {"outInQuad", outInOf<inQuad, outOf<inQuad>>},
    {"inCubic", inCubic},
    {"outCubic", outOf<inCubic>},
    {"inOutCubic", inOutOf<inCubic>},
    {"outInCubic", outInOf<inCubic, outOf<inCubic>>},
    {"inQuart", inQuart},
    {"outQuart", outOf<inQuart>},
    {"inOutQuart", inOutOf<inQuart>},
    {"outInQuart", outInOf<inQuart, outOf<inQuart>>},
    {"inQuint", inQuint},
    {"outQuint", outOf<inQuint>},
    {"inOutQuint", inOutOf<inQuint>},
    {"outInQuint", outInOf<inQuint, outOf<inQuint>>},
    {"inSine", inSine},
    {"outSine", outOf<inSine>},
    {"inOutSine", inOutOf<inSine>},
    {"outInSine", outInOf<inSine, outOf<inSine>>},
    {"inExpo", inExpo},
    {"outExpo", outOf<inExpo>},
    {"inOutExpo", inOutOf<inExpo>},
    {"outInExpo", outInOf<inExpo, outOf<inExpo>>},
    {"inCirc", inCirc},
    {"outCirc", outOf<inCirc>},
    {"inOutCirc", inOutOf<inCirc>},
    {"outInCirc", outInOf<inCirc, outOf<inCirc>>},
    {"inBack", inBack},
    {"outBack", outOf<inBack>},
    {"inOutBack", inOutOf<inBackForInOut>},
    {"outInBack", outInOf<inBack, outOf<inBack>>},
    {"inElastic", inElastic},
    {"outElastic", outOf<inElastic>},
    {"inOutElastic", inOutOf<inElasticForInOut>},
    {"outInElastic", outInOf<inElastic, outOf<inElastic>>},
    {"inBounce", inBounce},
    {"outBounce", outBounce},
    {"inOutBounce", inOutOf<inBounce>},
    {"outInBounce", outInOf<inBounce, outBounce>},
};

// The table above, sorted by name at compile time so a lookup is a binary search. (An
// insertion sort of our own: the browser build's standard library sorts only at run time.)
constexpr auto kEasingsByName = [] {
  std::array<NamedEasing, std::size(kEasings)> sorted{};
  for (size_t i = 0; i < sorted.size(); ++i) {
    size_t at = i;
    for (; at > 0 && kEasings[i].name < sorted[at - 1].name; --at) sorted[at] = sorted[at - 1];
    sorted[at] = kEasings[i];
  }
  return sorted;
}();

constexpr bool namesAreUnique() {
  for (size_t i = 1; i < kEasingsByName.size(); ++i) {
    if (kEasingsByName[i - 1].name == kEasingsByName[i].name) return false;
  }
  return true;
}
static_assert(namesAreUnique(), "every easing name appears once");

}  // namespace

Easing easingByName(std::string_view name) {
  const auto found = std::lower_bound(kEasingsByName.begin(), kEasingsByName.end(), name,
                                      [](const NamedEasing& easing, std::string_view key) { return easing.name < key; });
  if (found == kEasingsByName.end() || found->name != name) return linear;
  return found->curve;
}

}  // namespace engine
