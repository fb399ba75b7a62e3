// `rateDialog`: the rate-the-app prompt. The menu asks for it on every entry; it shows when
// the user has not rated yet and either a wait of `rate_after_days` days has passed since the
// last answer, or (once per installation) `rate_after_first_run` seconds have passed since
// the first start. The first menu visit after a start never shows it (`showRateDialog`).
#pragma once

#include <functional>

namespace app {

class Context;

inline constexpr const char* kRateButtonLabel = "Rate";
inline constexpr const char* kRemindLaterButtonLabel = "Remind me later";
// The alert's buttons, counted from 1.
inline constexpr int kRateButton = 1;
inline constexpr int kRemindLaterButton = 2;
inline constexpr int kSecondsPerDay = 86400;

// What a link that leaves the app goes through: `go` runs once a grown-up has let it through
// (the parental gate, which lets everything through at once where it is off), `stay` when not.
using LeaveAppCheck = std::function<void(std::function<void()> go, std::function<void()> stay)>;

// Shows the dialog when it is due; true when it showed it. "Rate" leaves the app through
// `check`.
bool rateDialog(Context& context, LeaveAppCheck check);

// The answer to the dialog: "Rate" opens `ReviewURL` (when there is one) once `check` lets it
// through and stores the choice "rated", so the dialog never comes again; "Rate" stopped by
// the check counts as "Remind me later", which stores "not yet" with the time now, so it comes
// again after `rate_after_days`. Any other answer (a dismissal) changes nothing.
void answerRateDialog(Context& context, int button, const LeaveAppCheck& check);

}  // namespace app
