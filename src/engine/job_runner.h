// Runs work away from the frames where the platform can: on a thread of the runner's own on the
// desktop (and in a browser build with threads), on the event thread where there is none. The
// code that hands work over stays the same on both; only when the work runs differs.
//
// Jobs run one at a time, in the order given. Each job's `done` runs on the event thread, in
// the same order, from deliver() (called once a frame by the owner) or from finish(), which
// first waits for every job; never from inside submit(). Destroying the runner waits for the
// job running and those still to run, and drops their `done`: work once handed over is always
// finished, never cut off.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class JobRunner {
 public:
  // Runs where the runner runs its jobs: it may touch only what it owns.
  using Work = std::function<void()>;
  // Runs on the event thread once the work is done.
  using Done = std::function<void()>;
  enum class Where { OwnThread, EventThread };

  // Where this platform runs work: its own thread where there are threads.
  static Where platformDefault();

  explicit JobRunner(Where where = platformDefault()) : where_(where) {}
  ~JobRunner();
  JobRunner(const JobRunner&) = delete;
  JobRunner& operator=(const JobRunner&) = delete;

  // Work that must be done: on the runner's thread, or at once on the event thread.
  void submit(Work work, Done done);
  // Work that only saves time later (reading ahead): run on the runner's thread, and not at all
  // where there is none, since doing it now would only move the wait into this frame. Whether
  // it was taken.
  bool submitAhead(Work work, Done done);
  // Calls `done` for every job finished so far.
  void deliver();
  // Waits until every job has run, then delivers.
  void finish();
  // Whether a job has been submitted and its `done` not yet called.
  bool busy() const;

 private:
  struct Task {
    Work work;
    Done done;
  };
  void run();

  const Where where_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;   // a job came, or the runner is to stop
  std::condition_variable idle_;   // a job finished
  std::deque<Task> waiting_;       // submitted, not yet run
  std::deque<Task> finished_;      // run, not yet delivered
  bool running_ = false;           // a job is running now
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
