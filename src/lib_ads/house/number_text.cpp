#include "lib_ads/house/number_text.h"

#include <cmath>
#include <cstdio>

namespace house {

std::string numberText(double value) {
  if (!std::isfinite(value)) return "0";
  char text[64];
  std::snprintf(text, sizeof text, "%.14g", value);
  return text;
}

std::string groupedCount(double value) {
  const std::string plain = numberText(value);
  const size_t sign = (!plain.empty() && plain[0] == '-') ? 1 : 0;
  size_t wholeEnd = sign;
  while (wholeEnd < plain.size() && plain[wholeEnd] >= '0' && plain[wholeEnd] <= '9') ++wholeEnd;
  // An exponent form (past 14 digits) has no whole part to group; it is shown as it is.
  if (wholeEnd < plain.size() && plain[wholeEnd] != '.') return plain;
  std::string grouped = plain.substr(0, sign);
  const size_t digits = wholeEnd - sign;
  for (size_t i = 0; i < digits; ++i) {
    if (i > 0 && (digits - i) % 3 == 0) grouped += ' ';
    grouped += plain[sign + i];
  }
  return grouped + plain.substr(wholeEnd);
}

}  // namespace house
