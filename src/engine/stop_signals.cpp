#include "engine/stop_signals.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <thread>

#include "engine/threads.h"

namespace engine::stop_signals {

namespace {

// What a signal handler may touch: a sig_atomic_t and lock-free atomics.
volatile std::sig_atomic_t signalReceived = 0;
std::atomic<int64_t> firstSignalMs{0};
std::atomic<int64_t> lastFrameMs{0};
std::atomic<bool> signalTaken{false};
static_assert(std::atomic<int64_t>::is_always_lock_free);

constexpr auto kWatchEvery = std::chrono::milliseconds(100);

// clock_gettime is safe in a signal handler; the clocks of <chrono> are not promised to be.
int64_t monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void writeText(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  ssize_t ignored = write(STDERR_FILENO, text, length);
  (void)ignored;
}

[[noreturn]] void endNow(int signal) {
  char number[4] = {static_cast<char>('0' + signal / 10 % 10), static_cast<char>('0' + signal % 10), '\n', '\0'};
  writeText("stopped at once by signal ");
  writeText(signal >= 10 ? number : number + 1);
  _exit(128 + signal);
}

bool stuck(int64_t now) { return !signalTaken.load() && now - lastFrameMs.load() >= kStuckFrameMs; }

void onStopSignal(int signal) {
  const int64_t now = monotonicMs();
  const int64_t first = firstSignalMs.load();
  if (first != 0 && now - first >= kSameRequestMs) endNow(signal);
  if (first == 0) firstSignalMs.store(now);
  signalReceived = signal;
  if (stuck(now)) endNow(signal);
}

// The frame that would take a signal may be the one that does not end.
void watch() {
  for (;;) {
    std::this_thread::sleep_for(kWatchEvery);
    const int signal = signalReceived;
    if (signal != 0 && stuck(monotonicMs())) endNow(signal);
  }
}

}  // namespace

void install() {
  lastFrameMs.store(monotonicMs());
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // interrupted system calls go on
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  if (!hasWorkerThreads()) return;  // nothing can watch a frame that never ends
  static std::once_flag watching;
  std::call_once(watching, [] { std::thread(watch).detach(); });
}

int received() { return signalReceived; }

void frameStarted() { lastFrameMs.store(monotonicMs()); }

void taken() { signalTaken.store(true); }

}  // namespace engine::stop_signals
