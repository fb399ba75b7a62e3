// The desktop platform: a blocking frame loop, xdg-open for links, minimise and restore as
// suspend and resume.
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/threads.h"

extern char** environ;

namespace engine::platform {

void runFrames(const std::function<bool()>& frame) {
  while (frame()) {
  }
}

std::optional<SystemEvent> systemEventOfWindow(int windowEvent) {
  if (windowEvent == SDL_WINDOWEVENT_MINIMIZED) return SystemEvent::ApplicationSuspend;
  if (windowEvent == SDL_WINDOWEVENT_RESTORED) return SystemEvent::ApplicationResume;
  return std::nullopt;
}

bool openLink(const std::string& url) {
  // The address is handed over as one argument, never through a shell.
  std::string program = "xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    warn("cannot start xdg-open for " + url);
    return false;
  }
  // Reaped when it ends, so that opened addresses leave no zombie processes behind.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

void offerDownload(const std::filesystem::path&) {}

bool reportsPlatformLinesInWindow() { return false; }

WindowShape windowFor(int screenWidth, int screenHeight) {
  // A large device is shown smaller so that it fits the desktop; drawing keeps its size.
  SDL_Rect usable{0, 0, 1280, 800};
  SDL_GetDisplayUsableBounds(0, &usable);
  const float fit = std::min({1.0f, 0.9f * usable.w / screenWidth, 0.9f * usable.h / screenHeight});
  return {static_cast<int>(screenWidth * fit), static_cast<int>(screenHeight * fit), 0};
}

bool screenFollowsWindow() { return false; }

bool resourcesReady() { return true; }

bool resourcesArrived() { return true; }

bool soundCanBeHeard() { return true; }

bool startsUpInTurns() { return false; }

void paceTurnsByDisplay(bool) {}

void startUpFinished() {}

}  // namespace engine::platform

namespace engine {

bool hasWorkerThreads() { return true; }

}  // namespace engine
