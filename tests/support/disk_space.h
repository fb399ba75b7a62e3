// A disk that fills up, for one test: while one of these lives, the kernel refuses writes past
// `bytes` in any file of this process (RLIMIT_FSIZE, with the SIGXFSZ it sends ignored), as a
// full disk refuses them, without a small file system of the test's own.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace test_support {

class DiskSpace {
 public:
  explicit DiskSpace(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~DiskSpace() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  DiskSpace(const DiskSpace&) = delete;
  DiskSpace& operator=(const DiskSpace&) = delete;

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = SIG_DFL;
};

}  // namespace test_support
