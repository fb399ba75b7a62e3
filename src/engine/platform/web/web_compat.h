// What the browser build's C++ library (emscripten 3.1.6, LLVM 14's libc++) and C library lack
// that the code uses, given here in the standard's own form. Included ahead of every source of
// the browser build (tools/web/CMakeLists.txt); the desktop build never sees it.
#pragma once

#ifdef __cplusplus
#include <malloc.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace std {

// from_chars for double, read by strtod in the "C" locale the program keeps, with from_chars'
// own rules: no blanks, no "+", no hexadecimal without chars_format::hex (not offered here).
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  const string text(first, last);
  const bool refused = text.empty() || text.find_first_of(" \t\n\v\f\r+xXpP") != string::npos;
  char* end = nullptr;
  errno = 0;
  const double read = refused ? 0.0 : strtod(text.c_str(), &end);
  if (refused || end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = read;
  return {stop, errc{}};
}

}  // namespace std

// glibc's mallinfo2() is dlmalloc's mallinfo() here.
inline struct mallinfo mallinfo2() { return mallinfo(); }
#endif
