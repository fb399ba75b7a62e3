// The unhandled-error handler: an exception that escapes a listener, a timer or a callback on
// the event thread is reported to analytics under "errors" and, with `debug` on, shown in red
// on the debug console.
//
// A release build absorbs every such error so the app carries on. A debug build absorbs and
// shows the first ten; from the eleventh on the error is left to the platform, whose own
// handling ends the program where the fault happened.
#pragma once

#include <string>
#include <string_view>

#include "app/analytics.h"
#include "app/console.h"
#include "engine/json_fwd.h"
#include "engine/thrown_trace.h"

namespace app {

class ErrorHandler {
 public:
  // The counter starts here and counts down to 0; errors seen while it is 0 or more are
  // absorbed in a debug build.
  static constexpr int kCounterStart = 9;
  static constexpr engine::Color kErrorColor{1, 0, 0, 1};

  ErrorHandler(const engine::Json& settings, Analytics& analytics, Console& console);

  // Whether reports are taken; a handler that does not listen leaves every error to the
  // platform.
  void listen(bool on) { listening_ = on; }
  bool listening() const { return listening_; }

  // True when the error is handled and the app carries on; false to leave it to the platform.
  bool report(std::string_view message, std::string_view stackTrace);
  // An error caught by the engine: its message, and the stack where it was thrown, led by
  // the thrown value's type.
  bool report(const engine::UnhandledError& error);

  int counter() const { return counter_; }

 private:
  void printOnConsole(std::string_view message, std::string_view stackTrace);

  const engine::Json& settings_;
  Analytics& analytics_;
  Console& console_;
  bool listening_ = false;
  int counter_ = kCounterStart;
};

}  // namespace app
