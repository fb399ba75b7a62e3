// `mathlib`: small numeric helpers available to every module that includes this header.
#pragma once

#include <type_traits>

namespace ui {

// `low` when `value` is below it, `high` when above it, else `value`. Unlike std::clamp it is
// defined for low > high too (the low test wins), as the callers' data may be anything. The
// value's type decides, so clamp(rating, 0, 5) works for a double rating.
template <class T>
constexpr T clamp(T value, std::type_identity_t<T> low, std::type_identity_t<T> high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

}  // namespace ui
