#include "engine/log.h"

#include <cstdio>
#include <set>
#include <string>

namespace engine {

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }
// The second byte of a C1 character's UTF-8 form, which begins with 0xC2.
bool isC1Tail(unsigned char c) { return c >= 0x80 && c <= 0x9F; }

}  // namespace

std::string escapeControls(std::string_view text) {
  std::size_t at = 0;
  const auto plainUpTo = [&] {
    while (at < text.size()) {
      const auto c = static_cast<unsigned char>(text[at]);
      if (isControl(c)) return;
      if (c == 0xC2 && at + 1 < text.size() && isC1Tail(static_cast<unsigned char>(text[at + 1]))) return;
      ++at;
    }
  };
  plainUpTo();
  if (at == text.size()) return std::string(text);
  std::string out(text.substr(0, at));
  while (at < text.size()) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (isControl(c)) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {  // a C1 character: 0xC2 and its tail
      const auto tail = static_cast<unsigned char>(text[at + 1]);
      out += "\\u00";
      out += kHex[tail >> 4];
      out += kHex[tail & 0xF];
      ++at;
    }
    ++at;
    const std::size_t from = at;
    plainUpTo();
    out.append(text.substr(from, at - from));
  }
  return out;
}

void warn(std::string_view message) {
  const std::string line = escapeControls(message);
  std::fprintf(stderr, "frostella: %s\n", line.c_str());
}

void warnOnce(std::string_view key, std::string_view message) {
  // The set only grows with distinct resource names, so it stays small.
  static std::set<std::string, std::less<>> seen;
  if (seen.contains(key)) return;
  seen.emplace(key);
  warn(message);
}

}  // namespace engine
