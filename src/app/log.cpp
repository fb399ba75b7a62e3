/*
 * Writes debug lines to a borrowed stream, which must outlive the log, and flushes after each; the
 * clock is asked only for tagged lines that are printed.
 */
#include "app/log.h"

#include <ostream>

namespace app {

Log::Log(bool enabled, EpochSeconds now, std::ostream& out)
    : enabled_(enabled), now_(std::move(now)), out_(&out) {}

void Log::line(std::string_view tag, std::string_view message) const {
  if (!enabled_) return;
  *out_ << tag << " (" << now_() << "): " << message << '\n' << std::flush;
}

void Log::plain(std::string_view text) const {
  if (!enabled_) return;
  *out_ << text << '\n' << std::flush;
}

void Log::always(std::string_view text) const { *out_ << text << '\n' << std::flush; }

}  // namespace app
