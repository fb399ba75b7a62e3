// The rate dialog: when it is due (first visit, first-run rule, day rule, the stored choice),
// what it shows, and what each answer opens and stores.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/rate_dialog.h"
#include "support/headless_engine.h"

namespace {

using test_support::DeviceProfile;
using test_support::HeadlessEngine;

constexpr int64_t kDay = 86400;
constexpr const char* kPlayReviewURL = "https://play.google.com/store/apps/details?id=com.frostella.icecream";

class RateDialogRun {
 public:
  explicit RateDialogRun(app::LaunchOptions launch = {"play", false, {}}, const DeviceProfile& device = {})
      : engine(device), context(*engine, launch, log) {
    // With no stored session, loading stamps first_run with the current time, so a later wait(601)
    // means 601 seconds since the first start.
    context.session.load();
  }

  int64_t now() const { return context.now(); }
  void wait(int64_t seconds) { engine->clock().advance(static_cast<double>(seconds) * 1000); }
  engine::Alerts& alerts() { return engine->native().alerts(); }
  // The way out of the app the menu gives: here a gate that lets through or stops at once.
  app::LeaveAppCheck check() {
    return [this](const std::function<void()>& go, const std::function<void()>& stay) {
      ++checks;
      letOut ? go() : stay();
    };
  }
  bool rateDialog() { return context.utils.rateDialog(check()); }
  // The menu's call on entry after the first visit.
  bool visit() {
    context.utils.showRateDialog = true;
    return rateDialog();
  }

  std::ostringstream log;
  HeadlessEngine engine;
  app::Context context;
  bool letOut = true;
  int checks = 0;
};

// One state of the store and the session, and whether the dialog is due in it.
struct DueCase {
  const char* name;
  bool shows;
  std::vector<std::string> settings = {};       // --set overrides
  bool showRateDialog = true;
  std::optional<int64_t> firstRunAgo = 0;        // seconds; nullopt leaves first_run absent
  // nullopt leaves the key out, so the first-run rule is still unused; 1 marks it as used up.
  std::optional<int> firstDayRate = std::nullopt;
  int choice = app::kRateNotYet;
  // The default of 0 keeps the day rule from being due, so a row that sets only firstRunAgo tests
  // the first-run rule alone.
  int64_t answeredAgo = 0;                       // seconds since rate_dialog_first_show_date
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DueCase; failures then print the case name instead of raw bytes.
void PrintTo(const DueCase& c, std::ostream* out) { *out << c.name; }

// The two limits differ: the first-run rule needs more than its delay (600 s is too early, 601 s
// is due), while the day rule is met exactly at it (86399 s is too early, 86400 s is due). Rows
// with firstDayRate 1 switch the first-run rule off to test the day rule alone. The first two rows
// satisfy both rules, so only the flag or the setting can hold the dialog back.
const DueCase kDueCases[] = {
    {"FirstVisitNeverShows", false, {}, false, 100000, std::nullopt, app::kRateNotYet, 2 * kDay},
    {"SwitchedOffBySetting", false, {"rateDialog=false"}, true, 100000, std::nullopt, app::kRateNotYet, 2 * kDay},
    {"FreshInstall", false},
    {"FirstRunDelayNotYetPassed", false, {}, true, 600},
    {"FirstRunDelayPassed", true, {}, true, 601},
    {"FirstRunRuleOnlyOnce", false, {}, true, 100000, 1},
    {"FirstRunAbsentCountsAsNow", false, {}, true, std::nullopt},
    {"NoFirstRunDelaySetting", false, {"rate_after_first_run=null"}, true, 100000},
    {"LongerFirstRunDelay", false, {"rate_after_first_run=3600"}, true, 3599},
    {"DayNotYetPassed", false, {}, true, 100000, 1, app::kRateNotYet, kDay - 1},
    {"DayPassedExactly", true, {}, true, 100000, 1, app::kRateNotYet, kDay},
    {"SeveralDaysSetting", false, {"rate_after_days=3"}, true, 100000, 1, app::kRateNotYet, 3 * kDay - 1},
    {"RatedNeverAgainByDays", false, {}, true, 100000, 1, app::kRateDone, 400 * kDay},
    {"RatedNeverAgainByFirstRun", false, {}, true, 100000, std::nullopt, app::kRateDone, 400 * kDay},
};

class RateDialogDue : public ::testing::TestWithParam<DueCase> {};

TEST_P(RateDialogDue, ShowsOnlyWhenDue) {
  const DueCase& c = GetParam();
  RateDialogRun run({"play", false, c.settings});
  engine::Json& session = run.context.session.record();
  if (c.firstRunAgo) {
    session["first_run"] = run.now() - *c.firstRunAgo;
  } else {
    session.erase("first_run");
  }
  if (c.firstDayRate) session["first_day_rate"] = *c.firstDayRate;
  run.context.database.setRateDialog(c.choice, run.now() - c.answeredAgo);
  run.context.utils.showRateDialog = c.showRateDialog;

  EXPECT_EQ(run.rateDialog(), c.shows);
  EXPECT_EQ(run.alerts().isOpen(), c.shows);
}

INSTANTIATE_TEST_SUITE_P(RateDialogRules, RateDialogDue, ::testing::ValuesIn(kDueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RateDialog, ShowsTheTitleMessageAndBothButtons) {
  RateDialogRun run;
  run.wait(601);
  ASSERT_TRUE(run.visit());
  EXPECT_EQ(run.alerts().title(), "Rate Frostella");
  EXPECT_EQ(run.alerts().buttons(), (std::vector<std::string>{"Rate", "Remind me later"}));
  EXPECT_NE(run.engine.platformLines().find("If you enjoy using Frostella"), std::string::npos);
}

TEST(RateDialog, FirstRunRuleIsRememberedInTheSavedSession) {
  test_support::TempFolder documents;
  DeviceProfile device;
  device.documents = documents.path();
  {
    // The scope ends the first run before the second starts, so only what reached the documents
    // folder carries over.
    RateDialogRun first({"play", false, {}}, device);
    first.wait(601);
    ASSERT_TRUE(first.visit());
    EXPECT_EQ(first.context.session.record().value("first_day_rate", 0), 1);
  }
  // A later start of the same installation, again long after the first start: the once-only
  // rule has been used up.
  RateDialogRun second({"play", false, {}}, device);
  second.wait(601);
  // Checks that the mark was read back, so that the refusal below can be put down to the used-up
  // rule.
  EXPECT_EQ(second.context.session.record().value("first_day_rate", 0), 1);
  EXPECT_FALSE(second.visit());
}

TEST(RateDialog, FollowsTheScheduleOfAnInstallation) {
  RateDialogRun run;
  // The first menu visit after the start never shows it, however long it has been.
  run.wait(700);
  EXPECT_FALSE(run.rateDialog());
  // The next visit, more than 600 s after the first start, shows it before a day has passed.
  EXPECT_TRUE(run.visit());
  ASSERT_TRUE(run.alerts().answer(app::kRemindLaterButton));
  const int64_t remindedAt = run.now();
  EXPECT_EQ(run.context.database.getRateDialog(), std::make_pair(app::kRateNotYet, remindedAt));

  run.wait(kDay - 1);
  EXPECT_FALSE(run.visit());
  run.wait(1);
  EXPECT_TRUE(run.visit());
  ASSERT_TRUE(run.alerts().answer(app::kRateButton));
  EXPECT_EQ(run.context.database.getRateDialog().first, app::kRateDone);

  for (int64_t later : {int64_t{1}, kDay, 365 * kDay}) {
    run.wait(later);
    EXPECT_FALSE(run.visit()) << later;
  }
}

// An answer, in an edition, and what it leaves behind.
struct AnswerCase {
  const char* name;
  const char* edition;
  int button;
  std::optional<std::string> opened;  // the address opened, if any
  std::optional<int> storedChoice;    // nullopt: the store is left as it was
  bool letOut = true;                 // whether the way out of the app (the gate) lets through
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

const AnswerCase kAnswerCases[] = {
    {"RateOpensTheReviewPage", "play", app::kRateButton, kPlayReviewURL, app::kRateDone},
    {"RateWithoutReviewPageStillCounts", "velmora", app::kRateButton, std::nullopt, app::kRateDone},
    {"RemindMeLaterWaitsAgain", "play", app::kRemindLaterButton, std::nullopt, app::kRateNotYet},
    {"DismissalChangesNothing", "play", 0, std::nullopt, std::nullopt},
    // A child who pressed "Rate" and did not pass the gate has not rated: asked again later.
    {"RateStoppedAtTheGateWaitsAgain", "itunes", app::kRateButton, std::nullopt, app::kRateNotYet, false},
};

class RateDialogAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(RateDialogAnswer, OpensAndStores) {
  const AnswerCase& c = GetParam();
  RateDialogRun run({c.edition, false, {}});
  run.letOut = c.letOut;
  run.context.database.setRateDialog(app::kRateNotYet, run.now() - 2 * kDay);
  const auto before = run.context.database.getRateDialog();
  ASSERT_TRUE(run.visit());
  run.wait(30);
  ASSERT_TRUE(run.alerts().answer(c.button));

  EXPECT_EQ(run.checks, c.button == app::kRateButton ? 1 : 0);  // only "Rate" leaves the app
  const std::string platform = run.engine.platformLines();
  const bool openedAny = platform.find("PLATFORM: openURL") != std::string::npos;
  EXPECT_EQ(openedAny, c.opened.has_value()) << platform;
  if (c.opened) {
    EXPECT_NE(platform.find("PLATFORM: openURL " + *c.opened + "\n"), std::string::npos);
  }
  const auto after = run.context.database.getRateDialog();
  if (c.storedChoice) {
    EXPECT_EQ(after, std::make_pair(*c.storedChoice, run.now()));
  } else {
    EXPECT_EQ(after, before);
  }
}

INSTANTIATE_TEST_SUITE_P(RateDialogAnswers, RateDialogAnswer, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RateDialog, RatedStaysRatedAcrossStarts) {
  test_support::TempFolder documents;
  DeviceProfile device;
  device.documents = documents.path();
  {
    RateDialogRun first({"play", false, {}}, device);
    first.wait(601);
    ASSERT_TRUE(first.visit());
    ASSERT_TRUE(first.alerts().answer(app::kRateButton));
  }
  RateDialogRun second({"play", false, {}}, device);
  // 400 days is far beyond the day rule, so the stored rating has to be what keeps the dialog
  // closed.
  second.wait(400 * kDay);
  EXPECT_FALSE(second.visit());
}

}  // namespace
