/*
 * Converts JSON values and times into plain C++ values, checking the range before a number becomes
 * an integer. Input that does not fit gets a fixed answer: nothing for a whole number, 1 for a
 * colour component, zero for a time. The functions share no state.
 */
#include "app/helpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/json.h"

namespace app {

namespace {

constexpr double kComponentMax = 255;
constexpr size_t kComponents = 4;
constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kSecondsPerHour = 3600;

}  // namespace

std::optional<int64_t> wholeNumberIn(const engine::Json& value, int64_t lowest, int64_t highest) {
  // is_number_integer() also holds for unsigned values, which need their own branch: above the
  // int64 maximum they would wrap if read as int64_t.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    const auto whole = value.get<int64_t>();
    if (whole < lowest || whole > highest) return std::nullopt;
    return whole;
  }
  if (value.is_number_unsigned()) {
    const auto whole = value.get<uint64_t>();
    // A negative bound cast to uint64_t becomes huge, so its sign is tested first; otherwise a
    // `highest` of -1 would let every value through.
    if (highest < 0 || whole > static_cast<uint64_t>(highest)) return std::nullopt;
    if (lowest > 0 && whole < static_cast<uint64_t>(lowest)) return std::nullopt;
    return static_cast<int64_t>(whole);
  }
  if (!value.is_number_float()) return std::nullopt;
  const double real = value.get<double>();
  // Compared as doubles before converting; the bounds of int64 itself are not exact doubles,
  // so the range is also kept a step inside them.
  constexpr double kInt64Edge = 9.2e18;
  if (!std::isfinite(real) || real != std::trunc(real) || std::fabs(real) > kInt64Edge) return std::nullopt;
  if (real < static_cast<double>(lowest) || real > static_cast<double>(highest)) return std::nullopt;
  const auto whole = static_cast<int64_t>(real);
  // A bound can round when cast to double: a `highest` of 9007199254740995 becomes
  // 9007199254740996, so that value passes the test above and only this exact one refuses it.
  if (whole < lowest || whole > highest) return std::nullopt;
  return whole;
}

engine::Json copy_table(const engine::Json& value) { return engine::copyJson(value); }

std::array<double, 4> rgb2unit(const engine::Json& colour) {
  std::array<double, 4> unit{1, 1, 1, 1};
  if (!colour.is_array()) return unit;
  for (size_t i = 0; i < kComponents && i < colour.size(); ++i) {
    if (colour[i].is_number()) unit[i] = colour[i].get<double>() / kComponentMax;
  }
  return unit;
}

std::string formatTime(double seconds) {
  // Beyond this a time is no time (and would not convert to an integer): shown as 0.
  constexpr double kLongestTime = 9.0e15;
  const bool usable = std::isfinite(seconds) && std::fabs(seconds) <= kLongestTime;
  // The sign is judged after truncation, so -0.5 shows as "0:00:00" with no minus, while -3725.9
  // shows as "-1:02:05".
  const auto whole = usable ? static_cast<int64_t>(std::trunc(seconds)) : 0;
  const int64_t total = std::llabs(whole);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld:%02lld", whole < 0 ? "-" : "",
                static_cast<long long>(total / kSecondsPerHour),
                static_cast<long long>(total % kSecondsPerHour / kSecondsPerMinute),
                static_cast<long long>(total % kSecondsPerMinute));
  return buffer;
}

long get_timezone(std::time_t at) {
  std::tm local{};
  if (localtime_r(&at, &local) == nullptr) return 0;
  // Includes any daylight saving in force at `at`, so two moments in one zone can give different
  // offsets.
  return local.tm_gmtoff;
}

}  // namespace app
