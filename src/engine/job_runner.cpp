#include "engine/job_runner.h"

#include <utility>

#include "engine/threads.h"

namespace engine {

JobRunner::Where JobRunner::platformDefault() {
  return hasWorkerThreads() ? Where::OwnThread : Where::EventThread;
}

JobRunner::~JobRunner() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void JobRunner::submit(Work work, Done done) {
  if (where_ == Where::EventThread) {
    // No thread to hand the job to: it runs now, and its `done` is delivered as usual.
    if (work) work();
    work = nullptr;
    std::lock_guard lock(mutex_);
    finished_.push_back({nullptr, std::move(done)});
    return;
  }
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back({std::move(work), std::move(done)});
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

bool JobRunner::submitAhead(Work work, Done done) {
  if (where_ == Where::EventThread) return false;
  submit(std::move(work), std::move(done));
  return true;
}

void JobRunner::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Told to stop, the runner still runs every job it was given.
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;
    Task task = std::move(waiting_.front());
    waiting_.pop_front();
    running_ = true;
    lock.unlock();
    if (task.work) task.work();
    task.work = nullptr;  // whatever it held goes here, off the event thread
    lock.lock();
    running_ = false;
    finished_.push_back(std::move(task));
    idle_.notify_all();
  }
}

void JobRunner::deliver() {
  std::deque<Task> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(finished_);
  }
  for (Task& task : ready) {
    if (task.done) task.done();
  }
}

void JobRunner::finish() {
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return waiting_.empty() && !running_; });
  }
  deliver();
}

bool JobRunner::busy() const {
  std::lock_guard lock(mutex_);
  return !waiting_.empty() || running_ || !finished_.empty();
}

}  // namespace engine
