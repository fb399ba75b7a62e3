// Writes pictures to files on a thread of its own, so that encoding them (tens of
// milliseconds for a photo of the screen) and waiting for the disk never hold up a frame.
//
// Jobs run one at a time, in the order given. What each one reports is handed back on the
// event thread, in the same order, by deliver() (called once a frame by the owner) or by
// finish(), which first waits for every job. Destroying the writer waits for the jobs still
// to run and drops what they report: a file being written is always finished, never cut off.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace app {

class PictureWriter {
 public:
  using Result = std::optional<std::filesystem::path>;
  // Runs on the writer's thread: it may touch only what it owns.
  using Job = std::function<Result()>;
  // Runs on the event thread, with what the job reported.
  using Done = std::function<void(const Result&)>;

  PictureWriter() = default;
  ~PictureWriter();
  PictureWriter(const PictureWriter&) = delete;
  PictureWriter& operator=(const PictureWriter&) = delete;

  void submit(Job job, Done done);
  // Calls `done` for every job finished so far.
  void deliver();
  // Waits until every job has run, then delivers.
  void finish();
  // Whether a job has been submitted and not yet delivered.
  bool busy() const;

 private:
  struct Task {
    Job job;
    Done done;
    Result result;
  };
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;   // a job came, or the writer is to stop
  std::condition_variable idle_;   // a job finished
  std::deque<Task> waiting_;       // submitted, not yet run
  std::deque<Task> finished_;      // run, not yet delivered
  bool running_ = false;           // a job is running now
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace app
