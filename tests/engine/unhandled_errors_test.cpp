// Errors escaping the game's code between frames: every kind of thrown value reaches the
// engine's hook with the stack where it was thrown, the frame carries on, and without a hook
// (or when the hook declines) the error goes on up unchanged.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

using engine::UnhandledError;

// Thrown values of every kind, each from a function of its own, so that the trace can be
// checked for the place of the throw.
struct NotAStandardError {
  int code;
};
[[gnu::noinline]] void throwRuntimeErrorDeepInside() { throw std::runtime_error("boom"); }
[[gnu::noinline]] void throwPlainValueDeepInside() { throw NotAStandardError{7}; }
[[gnu::noinline]] int readPastTheEndDeepInside() {
  static const std::vector<int> empty;
  return empty.at(3);  // thrown inside the standard library
}

class UnhandledErrors : public engine_logic_test::EngineTest {
 protected:
  UnhandledErrors() {
    engine().onUnhandledError = [this](const UnhandledError& error) {
      reported.push_back(error);
      return true;
    };
  }
  std::vector<UnhandledError> reported;
};

TEST_F(UnhandledErrors, EveryKindOfThrowReachesTheHookWithTheStackOfTheThrow) {
  struct Case {
    const char* label;
    void (*fault)();
    const char* type;
    bool standard;
    const char* message;
    const char* thrower;  // the function the trace must name
  };
  const Case cases[] = {
      {"standard", throwRuntimeErrorDeepInside, "std::runtime_error", true, "boom", "throwRuntimeErrorDeepInside"},
      {"plain value", throwPlainValueDeepInside, "NotAStandardError", false, "NotAStandardError",
       "throwPlainValueDeepInside"},
      {"library", [] { readPastTheEndDeepInside(); }, "std::out_of_range", true, "vector", "readPastTheEndDeepInside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    reported.clear();
    int laterTimerRan = 0;
    engine().timers().performWithDelay(0, [&c](const engine::TimerEvent&) { c.fault(); });
    engine().timers().performWithDelay(50, [&](const engine::TimerEvent&) { ++laterTimerRan; });
    EXPECT_NO_THROW(run(100));
    ASSERT_EQ(reported.size(), 1u);
    const UnhandledError& error = reported.front();
    EXPECT_NE(error.type.find(c.type), std::string::npos) << error.type;
    EXPECT_EQ(error.standard, c.standard);
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    EXPECT_NE(error.stackTrace.find(c.thrower), std::string::npos) << error.stackTrace;
    EXPECT_EQ(error.stackTrace.rfind("0# ", 0), 0u) << error.stackTrace;
    EXPECT_EQ(laterTimerRan, 1);  // the run carried on
  }
}

TEST_F(UnhandledErrors, ListenersAndPostedEventsAreGuardedToo) {
  engine().events().addListener("fault", [](const engine::Json&) { throwPlainValueDeepInside(); });
  engine().events().post("fault");
  EXPECT_NO_THROW(run(50));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_FALSE(reported.front().standard);
  EXPECT_NE(reported.front().stackTrace.find("throwPlainValueDeepInside"), std::string::npos);
}

// One listener's failure takes no other event of its frame with it, whether the hook deals
// with the error or the error goes on up; the others keep their order.
TEST_F(UnhandledErrors, AFailingListenerLosesNoOtherPostedEvent) {
  std::vector<std::string> heard;
  engine().events().addListener("fault", [](const engine::Json&) { throwPlainValueDeepInside(); });
  engine().events().addListener("fine", [&heard](const engine::Json& e) { heard.push_back(e.at("n").dump()); });
  for (const bool handled : {true, false}) {
    SCOPED_TRACE(handled ? "handled" : "declined");
    heard.clear();
    reported.clear();
    if (!handled) engine().onUnhandledError = [](const UnhandledError&) { return false; };
    engine().events().post("fine", {{"n", 1}});
    engine().events().post("fault");
    engine().events().post("fine", {{"n", 2}});
    engine().events().post("fine", {{"n", 3}});
    if (handled) {
      EXPECT_NO_THROW(run(50));
      EXPECT_EQ(reported.size(), 1u) << "the hook still hears of the failure";
    } else {
      EXPECT_THROW(engine().frame(), NotAStandardError);
      run(50);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"1", "2", "3"}));
  }
}

TEST_F(UnhandledErrors, WithoutAHookOrWhenItDeclinesTheErrorGoesOnUp) {
  engine().timers().performWithDelay(0, [](const engine::TimerEvent&) { throwPlainValueDeepInside(); });
  engine().onUnhandledError = [](const UnhandledError&) { return false; };
  EXPECT_THROW(run(50), NotAStandardError);
  engine().timers().performWithDelay(0, [](const engine::TimerEvent&) { throwRuntimeErrorDeepInside(); });
  engine().onUnhandledError = nullptr;
  EXPECT_THROW(run(50), std::runtime_error);
}

}  // namespace
