// The system's debug log: lines appear only when the settings key `debug` is true.
//
// A tagged line is the module's tag, " (", the current time in whole seconds since the
// epoch, "): " and the message, e.g. "UTILS (1766498400): saved". A few modules use a plain
// prefix instead; they pass the whole line to plain().
#pragma once

#include <cstdint>
#include <functional>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace app {

class Log {
 public:
  using EpochSeconds = std::function<int64_t()>;

  Log(bool enabled, EpochSeconds now, std::ostream& out);

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  // Each writes one line: control characters in the text (a line end among them) are written
  // out as escapes, so that text from outside cannot forge a line of its own.
  void line(std::string_view tag, std::string_view message) const;
  void plain(std::string_view text) const;
  // The few lines printed whether or not debug is on.
  void always(std::string_view text) const;

 private:
  bool enabled_;
  EpochSeconds now_;
  std::ostream* out_;
};

// A body from a server as it may stand in a log line: its text (UTF-8 without control bytes
// but tabs and line ends) cut after `limit` bytes with the full size added; only its size when
// what would be shown is not text, so that no picture or compressed body reaches the log.
inline constexpr std::size_t kLoggedBodyBytes = 300;
std::string bodyText(std::string_view body, std::size_t limit = kLoggedBodyBytes);

}  // namespace app
