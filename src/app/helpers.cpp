#include "app/helpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace app {

namespace {

constexpr double kComponentMax = 255;
constexpr size_t kComponents = 4;
constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kSecondsPerHour = 3600;

}  // namespace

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
  const auto whole = std::isfinite(seconds) ? static_cast<int64_t>(std::trunc(seconds)) : 0;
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
  return local.tm_gmtoff;
}

}  // namespace app
