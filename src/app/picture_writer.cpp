#include "app/picture_writer.h"

#include <utility>

#include "engine/threads.h"

namespace app {

PictureWriter::~PictureWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PictureWriter::submit(Job job, Done done) {
  if (!engine::hasWorkerThreads()) {
    // No thread to hand the job to: it runs now, and what it reports is delivered as usual.
    Task task{std::move(job), std::move(done), std::nullopt};
    task.result = task.job ? task.job() : std::nullopt;
    task.job = nullptr;
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(task));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back({std::move(job), std::move(done), std::nullopt});
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

void PictureWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Told to stop, the writer still runs every job it was given.
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;
    Task task = std::move(waiting_.front());
    waiting_.pop_front();
    running_ = true;
    lock.unlock();
    task.result = task.job ? task.job() : std::nullopt;
    task.job = nullptr;  // whatever it held (the picture) goes here, off the event thread
    lock.lock();
    running_ = false;
    finished_.push_back(std::move(task));
    idle_.notify_all();
  }
}

void PictureWriter::deliver() {
  std::deque<Task> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(finished_);
  }
  for (Task& task : ready) {
    if (task.done) task.done(task.result);
  }
}

void PictureWriter::finish() {
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return waiting_.empty() && !running_; });
  }
  deliver();
}

bool PictureWriter::busy() const {
  std::lock_guard lock(mutex_);
  return !waiting_.empty() || running_ || !finished_.empty();
}

}  // namespace app
