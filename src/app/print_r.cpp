#include "app/print_r.h"

#include <cmath>
#include <cstdio>

#include "engine/json.h"
#include "engine/log.h"

namespace app {

namespace {

// Records nested deeper than this print as "{...}": a stored document cannot nest deeper, and
// a value built deeper in memory must not run the stack out through the log.
constexpr std::size_t kDeepestPrinted = engine::kMaxJsonDepth;

void appendRecord(std::string& out, const engine::Json& record, const std::string& indent,
                  std::size_t depth) {
  // Keys and texts may come from outside: their control characters are escaped, so that the
  // only line ends are those between fields.
  auto field = [&](const std::string& rawKey, const engine::Json& value) {
    const std::string key = engine::escapeControls(rawKey);
    if (!out.empty()) out += '\n';
    if ((value.is_object() || value.is_array()) && depth >= kDeepestPrinted) {
      out += indent + "[" + key + "] => {...}";
    } else if (value.is_object() || value.is_array()) {
      out += indent + "[" + key + "] => {";
      appendRecord(out, value, indent + "    ", depth + 1);
      out += '\n' + indent + "}";
    } else {
      out += indent + "[" + key + "] => " + engine::escapeControls(valueText(value));
    }
  };
  if (record.is_array()) {
    for (size_t i = 0; i < record.size(); ++i) field(std::to_string(i + 1), record[i]);
  } else {
    for (const auto& [key, value] : record.items()) field(key, value);
  }
}

}  // namespace

std::string valueText(const engine::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_null()) return "nil";
  if (value.is_number_float()) {
    const double d = value.get<double>();
    char buffer[32];
    // Fourteen digits hide binary rounding: 0.1 + 0.2 shows as 0.3, and 2.0 as 2.
    std::snprintf(buffer, sizeof buffer, "%.14g", d);
    return buffer;
  }
  return value.dump();
}

std::string formatPrintR(const engine::Json& value, std::string_view prefix) {
  const std::string indent = prefix.empty() ? "" : std::string(prefix) + "    ";
  if (!value.is_object() && !value.is_array()) return indent + engine::escapeControls(valueText(value));
  std::string out;
  appendRecord(out, value, indent, 1);
  return out;
}

void print_r(const Log& log, const engine::Json& value, std::string_view prefix) {
  if (!log.enabled()) return;
  const std::string text = formatPrintR(value, prefix);
  // One log line a field: the log writes each line as one.
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    log.plain(std::string_view(text).substr(from, end - from));
    from = end + 1;
  }
}

}  // namespace app
