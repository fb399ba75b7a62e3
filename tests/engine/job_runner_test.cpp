// The job runner keeps one contract wherever it runs the work: jobs in the order given, each
// `done` on the caller's thread and only from deliver() or finish(), work handed over always
// finished. Every case runs against both ways of running.
#include "engine/job_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::JobRunner;

// The parameter says where the work runs, so a rule that holds for only one of the two has to
// branch on GetParam().
class JobRunnerContract : public testing::TestWithParam<JobRunner::Where> {};

TEST_P(JobRunnerContract, DeliversEveryJobInTheOrderGivenOnTheCallersThread) {
  JobRunner jobs(GetParam());
  // Work may run on the runner's own thread, so ran is locked. delivered needs no lock, because
  // each done runs on the caller's thread.
  std::mutex mutex;
  std::vector<int> ran;
  std::vector<int> delivered;
  const auto caller = std::this_thread::get_id();
  bool allOnCaller = true;
  for (int i = 0; i < 20; ++i) {
    jobs.submit(
        [&, i] {
          std::lock_guard lock(mutex);
          ran.push_back(i);
        },
        [&, i] {
          delivered.push_back(i);
          allOnCaller = allOnCaller && std::this_thread::get_id() == caller;
        });
  }
  EXPECT_TRUE(delivered.empty()) << "a done ran before deliver()";
  // A job counts as busy until its done has been delivered, even if its work has already ended.
  EXPECT_TRUE(jobs.busy());
  jobs.finish();
  std::vector<int> order(20);
  for (int i = 0; i < 20; ++i) order[i] = i;
  EXPECT_EQ(ran, order);
  EXPECT_EQ(delivered, order);
  EXPECT_TRUE(allOnCaller);
  EXPECT_FALSE(jobs.busy());
}

TEST_P(JobRunnerContract, AJobSubmittedFromADoneIsDeliveredLaterNotInTheSameCall) {
  JobRunner jobs(GetParam());
  std::vector<std::string> seen;
  jobs.submit([] {}, [&] {
    seen.push_back("first");
    jobs.submit([] {}, [&] { seen.push_back("second"); });
  });
  // finish() delivers the jobs it found and leaves one submitted by a done for the next call, so
  // dones that keep submitting cannot hold it forever.
  jobs.finish();
  EXPECT_EQ(seen, std::vector<std::string>{"first"});
  jobs.finish();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
}

TEST_P(JobRunnerContract, DestroyingTheRunnerFinishesTheWorkAndDropsTheDone) {
  std::atomic<int> worked = 0;
  int delivered = 0;
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  {
    JobRunner jobs(GetParam());
    for (int i = 0; i < 5; ++i) {
      jobs.submit([&worked] {
        // The pause makes it likely that jobs are still waiting when the runner is destroyed, so
        // its destructor has to see them through.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++worked;
      }, [&delivered, held] { ++delivered; });
    }
    // From here only the dones hold the integer. The weak pointer expires once every one of them
    // has been destroyed, uncalled.
    held.reset();
  }
  EXPECT_EQ(worked, 5);
  EXPECT_EQ(delivered, 0);
  EXPECT_TRUE(watch.expired()) << "what a dropped done held was kept";
}

TEST_P(JobRunnerContract, WorkAheadRunsOnlyWhereItLeavesTheEventThreadFree) {
  JobRunner jobs(GetParam());
  std::thread::id where;
  bool delivered = false;
  // The result says whether the job was taken. On false neither function will run, so the caller
  // must not count on the done.
  const bool taken = jobs.submitAhead([&where] { where = std::this_thread::get_id(); }, [&delivered] { delivered = true; });
  jobs.finish();
  if (GetParam() == JobRunner::Where::OwnThread) {
    EXPECT_TRUE(taken);
    EXPECT_TRUE(delivered);
    EXPECT_NE(where, std::this_thread::get_id());
  } else {
    EXPECT_FALSE(taken);
    EXPECT_FALSE(delivered);
    // A default thread id belongs to no thread, so finding it unchanged proves that the work never
    // ran.
    EXPECT_EQ(where, std::thread::id()) << "work ahead ran on the event thread";
  }
  EXPECT_FALSE(jobs.busy());
}

INSTANTIATE_TEST_SUITE_P(BothWays, JobRunnerContract,
                         testing::Values(JobRunner::Where::OwnThread, JobRunner::Where::EventThread),
                         [](const testing::TestParamInfo<JobRunner::Where>& info) {
                           return info.param == JobRunner::Where::OwnThread ? "OwnThread" : "EventThread";
                         });

}  // namespace
