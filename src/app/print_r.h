// print_r: prints a value to the debug log, a record one field a line, nested records
// indented by four spaces a level.
#pragma once

#include <string>
#include <string_view>

#include "app/log.h"
#include "engine/json_fwd.h"

namespace app {

// The lines print_r would print, joined by newlines (no trailing newline); control characters
// in keys and texts are escaped, so each field stays on its line.
std::string formatPrintR(const engine::Json& value, std::string_view prefix = {});
void print_r(const Log& log, const engine::Json& value, std::string_view prefix = {});

// A value as the log shows it: text as it is, numbers in their shortest form, booleans as
// "true" and "false".
std::string valueText(const engine::Json& value);

}  // namespace app
