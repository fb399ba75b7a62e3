// The browser platform: the animation frame drives the frames, links open in a new tab,
// pictures become downloads, the page's visibility is suspend and resume, and the browser's
// back button is the device back key.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cerrno>
#include <cstdio>

#include "engine/platform/platform.h"
#include "engine/threads.h"

namespace engine::platform {

namespace {

std::function<bool()> frameLoop;

void runOneFrame() {
  if (!frameLoop()) emscripten_cancel_main_loop();
}

// SDL reports the page's visibility as the window shown or hidden; it also reports the window
// shown once when it is made, which is no resume. The page reports it too (frostella_page_hidden),
// before SDL's own event: whichever comes first is the suspend or the resume, the other none.
bool suspended = false;
// The frames stopped while the page is hidden.
bool framesPaused = false;

void pushWindowEvent(Uint8 windowEvent) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = windowEvent;
  SDL_PushEvent(&event);
}

EM_JS(void, openInNewTab, (const char* url), {
  window.open(UTF8ToString(url), '_blank', 'noopener');
});

EM_JS(void, downloadFile, (const char* path), {
  const name = UTF8ToString(path);
  const bytes = FS.readFile(name);
  // The download is the photo now; the page's memory does not keep every photo of the visit.
  FS.unlink(name);
  const type = name.toLowerCase().endsWith('.png') ? 'image/png' : 'application/octet-stream';
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type}));
  link.download = name.substring(name.lastIndexOf('/') + 1);
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
});

EM_JS(void, tellPageStarted, (), {
  if (Module.frostellaStarted) Module.frostellaStarted();
});

}  // namespace

bool startsUpInTurns() { return true; }

void paceTurnsByDisplay(bool paced) {
  // A turn at the animation frame, or at once (emscripten's setImmediate: a posted message).
  if (paced) {
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
  } else {
    emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  }
}

void startUpFinished() { tellPageStarted(); }

void runFrames(const std::function<bool()>& frame) {
  frameLoop = frame;
  // The browser's animation frame calls runOneFrame. This call does not return: emscripten
  // throws to give the stack back to the page, and with WebAssembly's exceptions that throw
  // runs the destructors of every caller's objects on the way out: what the frames use is
  // owned by the page (the heap), never by a caller's stack.
  emscripten_set_main_loop(runOneFrame, 0, 1);
}

std::optional<SystemEvent> systemEventOfWindow(int windowEvent) {
  if (windowEvent == SDL_WINDOWEVENT_HIDDEN && !suspended) {
    suspended = true;
    std::puts("PLATFORM: page hidden: the game is suspended");
    return SystemEvent::ApplicationSuspend;
  }
  if (windowEvent == SDL_WINDOWEVENT_SHOWN && suspended) {
    suspended = false;
    std::puts("PLATFORM: page shown: the game resumes");
    return SystemEvent::ApplicationResume;
  }
  return std::nullopt;
}

bool openLink(const std::string& url) {
  openInNewTab(url.c_str());
  return true;
}

// The page runs one program on one thread: nothing can take the name between the look and
// the rename.
int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  if (std::filesystem::exists(to, error) || error) return error ? error.value() : EEXIST;
  std::filesystem::rename(from, to, error);
  return error ? error.value() : 0;
}

void offerDownload(const std::filesystem::path& file) { downloadFile(file.c_str()); }

bool reportsPlatformLinesInWindow() { return true; }

WindowShape windowFor(int screenWidth, int screenHeight) {
  // The window's size is in the page's CSS pixels; the canvas holds the device's pixels.
  // The ratio SDL sizes the canvas's buffer by (the device's, at most 2: library_frostella.js).
  const double ratio = emscripten_get_device_pixel_ratio();
  return {static_cast<int>(screenWidth / ratio + 0.5), static_cast<int>(screenHeight / ratio + 0.5),
          SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE};
}

bool screenFollowsWindow() { return true; }

namespace {

// Touched (frostella_pre.js notes the first touch, click or key), and SDL's AudioContext
// running where it made one.
EM_JS(int, pageSoundRunning, (), {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  return Module.frostellaTouched && (!context || context.state === 'running') ? 1 : 0;
});

}  // namespace

bool soundCanBeHeard() { return pageSoundRunning() != 0; }

}  // namespace engine::platform

// The page calls this on its history's back step (the browser's back button).
extern "C" EMSCRIPTEN_KEEPALIVE void frostella_back_key() {
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDLK_AC_BACK;
    event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&event);
  }
}

// The page calls this when it is hidden (visibilitychange, pagehide, freeze). A hidden page
// gets no animation frames, so the game's suspend runs in a frame of its own now; then the
// frames stop until the page shows again.
extern "C" EMSCRIPTEN_KEEPALIVE void frostella_page_hidden() {
  using engine::platform::frameLoop;
  if (!frameLoop || engine::platform::suspended) return;
  engine::platform::pushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
  engine::platform::runOneFrame();
  emscripten_pause_main_loop();
  engine::platform::framesPaused = true;
}

// The page calls this when it shows again: the frames run again, and the first of them
// resumes the game.
extern "C" EMSCRIPTEN_KEEPALIVE void frostella_page_shown() {
  using engine::platform::frameLoop;
  if (!frameLoop) return;
  engine::platform::pushWindowEvent(SDL_WINDOWEVENT_SHOWN);
  if (!engine::platform::framesPaused) return;
  engine::platform::framesPaused = false;
  emscripten_resume_main_loop();
}

namespace engine {

#ifdef __EMSCRIPTEN_PTHREADS__
bool hasWorkerThreads() { return true; }
#else
bool hasWorkerThreads() { return false; }
#endif

}  // namespace engine
