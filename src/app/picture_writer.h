// Writes pictures to files away from the frames (the engine's job runner: on a thread of its
// own where the platform has threads), so that encoding them (tens of milliseconds for a photo
// of the screen) and waiting for the disk never hold up a frame.
//
// Jobs run one at a time, in the order given. What each one reports is handed back on the
// event thread, in the same order, by deliver() (called once a frame by the owner) or by
// finish(), which first waits for every job. Destroying the writer waits for the jobs still
// to run and drops what they report: a file being written is always finished, never cut off.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "engine/job_runner.h"

namespace app {

class PictureWriter {
 public:
  using Result = std::optional<std::filesystem::path>;
  // Runs on the writer's thread: it may touch only what it owns.
  using Job = std::function<Result()>;
  // Runs on the event thread, with what the job reported.
  using Done = std::function<void(const Result&)>;

  PictureWriter() = default;
  PictureWriter(const PictureWriter&) = delete;
  PictureWriter& operator=(const PictureWriter&) = delete;

  void submit(Job job, Done done);
  // Calls `done` for every job finished so far.
  void deliver() { jobs_.deliver(); }
  // Waits until every job has run, then delivers.
  void finish() { jobs_.finish(); }
  // Whether a job has been submitted and not yet delivered.
  bool busy() const { return jobs_.busy(); }

 private:
  engine::JobRunner jobs_;
};

}  // namespace app
