// How the kit gives its connections threads: one thread for each connection, so that a
// connection that holds its thread (a silent fault, a slow client, an idle keep-alive) never
// keeps another connection waiting. httplib's own pool has a fixed number of workers, and a
// few dozen silent or idle connections would leave everyone else unanswered.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include <httplib.h>

namespace maker_server {

class ConnectionThreads : public httplib::TaskQueue {
 public:
  // Past `most` connections at once, a new one waits for the first free thread.
  explicit ConnectionThreads(size_t most) : most_(most) {}
  ~ConnectionThreads() override = default;

  void enqueue(std::function<void()> connection) override;
  // Waits for the connections being served; the waiting ones are dropped (the kit stops).
  void shutdown() override;

 private:
  void serve(std::function<void()> connection);

  const size_t most_;
  std::mutex mutex_;
  std::condition_variable ended_;
  std::deque<std::function<void()>> waiting_;
  size_t running_ = 0;
  bool stopping_ = false;
};

// Lifts the limit of open files to the hard limit, so that a thousand connections do not
// leave the servers unable to accept (accept() failing with EMFILE).
void raiseOpenFileLimit();

}  // namespace maker_server
