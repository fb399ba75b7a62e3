/*
 * Sends each reported error to analytics, prints it on the console when the `debug` setting is on,
 * and answers whether the app may carry on. Nothing is taken until listen(true) is called, and the
 * setting is read again at every report.
 */
#include "app/error_handler.h"

#include "app/record.h"

namespace app {

namespace {

constexpr const char* kHeaderStart = "-- RUNTIME ERROR ( ";
constexpr const char* kHeaderEnd = " ) -------------------------------------------";
constexpr const char* kFooter = "---------------------------------------------------------------";

}  // namespace

ErrorHandler::ErrorHandler(const engine::Json& settings, Analytics& analytics, Console& console)
    : settings_(settings), analytics_(analytics), console_(console) {}

bool ErrorHandler::report(std::string_view message, std::string_view stackTrace) {
  if (!listening_) return false;
  analytics_.logEvent("errors", "errorMessage: " + std::string(message), "stackTrace: " + std::string(stackTrace));
  if (!isTrue(settings_, "debug")) return true;
  printOnConsole(message, stackTrace);
  // The test follows the printing, so the error that is refused is still shown. Ten reports print
  // 9 down to 0; the next prints -1, and the counter stays there.
  if (counter_ < 0) return false;
  --counter_;
  return true;
}

bool ErrorHandler::report(const engine::UnhandledError& error) {
  return report(error.message, error.type + "\n" + error.stackTrace);
}

void ErrorHandler::printOnConsole(std::string_view message, std::string_view stackTrace) {
  console_.print(kHeaderStart + std::to_string(counter_) + kHeaderEnd, kErrorColor);
  console_.print(std::string(message), kErrorColor);
  console_.print(std::string(stackTrace), kErrorColor);
  console_.print(kFooter, kErrorColor);
}

}  // namespace app
