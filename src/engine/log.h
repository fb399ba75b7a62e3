// Engine diagnostics: problems with resources and scripts, written to standard error.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The text with every control character written out, so that a value from outside (a
// server's answer, say) stays within its one line of a log and cannot start a line of its
// own or drive the terminal: line ends and tabs as "\n", "\r" and "\t", NUL, ESC, DEL and the
// rest of C0 as "\x1b" and the like, C1 characters (U+0080 to U+009F) as "\u009b" and the
// like. Everything else is left as it is.
std::string escapeControls(std::string_view text);

// Writes "frostella: <message>" to standard error, its control characters escaped.
void warn(std::string_view message);
// The same, but only the first time for a given key (a file name, say).
void warnOnce(std::string_view key, std::string_view message);

}  // namespace engine
