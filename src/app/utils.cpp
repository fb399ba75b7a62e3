#include "app/utils.h"

#include "app/context.h"
#include "app/print_r.h"
#include "app/rate_dialog.h"
#include "app/record.h"

namespace app {

namespace {

constexpr double kDefaultAdsOffset = 50;
constexpr double kHalfAdsOffset = 25;

}  // namespace

Utils::Utils(Context& context) : context_(context), diagnostics_(context), memory_(context.engine, context.log) {}

// With a visible top of -20, a y of 10 gives -10, or 40 when ads show and `ads_offset` is absent.
double Utils::calcY(double y) const {
  const engine::Json& settings = context_.zobrik_settings;
  double value = y + context_.metrics.visible.top;
  if (isTrue(settings, "showAds")) value += numberOr(settings, "ads_offset", kDefaultAdsOffset);
  return value;
}

double Utils::calcYBottom(double y) const { return y - context_.metrics.visible.top; }

// Adds its 25 whether or not `showAds` is set, unlike calcY.
double Utils::calcYHalfAds(double y) const {
  return y + context_.metrics.visible.top + kHalfAdsOffset;
}

std::tuple<std::string, double, double> Utils::getSuffix() const {
  const double scale = ScreenMetrics::measure(context_.engine.letterbox(), context_.metrics.visible).scale;
  return {suffixFor(scale), sizeMultiplyFor(scale), scale};
}

std::string Utils::get_sfx_suffix() const {
  return textOr(context_.zobrik_settings, "targetPlatform", "") == "itunes" ? ".caf" : ".ogg";
}

bool Utils::saveTable(const engine::Json& record, std::string_view fileName) const {
  return context_.persistence.saveTable(record, fileName);
}

std::optional<engine::Json> Utils::loadTable(std::string_view fileName, engine::Folder folder) const {
  return context_.persistence.loadTable(fileName, folder);
}

bool Utils::fileExists(std::string_view fileName, engine::Folder folder) const {
  return context_.persistence.fileExists(fileName, folder);
}

bool Utils::saveSession() const { return context_.session.saveSession(); }

bool Utils::rateDialog(LeaveAppCheck check) { return app::rateDialog(context_, std::move(check)); }

bool Utils::init_google_analytics() { return context_.analytics.init_google_analytics(); }

bool Utils::init_firebase_analytics() { return context_.analytics.init_firebase_analytics(); }

bool Utils::logEvent(const engine::Json& category, const engine::Json& action, const engine::Json& label) {
  return context_.analytics.logEvent(category, action, label);
}

bool Utils::logScreen(const engine::Json& name) { return context_.analytics.logScreen(name); }

bool Utils::log(const engine::Json& event, const engine::Json& category) const {
  return context_.analytics.log(event, category);
}

void Utils::handleErrors(bool remove) {
  Context& context = context_;
  // The error handler is built from `*context.console`, so the console has to exist first. Later
  // calls reuse both objects.
  if (!context.console) {
    context.console = std::make_unique<Console>(context.engine, context.metrics.visible, context.log);
    ConsoleOptions options;
    options.font_size = kErrorConsoleFontSize;
    context.console->start(options);
  }
  if (!context.errorHandler) {
    context.errorHandler = std::make_unique<ErrorHandler>(context.zobrik_settings, context.analytics, *context.console);
  }
  context.errorHandler->listen(!remove);
  // The hook is installed whatever `remove` says; listening is switched inside the handler. The
  // lambda keeps a reference to the handler, so replacing `context.errorHandler` requires setting
  // this hook again.
  ErrorHandler& handler = *context.errorHandler;
  context.engine.onUnhandledError = [&handler](const engine::UnhandledError& error) { return handler.report(error); };
}

void Utils::print_r(const engine::Json& value, std::string_view prefix) const {
  app::print_r(context_.log, value, prefix);
}

}  // namespace app
