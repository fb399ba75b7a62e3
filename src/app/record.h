// Safe reads from JSON records: a missing key, or a value of another type, gives the default
// (the shell's rule that an option of the wrong type falls back to its default).
#pragma once

#include <string>
#include <string_view>

#include "engine/json.h"

namespace app {

inline bool isTrue(const engine::Json& record, std::string_view key) {
  if (!record.is_object()) return false;
  auto found = record.find(key);
  return found != record.end() && found->is_boolean() && found->get<bool>();
}

inline bool has(const engine::Json& record, std::string_view key) {
  return record.is_object() && record.find(key) != record.end();
}

inline double numberOr(const engine::Json& record, std::string_view key, double fallback) {
  if (!record.is_object()) return fallback;
  auto found = record.find(key);
  return found != record.end() && found->is_number() ? found->get<double>() : fallback;
}

inline std::string textOr(const engine::Json& record, std::string_view key, std::string_view fallback) {
  if (!record.is_object()) return std::string(fallback);
  auto found = record.find(key);
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string(fallback);
}

}  // namespace app
