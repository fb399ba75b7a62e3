#include "connections.h"

#include <sys/resource.h>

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
  std::thread([this, connection = std::move(connection)]() mutable { serve(std::move(connection)); }).detach();
}

void ConnectionThreads::serve(std::function<void()> connection) {
  for (;;) {
    connection();
    std::lock_guard lock(mutex_);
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
