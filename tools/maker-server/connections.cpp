/*
 * Runs each connection on a detached thread, up to a limit, and queues the rest. A thread that
 * finishes takes the next queued connection before it ends. The mutex guards the queue, the
 * running count and the stop flag.
 */
#include "connections.h"

#include <sys/resource.h>

#include <memory>
#include <system_error>
#include <thread>

namespace maker_server {

void ConnectionThreads::enqueue(std::function<void()> connection) {
  std::unique_lock lock(mutex_);
  if (stopping_) return;
  if (running_ >= most_) {
    waiting_.push_back(std::move(connection));
    return;
  }
  ++running_;
  lock.unlock();
  // Shared with the thread's lambda, so the connection survives a failed thread start and can be
  // queued.
  auto task = std::make_shared<std::function<void()>>(std::move(connection));
  try {
    std::thread([this, task] { serve(std::move(*task)); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had (the system's limit): the connection waits for a running one.
    lock.lock();
    --running_;
    waiting_.push_back(std::move(*task));
  }
}

void ConnectionThreads::serve(std::function<void()> connection) {
  for (;;) {
    connection();
    std::lock_guard lock(mutex_);
    // Checked and counted down under one lock, so enqueue cannot queue behind a thread that is
    // already leaving.
    if (waiting_.empty() || stopping_) {
      --running_;
      ended_.notify_all();
      return;
    }
    connection = std::move(waiting_.front());
    waiting_.pop_front();
  }
}

void ConnectionThreads::shutdown() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  waiting_.clear();
  ended_.wait(lock, [this] { return running_ == 0; });
}

void raiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace maker_server
