#include "engine/log.h"

#include <cstdio>
#include <set>
#include <string>

namespace engine {

void warn(std::string_view message) {
  std::fprintf(stderr, "frostella: %.*s\n", static_cast<int>(message.size()), message.data());
}

void warnOnce(std::string_view key, std::string_view message) {
  // The set only grows with distinct resource names, so it stays small.
  static std::set<std::string, std::less<>> seen;
  if (seen.contains(key)) return;
  seen.emplace(key);
  warn(message);
}

}  // namespace engine
