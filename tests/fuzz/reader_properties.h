// What must hold for any input to the two readers of stored files, checked by the fuzz targets
// on random inputs and by ordinary tests on every input that once broke it (corpus/<target>/).
// Each check returns what went wrong, or nothing when all holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/load_save.h"
#include "engine/json.h"

namespace fuzz {

// The JSON reader: bounded, and whatever it reads, the writer writes and it reads back the same.
inline std::optional<std::string> checkJsonReader(std::string_view text) {
  std::string problem;
  const auto value = engine::parseJson(text, &problem);
  if (!value) {
    if (problem.empty()) return "refused without saying why";
    return std::nullopt;
  }
  if (engine::jsonDepth(*value) > engine::kMaxJsonDepth) return "read a value deeper than the limit";
  const std::string written = engine::toJson(*value);
  const auto back = engine::parseJson(written);
  if (!back) return "wrote text it cannot read back: " + written.substr(0, 200);
  if (*back != *value) return "read back something else: " + written.substr(0, 200);
  return std::nullopt;
}

// The key-value reader: whatever it reads, the writer writes whole and it reads back the same.
inline std::optional<std::string> checkKeyValueReader(std::string_view text) {
  std::vector<std::string> leftOut;
  const engine::Json read = app::decodeKeyValue(text, &leftOut);
  if (!read.is_object() && !read.is_array()) return "read something that is not a record";
  std::vector<std::string> dropped;
  const auto written = app::encodeKeyValue(read, &dropped);
  if (!written) return "cannot write back what it read";
  if (!dropped.empty()) return "drops \"" + dropped.front() + "\" when writing back what it read";
  if (app::decodeKeyValue(*written) != read) return "read back something else: " + written->substr(0, 200);
  return std::nullopt;
}

}  // namespace fuzz
