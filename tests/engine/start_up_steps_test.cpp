// The start-up steps: run once each, in order, one per runNext(); steps a step adds come last.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/start_up_steps.h"

namespace {

// Checks the queue from both sides: nextName() tells which step is due without running it,
// runNext() runs that one, and runAll() runs whatever is left.
TEST(StartUpSteps, RunOneAtATimeInOrderThenNoMore) {
  engine::StartUpSteps steps;
  std::vector<std::string> ran;
  for (const char* name : {"sound device", "settings", "menu"}) {
    // Captures name by value, as the step runs after the loop variable is gone.
    steps.add(name, [&ran, name] { ran.push_back(name); });
  }
  EXPECT_EQ(steps.nextName(), "sound device");
  EXPECT_TRUE(steps.runNext());
  EXPECT_EQ(ran, (std::vector<std::string>{"sound device"}));
  EXPECT_EQ(steps.nextName(), "settings");
  steps.runAll();
  EXPECT_EQ(ran, (std::vector<std::string>{"sound device", "settings", "menu"}));
  EXPECT_TRUE(steps.done());
  EXPECT_EQ(steps.nextName(), "");
  // With nothing left, runNext() reports false and does nothing, and nextName() is empty.
  EXPECT_FALSE(steps.runNext());
  EXPECT_EQ(ran.size(), 3u);
}

TEST(StartUpSteps, AStepAddedByAStepRunsAfterThoseListed) {
  engine::StartUpSteps steps;
  std::vector<std::string> ran;
  steps.add("first", [&] {
    ran.push_back("first");
    // Adds to the list while one of its steps is running; "added" still waits for "second".
    steps.add("added", [&] { ran.push_back("added"); });
  });
  steps.add("second", [&] { ran.push_back("second"); });
  steps.runAll();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "added"}));
}

TEST(StartUpSteps, AStepThatThrowsIsNotRunAgain) {
  engine::StartUpSteps steps;
  int tries = 0;
  steps.add("failing", [&] {
    ++tries;
    throw std::runtime_error("no window");
  });
  steps.add("next", [] {});
  EXPECT_THROW(steps.runNext(), std::runtime_error);
  // The step counts as taken although it threw, so the caller can catch the exception and carry on
  // with the next.
  EXPECT_EQ(steps.nextName(), "next");
  steps.runAll();
  EXPECT_EQ(tries, 1);
}

}  // namespace
