// The parental gate: the edition's switch, the question in the alert, which answers run which
// callback, and the spread of the numbers it draws.
#include "safety/parental_gate.h"

#include <gtest/gtest.h>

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
    if (alerts().isOpen()) alerts().answer(0);
  }

  // A gate made after the settings say whether it is on.
  safety::ParentalGate gate(const engine::Json& setting) {
    if (setting.is_null()) {
      context.zobrik_settings.erase("parental_gate");
    } else {
      context.zobrik_settings["parental_gate"] = setting;
    }
    return safety::ParentalGate(context);
  }
  safety::GateOptions counting() {
    return {[this] { ++successes; }, [this] { ++failures; }};
  }
  engine::Alerts& alerts() { return engine->native().alerts(); }

  // The two addends from the message of the alert that is open.
  std::pair<int, int> askedAddends() const {
    std::smatch found;
    const std::string lines = engine.platformLines();
    EXPECT_TRUE(std::regex_search(lines, found, std::regex(R"re("(\d+) \+ (\d+) = \?")re")));
    return {std::stoi(found[1]), std::stoi(found[2])};
  }
  int buttonHolding(int answer) {
    const auto& buttons = alerts().buttons();
    for (size_t i = 0; i < 2; ++i) {
      if (buttons[i] == std::to_string(answer)) return static_cast<int>(i) + 1;
    }
    return 0;
  }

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
  EXPECT_EQ(engine.platformLines(), "");
}

// Absent, false, and values of the wrong type.
INSTANTIATE_TEST_SUITE_P(Settings, GateSwitchedOff,
                         testing::Values(engine::Json(), engine::Json(false), engine::Json("true"),
                                         engine::Json(1)),
                         [](const testing::TestParamInfo<engine::Json>& info) {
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
  alerts().show("Other", "", {"OK"}, nullptr);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(successes, 0);
}

TEST_F(ParentalGateTest, WithoutCallbacksAnyAnswerCallsNothing) {
  auto on = gate(true);
  on.show_dialog();
  ASSERT_TRUE(alerts().isOpen());
  const auto [a, b] = askedAddends();
  EXPECT_TRUE(alerts().answer(buttonHolding(a + b)));
}

TEST_F(ParentalGateTest, TheAnswerArrivesEvenAfterTheGateIsGone) {
  {
    auto on = gate(true);
    on.show_dialog(counting());
  }
  const auto [a, b] = askedAddends();
  alerts().answer(buttonHolding(a + b));
  EXPECT_EQ(successes, 1);
}

TEST_F(ParentalGateTest, DrawsFairQuestionsOnDistinctButtons) {
  auto on = gate(true);
  engine->random().seed(2027);  // a fixed draw, so the tolerances below hold on every run
  constexpr int kDraws = 4000;
  int sumFirst = 0;
  int sumSmaller = 0;
  std::set<int> addends, distances;
  for (int i = 0; i < kDraws; ++i) {
    const safety::GateQuestion q = on.drawQuestion();
    ASSERT_GE(q.a, 1);
    ASSERT_LE(q.a, 10);
    ASSERT_GE(q.b, 1);
    ASSERT_LE(q.b, 10);
    ASSERT_EQ(q.sum, q.a + q.b);
    ASSERT_NE(q.wrong, q.sum);
    ASSERT_LE(std::abs(q.wrong - q.sum), 10);
    // Only numbers a sum can be (2 to 20), so no button is wrong by its size alone.
    ASSERT_GE(q.wrong, 2);
    ASSERT_LE(q.wrong, 20);
    ASSERT_EQ(q.message, std::to_string(q.a) + " + " + std::to_string(q.b) + " = ?");
    ASSERT_EQ(q.buttons.size(), 3u);
    ASSERT_NE(q.buttons[0], q.buttons[1]);
    ASSERT_EQ(q.buttons[q.sumButton - 1], std::to_string(q.sum));
    ASSERT_EQ(q.buttons[2 - q.sumButton], std::to_string(q.wrong));
    sumFirst += q.sumButton == 1;
    sumSmaller += q.sum < q.wrong;
    addends.insert(q.a);
    distances.insert(q.wrong - q.sum);
  }
  // Neither the button's place nor the answer's size tells the right one.
  EXPECT_NEAR(sumFirst, kDraws / 2, kDraws / 20);
  EXPECT_NEAR(sumSmaller, kDraws / 2, kDraws / 20);
  EXPECT_EQ(addends.size(), 10u);    // every addend from 1 to 10 turns up
  EXPECT_EQ(distances.size(), 20u);  // and every distance from -10 to 10 but 0
}

}  // namespace
