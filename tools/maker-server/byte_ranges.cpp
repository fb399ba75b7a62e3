/*
 * Turns a Range header and a file size into the byte ranges to serve. Once the unit and the number
 * of ranges pass, the list is cut at its commas and each piece is clamped to the file. A piece
 * without a dash makes the whole answer Whole, while one starting past the end is merely left out.
 */
#include "byte_ranges.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace maker_server {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Digits only: a sign, an inner space, empty text or a value beyond 64 bits gives nullopt.
std::optional<uint64_t> number(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  uint64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

size_t rangeCount(std::string_view header) {
  return static_cast<size_t>(std::count(header.begin(), header.end(), ',')) + 1;
}

RangeAnswer readRanges(std::string_view header, uint64_t size) {
  header = trimmed(header);
  constexpr std::string_view kUnit = "bytes=";
  if (header.size() < kUnit.size() ||
      !std::equal(kUnit.begin(), kUnit.end(), header.begin(),
                  [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
    return {};
  }
  header.remove_prefix(kUnit.size());
  // Counted before any piece is parsed, so five malformed pieces still give Unsatisfiable.
  if (rangeCount(header) > kMostRanges) return {RangeAnswer::Unsatisfiable, {}};
  std::vector<ByteRange> parts;
  bool anyAsked = false;
  // The first pass runs even on an empty list, so "bytes=" reaches the missing-dash return.
  while (!header.empty() || !anyAsked) {
    const size_t comma = header.find(',');
    const std::string_view asked = trimmed(header.substr(0, comma));
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    anyAsked = true;
    const size_t dash = asked.find('-');
    if (dash == std::string_view::npos) return {};
    const auto first = number(asked.substr(0, dash));
    const auto last = number(asked.substr(dash + 1));
    if (!first) {
      // "-N": the last N bytes.
      if (!last || *last == 0) return {};
      // With size 1000, "-200" gives 800 to 999 and "-5000" gives 0 to 999. An empty file adds
      // nothing, as size - 1 would wrap.
      if (size > 0) parts.push_back({size - std::min(*last, size), size - 1});
    } else {
      if (!last && dash + 1 != asked.size()) return {};
      if (last && *last < *first) return {};
      if (*first < size) parts.push_back({*first, last ? std::min(*last, size - 1) : size - 1});
    }
    if (comma == std::string_view::npos) break;
  }
  if (parts.empty()) return {RangeAnswer::Unsatisfiable, {}};
  // Sorts a copy because parts keeps the order asked. Neighbours 0-99 and 100-199 pass; 0-99 and
  // 99-150 share byte 99 and are refused.
  std::vector<ByteRange> sorted = parts;
  std::sort(sorted.begin(), sorted.end(), [](const ByteRange& a, const ByteRange& b) { return a.first < b.first; });
  for (size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i].first <= sorted[i - 1].last) return {RangeAnswer::Unsatisfiable, {}};
  }
  return {RangeAnswer::Parts, parts};
}

}  // namespace maker_server
