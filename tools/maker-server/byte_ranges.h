// The Range header of a request, read against the size of what is asked for. A few ranges
// that do not overlap are served; more, or overlapping ones, are refused (416), so that one
// short request never asks for an answer many times the size of the file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace maker_server {

// The most ranges one request may ask for.
constexpr size_t kMostRanges = 4;

struct ByteRange {
  uint64_t first = 0;
  uint64_t last = 0;  // inclusive
  uint64_t length() const { return last - first + 1; }
  bool operator==(const ByteRange&) const = default;
};

struct RangeAnswer {
  enum Kind {
    Whole,         // no usable Range header: the whole file (a unit other than bytes, bad syntax)
    Parts,         // `parts`, in the order asked
    Unsatisfiable  // 416: too many, overlapping, or none inside the file
  } kind = Whole;
  std::vector<ByteRange> parts;
};

RangeAnswer readRanges(std::string_view header, uint64_t size);

// The number of ranges a Range header lists (its commas plus one), whatever the size.
size_t rangeCount(std::string_view header);

}  // namespace maker_server
