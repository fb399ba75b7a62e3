#include "app/log.h"

#include <ostream>

#include "engine/log.h"

namespace app {

namespace {

bool plainCharacter(unsigned char c) { return (c >= 0x20 && c != 0x7F) || c == '\t' || c == '\n' || c == '\r'; }

// The length of the UTF-8 sequence that starts at `at`, or 0 when there is none or it is a
// control byte other than a tab or a line end.
std::size_t textSequence(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return plainCharacter(lead) ? 1 : 0;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// "(N what)". Built by appending: GCC 12 warns wrongly about "(" + std::to_string(n).
std::string inParentheses(std::size_t count, std::string_view what) {
  std::string text = "(";
  text += std::to_string(count);
  text += ' ';
  text += what;
  text += ')';
  return text;
}

}  // namespace

std::string bodyText(std::string_view body, std::size_t limit) {
  // Only what would be shown is looked at: a long body costs no more than a short one.
  std::size_t shown = 0;
  while (shown < body.size()) {
    const std::size_t length = textSequence(body, shown);
    if (length == 0) return inParentheses(body.size(), "bytes that are not text");
    if (shown + length > limit) break;
    shown += length;
  }
  if (shown == body.size()) return std::string(body);
  return std::string(body.substr(0, shown)) + "... " + inParentheses(body.size(), "bytes");
}

Log::Log(bool enabled, EpochSeconds now, std::ostream& out)
    : enabled_(enabled), now_(std::move(now)), out_(&out) {}

// Every line is one line: what a message holds from outside (a server's answer) has its
// control characters escaped, so it can neither start a line that looks like the system's
// nor drive the terminal.
void Log::line(std::string_view tag, std::string_view message) const {
  if (!enabled_) return;
  *out_ << engine::escapeControls(tag) << " (" << now_() << "): " << engine::escapeControls(message) << '\n'
        << std::flush;
}

void Log::plain(std::string_view text) const {
  if (!enabled_) return;
  *out_ << engine::escapeControls(text) << '\n' << std::flush;
}

void Log::always(std::string_view text) const { *out_ << engine::escapeControls(text) << '\n' << std::flush; }

}  // namespace app
