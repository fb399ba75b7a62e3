// The parental gate: the edition's switch, the question in the alert, which answers run which
// callback, and the spread of the numbers it draws.
#include "safety/parental_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/context.h"
#include "support/headless_engine.h"
#include "support/param_names.h"

namespace {

using test_support::HeadlessEngine;

class ParentalGateTest : public testing::Test {
 protected:
  // The engine frees an open alert's pictures after its renderer is gone, so none stays open.
  void TearDown() override {
    // Answer 0 dismisses the alert. That may still run a gate's callback, which is fine here
    // because the fixture's counters outlive TearDown.
    if (alerts().isOpen()) alerts().answer(0);
  }

  // A gate made after the settings say whether it is on.
  safety::ParentalGate gate(const engine::Json& setting) {
    // Null stands for an absent setting: the key is erased, not stored with a null value.
    if (setting.is_null()) {
      context.zobrik_settings.erase("parental_gate");
    } else {
      context.zobrik_settings["parental_gate"] = setting;
    }
    return safety::ParentalGate(context);
  }
  // The callbacks capture the fixture and not the gate, so they stay usable after the gate has
  // been destroyed.
  safety::GateOptions counting() {
    return {[this] { ++successes; }, [this] { ++failures; }};
  }
  engine::Alerts& alerts() { return engine->native().alerts(); }

  // The two addends from the message of the alert that is open.
  std::pair<int, int> askedAddends() const {
    // The match keeps iterators into the searched text, so lines has to be a named string that
    // lives until the numbers are converted. The pattern includes the quotes around the message.
    // Without a match the expectation fails and stoi then throws on the empty text.
    std::smatch found;
    const std::string lines = engine.platformLines();
    EXPECT_TRUE(std::regex_search(lines, found, std::regex(R"re("(\d+) \+ (\d+) = \?")re")));
    return {std::stoi(found[1]), std::stoi(found[2])};
  }
  // Returns the button number as answer() takes it, counting from 1: a sum on the second button
  // gives 2. The third button is left out because it is Cancel, and 0 means that neither of the
  // first two holds the number.
  int buttonHolding(int answer) {
    const auto& buttons = alerts().buttons();
    for (size_t i = 0; i < 2; ++i) {
      if (buttons[i] == std::to_string(answer)) return static_cast<int>(i) + 1;
    }
    return 0;
  }

  // The context refers to both the log and the engine, so it has to come after them.
  std::ostringstream log;
  HeadlessEngine engine;
  app::Context context{*engine, {"play", false, {}}, log};
  int successes = 0;
  int failures = 0;
};

class GateSwitchedOff : public ParentalGateTest, public testing::WithParamInterface<engine::Json> {};

TEST_P(GateSwitchedOff, SucceedsAtOnceAndShowsNothing) {
  auto off = gate(GetParam());
  EXPECT_FALSE(off.parental_gate_on);
  off.show_dialog(counting());
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(alerts().isOpen());
  off.show_dialog();  // without options: nothing at all
  EXPECT_FALSE(alerts().isOpen());
  // Covers both calls above: neither the one with callbacks nor the one without left a trace on
  // the platform side.
  EXPECT_EQ(engine.platformLines(), "");
}

// Absent, false, and values of the wrong type.
INSTANTIATE_TEST_SUITE_P(Settings, GateSwitchedOff,
                         testing::Values(engine::Json(), engine::Json(false), engine::Json("true"),
                                         engine::Json(1)),
                         [](const testing::TestParamInfo<engine::Json>& info) {
                           // GoogleTest needs unique names made of letters, digits and
                           // underscores. The type goes in front so that the text "true" can't be
                           // confused with a boolean, and the dumped value passes through
                           // caseNameOf because it may contain quotes.
                           const engine::Json& value = info.param;
                           if (value.is_null()) return std::string("null");
                           std::string name = value.type_name();
                           name.append("_").append(test_support::caseNameOf(value.dump()));
                           return name;
                         });

TEST_F(ParentalGateTest, AsksTheSumInAnAlert) {
  auto on = gate(true);
  on.show_dialog(counting());
  ASSERT_TRUE(alerts().isOpen());
  EXPECT_EQ(alerts().title(), "Adult Verification");
  // Has to stop the test on failure, since the next line reads the third button.
  ASSERT_EQ(alerts().buttons().size(), 3u);
  EXPECT_EQ(alerts().buttons()[2], "Cancel");
  const auto [a, b] = askedAddends();
  EXPECT_NE(buttonHolding(a + b), 0);
  EXPECT_EQ(successes + failures, 0);  // the answer comes later
}

TEST_F(ParentalGateTest, OnlyTheRightAnswerSucceeds) {
  auto on = gate(true);
  on.show_dialog(counting());
  const auto [a, b] = askedAddends();
  ASSERT_TRUE(alerts().answer(buttonHolding(a + b)));
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(alerts().isOpen());
}

struct FailingAnswer {
  const char* what;
  int button;  // -1: the button without the sum
};

void PrintTo(const FailingAnswer& c, std::ostream* out) { *out << c.what; }

class GateFailure : public ParentalGateTest, public testing::WithParamInterface<FailingAnswer> {};

TEST_P(GateFailure, CallsOnlyTheFailCallback) {
  auto on = gate(true);
  on.show_dialog(counting());
  const auto [a, b] = askedAddends();
  // The two number buttons are 1 and 2, so subtracting the sum's button from 3 gives the other
  // one: a sum on 1 yields 2, a sum on 2 yields 1. Cancel (3) and dismissal (0) are used as given.
  const int button = GetParam().button >= 0 ? GetParam().button : 3 - buttonHolding(a + b);
  ASSERT_TRUE(alerts().answer(button));
  EXPECT_EQ(successes, 0) << GetParam().what;
  EXPECT_EQ(failures, 1) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Answers, GateFailure,
                         testing::Values(FailingAnswer{"wrong", -1}, FailingAnswer{"Cancel", 3},
                                         FailingAnswer{"dismissed", 0}),
                         test_support::PrintedName());

TEST_F(ParentalGateTest, AnAlertReplacedByAnotherCountsAsFailed) {
  auto on = gate(true);
  on.show_dialog(counting());
  // The first alert is still unanswered here. Showing another one has to settle it as a failure,
  // or its caller would wait for ever.
  alerts().show("Other", "", {"OK"}, nullptr);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(successes, 0);
}

TEST_F(ParentalGateTest, WithoutCallbacksAnyAnswerCallsNothing) {
  auto on = gate(true);
  on.show_dialog();
  ASSERT_TRUE(alerts().isOpen());
  const auto [a, b] = askedAddends();
  // The right answer is the case that would reach for a success callback, so it shows that an
  // empty one is skipped.
  EXPECT_TRUE(alerts().answer(buttonHolding(a + b)));
}

TEST_F(ParentalGateTest, TheAnswerArrivesEvenAfterTheGateIsGone) {
  {
    // The gate dies at the end of this block with its alert still open, so the alert's handler
    // must not reach back into the gate.
    auto on = gate(true);
    on.show_dialog(counting());
  }
  const auto [a, b] = askedAddends();
  alerts().answer(buttonHolding(a + b));
  EXPECT_EQ(successes, 1);
}

TEST_F(ParentalGateTest, DrawsQuestionsWhoseWrongAnswerOnlyAddingTells) {
  auto on = gate(true);
  engine->random().seed(2027);  // a fixed draw, so the tolerances below hold on every run
  constexpr int kDraws = 4000;
  int sumFirst = 0;
  std::set<int> addends, wrongs;
  for (int i = 0; i < kDraws; ++i) {
    const safety::GateQuestion q = on.drawQuestion();
    ASSERT_GE(q.a, 1);
    ASSERT_LE(q.a, 10);
    ASSERT_GE(q.b, 1);
    ASSERT_LE(q.b, 10);
    ASSERT_EQ(q.sum, q.a + q.b);
    ASSERT_EQ(q.message, std::to_string(q.a) + " + " + std::to_string(q.b) + " = ?");
    // Never the sum, never a number of the question, and above both addends, as every sum is.
    ASSERT_NE(q.wrong, q.sum) << q.message;
    ASSERT_NE(q.wrong, q.a) << q.message;
    ASSERT_NE(q.wrong, q.b) << q.message;
    ASSERT_GT(q.wrong, std::max(q.a, q.b)) << q.message;
    ASSERT_LE(q.wrong, 20) << q.message;  // no number a sum of two addends cannot reach
    ASSERT_EQ(q.buttons.size(), 3u);
    ASSERT_EQ(q.buttons[q.sumButton - 1], std::to_string(q.sum));
    ASSERT_EQ(q.buttons[2 - q.sumButton], std::to_string(q.wrong));
    sumFirst += q.sumButton == 1;
    addends.insert(q.a);
    wrongs.insert(q.wrong);
  }
  EXPECT_NEAR(sumFirst, kDraws / 2, kDraws / 20);
  EXPECT_EQ(addends.size(), 10u);  // every addend from 1 to 10 turns up
  EXPECT_EQ(wrongs.size(), 18u);   // and every wrong answer from 3 to 20
}

// A child who does not add but picks a button by a rule of thumb: which button the rule picks,
// from the question's addends and the two buttons' numbers (ties go to the first button).
struct GuessingRule {
  const char* name;
  int (*pick)(int a, int b, int first, int second);
};

void PrintTo(const GuessingRule& rule, std::ostream* out) { *out << rule.name; }

int firstUnless(bool firstFits, bool secondFits, int first, int second) {
  return secondFits && !firstFits ? second : first;
}

const GuessingRule kGuessingRules[] = {
    {"nearer_to_11", [](int, int, int f, int s) { return std::abs(s - 11) < std::abs(f - 11) ? s : f; }},
    {"farther_from_11", [](int, int, int f, int s) { return std::abs(s - 11) > std::abs(f - 11) ? s : f; }},
    {"the_larger", [](int, int, int f, int s) { return std::max(f, s); }},
    {"the_smaller", [](int, int, int f, int s) { return std::min(f, s); }},
    {"the_first_button", [](int, int, int f, int) { return f; }},
    {"the_even_one", [](int, int, int f, int s) { return firstUnless(f % 2 == 0, s % 2 == 0, f, s); }},
    {"above_both_addends",
     [](int a, int b, int f, int s) { return firstUnless(f > std::max(a, b), s > std::max(a, b), f, s); }},
    {"not_a_number_of_the_question",
     [](int a, int b, int f, int s) { return firstUnless(f != a && f != b, s != a && s != b, f, s); }},
};

class GateGuessing : public ParentalGateTest, public testing::WithParamInterface<GuessingRule> {};

// No rule that does not add does better than a coin: over 1000 questions each is right about
// half of the time, on every one of a few fixed draws.
TEST_P(GateGuessing, IsRightAboutHalfOfTheTime) {
  auto on = gate(true);
  constexpr int kQuestions = 1000;
  for (const unsigned seed : {2027u, 11u, 4242u}) {
    engine->random().seed(seed);
    int right = 0;
    for (int i = 0; i < kQuestions; ++i) {
      const safety::GateQuestion q = on.drawQuestion();
      const int first = std::stoi(q.buttons[0]);
      const int second = std::stoi(q.buttons[1]);
      right += GetParam().pick(q.a, q.b, first, second) == q.sum;
    }
    EXPECT_GE(right, kQuestions * 45 / 100) << GetParam().name << ", seed " << seed;
    EXPECT_LE(right, kQuestions * 55 / 100) << GetParam().name << ", seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, GateGuessing, testing::ValuesIn(kGuessingRules), test_support::PrintedName());

}  // namespace
