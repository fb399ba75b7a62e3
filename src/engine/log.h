// Engine diagnostics: problems with resources and scripts, written to standard error.
#pragma once

#include <string_view>

namespace engine {

// Writes "frostella: <message>" to standard error.
void warn(std::string_view message);
// The same, but only the first time for a given key (a file name, say).
void warnOnce(std::string_view key, std::string_view message);

}  // namespace engine
