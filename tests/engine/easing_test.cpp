/*
 * Checks the curves that easingByName hands out. Each test looks up a name and gets back a value
 * that can be called with a progress from 0 to 1 and compared with the address of engine::linear.
 * The name table feeds the tests of end points and of distinct curves, while a second table pins
 * values in between. The other tests cover overshoot, arguments slightly past the ends, and
 * unknown names, which yield the linear curve and not an error.
 */
#include "engine/easing.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

using engine::easingByName;

namespace {

constexpr double kTolerance = 1e-9;

// Each row is one family, in its four forms.
constexpr std::string_view kAllNames[] = {
    "linear",
    "inQuad", "outQuad", "inOutQuad", "outInQuad",
    "inCubic", "outCubic", "inOutCubic", "outInCubic",
    "inQuart", "outQuart", "inOutQuart", "outInQuart",
    "inQuint", "outQuint", "inOutQuint", "outInQuint",
    "inSine", "outSine", "inOutSine", "outInSine",
    "inExpo", "outExpo", "inOutExpo", "outInExpo",
    "inCirc", "outCirc", "inOutCirc", "outInCirc",
    "inBack", "outBack", "inOutBack", "outInBack",
    "inElastic", "outElastic", "inOutElastic", "outInElastic",
    "inBounce", "outBounce", "inOutBounce", "outInBounce",
};

TEST(EasingByName, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (std::string_view name : kAllNames) {
    SCOPED_TRACE(name);
    const engine::Easing curve = easingByName(name);
    EXPECT_NEAR(curve(0.0), 0.0, kTolerance);
    EXPECT_NEAR(curve(1.0), 1.0, kTolerance);
  }
}

TEST(EasingByName, EveryNameIsKnownAndHasItsOwnCurve) {
  std::set<engine::Easing> seen;
  for (std::string_view name : kAllNames) {
    SCOPED_TRACE(name);
    const engine::Easing curve = easingByName(name);
    // A name the lookup does not know comes back as linear, so getting that curve means a missing
    // entry, except for "linear" itself.
    if (name != "linear") {
      EXPECT_NE(curve, &engine::linear) << "fell back to linear";
    }
    // insert reports false when the curve is already in the set, so the second of two names
    // sharing a curve fails.
    EXPECT_TRUE(seen.insert(curve).second) << "shares its curve with another name";
  }
}

struct ReferencePoint {
  std::string_view name;
  double t;
  double expected;
};

TEST(EasingByName, MatchesReferenceValues) {
  // An outIn curve squeezes the out form into the first half and the in form into the second:
  // outInQuad at 0.25 is outQuad(0.5) / 2 = 0.375, and outInCubic at 0.75 is 0.5 + inCubic(0.5) /
  // 2 = 0.5625.
  const ReferencePoint points[] = {
      {"linear", 0.3, 0.3},
      {"inQuad", 0.5, 0.25},
      {"outQuad", 0.5, 0.75},
      {"inOutQuad", 0.5, 0.5},
      {"outInQuad", 0.25, 0.375},
      {"inCubic", 0.5, 0.125},
      {"outInCubic", 0.75, 0.5625},
      {"inOutQuart", 0.75, 0.96875},
      {"outQuint", 0.5, 0.96875},
      {"inSine", 0.5, 0.292893218813452},
      {"inOutSine", 0.25, 0.146446609406726},
      {"outExpo", 0.5, 0.96875},
      {"inOutExpo", 0.75, 0.984375},
      {"outCirc", 0.5, 0.866025403784439},
      {"inBack", 0.5, -0.0876975},
      {"outBack", 0.5, 1.0876975},
      // The inOut forms of Back and Elastic use their own overshoot and period.
      {"inOutBack", 0.25, -0.09968184375},
      {"inOutBack", 0.8, 1.092555656},
      {"outElastic", 0.1, 1.25},
      {"outElastic", 0.5, 1.015625},
      {"inElastic", 0.5, -0.015625},
      {"inOutElastic", 0.25, 0.011969444423734},
      {"inOutElastic", 0.6, 1.11746157759824},
      {"outInElastic", 0.25, 0.5078125},
      // One point on each of the four bounces.
      {"outBounce", 0.2, 0.3025},
      {"outBounce", 0.5, 0.765625},
      {"outBounce", 0.8, 0.94},
      {"outBounce", 0.9, 0.988125},
      {"inBounce", 0.5, 0.234375},
      {"inOutBounce", 0.2, 0.11375},
      {"outInBounce", 0.75, 0.6171875},
  };
  for (const ReferencePoint& point : points) {
    SCOPED_TRACE(::testing::Message() << point.name << "(" << point.t << ")");
    EXPECT_NEAR(easingByName(point.name)(point.t), point.expected, kTolerance);
  }
}

TEST(EasingByName, BackAndElasticLeaveTheUnitRange) {
  EXPECT_LT(easingByName("inBack")(0.2), 0.0);

  const engine::Easing outElastic = easingByName("outElastic");
  // The peak is searched on a grid of 101 points; step 10 alone, t = 0.1, already gives 1.25.
  double highest = 0.0;
  for (int step = 0; step <= 100; ++step) highest = std::max(highest, outElastic(step / 100.0));
  EXPECT_GT(highest, 1.0);
}

TEST(EasingByName, CircStaysFiniteJustOutsideTheUnitRange) {
  for (std::string_view name : {"inCirc", "outCirc", "inOutCirc", "outInCirc"}) {
    SCOPED_TRACE(name);
    // Circ curves take the square root of 1 minus a square, which turns negative just past the
    // ends and would give NaN.
    EXPECT_FALSE(std::isnan(easingByName(name)(-1e-12)));
    EXPECT_FALSE(std::isnan(easingByName(name)(1.0 + 1e-12)));
  }
}

TEST(EasingByName, UnknownNamesGiveLinear) {
  for (std::string_view name :
       {"", "InQuad", "inquad", "INQUAD", " inQuad", "inQuad ", "in", "inOut", "outIn", "Quad",
        "inQuadratic", "continuousLoop", "a", "zzz"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(easingByName(name), &engine::linear);
  }
}

}  // namespace
