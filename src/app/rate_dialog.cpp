#include "app/rate_dialog.h"

#include <cstdint>
#include <utility>

#include "app/context.h"
#include "app/record.h"

namespace app {

namespace {

constexpr double kDefaultRateAfterDays = 1;

// The once-per-installation rule: true, and remembered in the session, the first time more
// than `rate_after_first_run` seconds have passed since the first start.
bool dueAfterFirstRun(Context& context) {
  const engine::Json& settings = context.zobrik_settings;
  engine::Json& session = context.session.record();
  const auto found = settings.find("rate_after_first_run");
  if (found == settings.end() || !found->is_number()) return false;
  if (numberOr(session, "first_day_rate", 0) == 1) return false;
  const int64_t now = context.now();
  const double firstRun = numberOr(session, "first_run", static_cast<double>(now));
  // The wait must be exceeded: with a setting of 600, 600 seconds is too early and 601 is due.
  // Without a `first_run` the elapsed time is 0.
  if (static_cast<double>(now) - firstRun <= found->get<double>()) return false;
  session["first_day_rate"] = 1;
  context.session.saveSession();
  return true;
}

bool dueByDays(Context& context, int64_t lastAnswer) {
  const double days = numberOr(context.zobrik_settings, "rate_after_days", kDefaultRateAfterDays);
  // Here the boundary counts: an answer at 1000000 with one day to wait is due from 1086400 on.
  // Fractions of a day work too.
  return static_cast<double>(lastAnswer) + kSecondsPerDay * days <= static_cast<double>(context.now());
}

}  // namespace

bool rateDialog(Context& context, LeaveAppCheck check) {
  context.database.create();
  if (!context.utils.showRateDialog || !isTrue(context.zobrik_settings, "rateDialog")) return false;
  const auto [choice, date] = context.database.getRateDialog();
  const bool firstRunDue = dueAfterFirstRun(context);
  if (choice != kRateNotYet || !(dueByDays(context, date) || firstRunDue)) return false;

  const engine::Json& settings = context.zobrik_settings;
  context.engine.native().alerts().show(textOr(settings, "rate_dialog_title", ""),
                                        textOr(settings, "rate_dialog_message", ""),
                                        {kRateButtonLabel, kRemindLaterButtonLabel},
                                        [&context, check = std::move(check)](int button) { answerRateDialog(context, button, check); });
  return true;
}

void answerRateDialog(Context& context, int button, const LeaveAppCheck& check) {
  if (button == kRemindLaterButton) {
    context.database.setRateDialog(kRateNotYet, context.now());
    return;
  }
  if (button != kRateButton) return;
  auto rate = [&context] {
    const auto review = context.zobrik_settings.find("ReviewURL");
    if (review != context.zobrik_settings.end() && review->is_string()) {
      context.engine.native().openURL(review->get<std::string>());
    }
    context.database.setRateDialog(kRateDone, context.now());
  };
  // A child who pressed "Rate" and could not pass the check has not rated: ask again later.
  auto later = [&context] { context.database.setRateDialog(kRateNotYet, context.now()); };
  if (check) {
    check(rate, later);
  } else {
    later();  // no way out of the app was given
  }
}

}  // namespace app
