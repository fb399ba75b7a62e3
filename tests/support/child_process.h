// Waiting for a child process with a bound, so that a child that stops answering fails the
// test with a message instead of holding the test program until ctest's timeout.
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

namespace test_support {

// The child's wait status once it has ended within `bound`; nothing when it had not, and then
// it is killed and reaped, so that no process outlives the test.
inline std::optional<int> waitForChild(pid_t child, std::chrono::milliseconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) return status;
    if (ended < 0 && errno != EINTR) return std::nullopt;  // not our child (already reaped)
    if (std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(child, SIGKILL);
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return std::nullopt;
}

}  // namespace test_support
