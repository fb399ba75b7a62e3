#include "engine/engine.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/log.h"
#include "engine/stop_signals.h"
#include "engine/platform/platform.h"

namespace engine {

namespace {

// SDL is started once per process: tests make many engines one after another.
bool startVideo(bool headless) {
  static bool started = false;
  if (started) return true;
  if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // SIGINT and SIGTERM are the engine's own (stopOnSignals), in every kind of run.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    warn(std::string("cannot start SDL video: ") + SDL_GetError());
    return false;
  }
  // The OpenGL library, and the graphics driver it loads, stay loaded for the whole process.
  // Otherwise the end of each window unloads them and the next window loads them again, and
  // the driver's memory, unloaded with it, looks leaked to a leak checker at exit.
  if (SDL_GL_LoadLibrary(nullptr) != 0) warn(std::string("cannot load OpenGL: ") + SDL_GetError());
  started = true;
  return true;
}

int64_t nowEpochMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string keyNameOf(SDL_Keycode key) {
  if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return "back";
  std::string name = SDL_GetKeyName(key);
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

Bounds visibleAreaOf(const Letterbox& box) {
  return {box.visibleLeft(), box.visibleTop(), box.visibleLeft() + box.visibleWidth(),
          box.visibleTop() + box.visibleHeight()};
}

}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      clock_(options_.headless ? Clock::makeVirtual(options_.startEpochMs ? options_.startEpochMs : nowEpochMs())
                               : Clock::makeReal()),
      timers_(clock_),
      transitions_(clock_),
      files_(options_.folders),
      random_(options_.seed ? options_.seed : static_cast<unsigned>(nowEpochMs())) {
  openDisplay();
  Letterbox box = Letterbox::fit(options_.screenWidth, options_.screenHeight);
  graphics_ = std::make_unique<Graphics>(renderer_, box, options_.folders.resources);
  if (renderer_) drawContext_ = std::make_unique<DrawContext>(*graphics_);
  if (options_.headless) {
    audio_ = makeSilentAudio(clock_);
  } else if (platform::startsUpInTurns()) {
    // Opening the sound device (the browser's AudioContext) is a long piece of its own: the
    // first start-up step, before any the program adds (which may load sounds).
    startUp_.add("sound device", [this] { audio_ = makeMixerAudio(clock_); });
  } else {
    audio_ = makeMixerAudio(clock_);
  }
  const bool platformLines = options_.headless || platform::reportsPlatformLinesInWindow();
  native_ = std::make_unique<Native>(*graphics_, clock_, options_.device,
                                     platformLines ? options_.platformOut : nullptr,
                                     !options_.headless, options_.platformOut);
  native_->alerts().setVisibleArea(visibleAreaOf(box));
  http_ = std::make_unique<Http>(options_.caFile);
  stage_->insert(sceneLayer_);
  scenes_ = std::make_unique<Scenes>(*sceneLayer_, transitions_);
  touches_.setRoots({native_->alerts().layer(), stage_});
}

Engine::~Engine() {
  // Scenes and objects go before the renderer they draw with; the touch roots hold the stage
  // and the alert layer too. Transfers go first: their callbacks may hold any of these.
  http_.reset();
  touches_.setRoots({});
  scenes_.reset();
  stage_->removeAll();
  native_.reset();
  audio_.reset();
  drawContext_.reset();
  graphics_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void Engine::openDisplay() {
  if (!startVideo(options_.headless)) return;
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!options_.headless && (driver == "offscreen" || driver == "dummy")) {
    warn("no display to open a window on (video driver " + driver + ")");
    return;
  }
  int width = options_.screenWidth, height = options_.screenHeight;
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options_.headless) {
    flags |= SDL_WINDOW_HIDDEN;
  } else {
    const platform::WindowShape shape = platform::windowFor(width, height);
    width = shape.width;
    height = shape.height;
    flags |= shape.flags;
  }
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width, height, flags);
  if (!window_) {
    warn(std::string("cannot open a window: ") + SDL_GetError());
    return;
  }
  Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (!options_.headless) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
  renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags);
  if (!renderer_) {
    warn(std::string("cannot create a renderer: ") + SDL_GetError());
    return;
  }
  SDL_RenderSetLogicalSize(renderer_, options_.screenWidth, options_.screenHeight);
}

void Engine::setScreenSize(int width, int height) {
  const Letterbox box = Letterbox::fit(width, height);
  options_.screenWidth = box.screenWidth;
  options_.screenHeight = box.screenHeight;
  if (options_.headless && window_) SDL_SetWindowSize(window_, box.screenWidth, box.screenHeight);
  if (renderer_) SDL_RenderSetLogicalSize(renderer_, box.screenWidth, box.screenHeight);
  graphics_->setLetterbox(box);
  native_->alerts().setVisibleArea(visibleAreaOf(box));
}

void Engine::reportWindowSize() {
  int width = 0, height = 0;
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return;
  // Posted even when it is the screen's size again: the game may be holding a size reported before.
  events_.post(kScreenResizeEvent, Json{{"width", width}, {"height", height}});
}

void Engine::queueTouch(TouchPhase phase, Point canvas, int64_t touchId) {
  QueuedInput in{QueuedInput::Kind::Touch};
  in.phase = phase;
  in.point = canvas;
  in.touchId = touchId;
  input_.push_back(in);
}

void Engine::queueKey(const std::string& keyName, const std::string& phase) {
  QueuedInput in{QueuedInput::Kind::Key};
  in.key = {keyName, phase};
  input_.push_back(in);
}

void Engine::queueSystem(SystemEvent event) {
  QueuedInput in{QueuedInput::Kind::System};
  in.system = event;
  input_.push_back(in);
}

void Engine::pollWindow() {
  if (options_.headless) return;
  SDL_Event e;
  const Letterbox& box = letterbox();
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        queueSystem(SystemEvent::ApplicationExit);
        quitting_ = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          queueTouch(TouchPhase::Began, box.screenToCanvas(e.button.x, e.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.state & SDL_BUTTON_LMASK) {
          queueTouch(TouchPhase::Moved, box.screenToCanvas(e.motion.x, e.motion.y));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
          queueTouch(TouchPhase::Ended, box.screenToCanvas(e.button.x, e.button.y));
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (!e.key.repeat) {
          queueKey(keyNameOf(e.key.keysym.sym), e.type == SDL_KEYDOWN ? "down" : "up");
        }
        break;
      // One finger drives the game, as the mouse does; a second finger meanwhile does nothing.
      // Finger positions are fractions of the screen.
      case SDL_FINGERDOWN:
        if (!activeFinger_) {
          activeFinger_ = e.tfinger.fingerId;
          queueTouch(TouchPhase::Began, box.screenToCanvas(fingerX(e), fingerY(e)));
        }
        break;
      case SDL_FINGERMOTION:
        if (activeFinger_ == e.tfinger.fingerId) {
          queueTouch(TouchPhase::Moved, box.screenToCanvas(fingerX(e), fingerY(e)));
        }
        break;
      case SDL_FINGERUP:
        if (activeFinger_ == e.tfinger.fingerId) {
          activeFinger_.reset();
          queueTouch(TouchPhase::Ended, box.screenToCanvas(fingerX(e), fingerY(e)));
        }
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && platform::screenFollowsWindow()) reportWindowSize();
        if (auto system = platform::systemEventOfWindow(e.window.event)) queueSystem(*system);
        break;
      default:
        break;
    }
  }
}

// A finger's position is a fraction of the renderer's logical size, which is the screen's.
float Engine::fingerX(const SDL_Event& e) const { return e.tfinger.x * static_cast<float>(options_.screenWidth); }
float Engine::fingerY(const SDL_Event& e) const { return e.tfinger.y * static_cast<float>(options_.screenHeight); }

void Engine::deliverInput() {
  std::deque<QueuedInput> batch;
  batch.swap(input_);
  const double now = clock_.millis();
  for (const QueuedInput& in : batch) {
    switch (in.kind) {
      case QueuedInput::Kind::Touch:
        if (in.phase == TouchPhase::Began && scenes_->changing()) break;  // no touches mid-change
        if (in.phase == TouchPhase::Began) touches_.began(in.touchId, in.point, now);
        if (in.phase == TouchPhase::Moved) touches_.moved(in.touchId, in.point, now);
        if (in.phase == TouchPhase::Ended) touches_.ended(in.touchId, in.point, now);
        if (in.phase == TouchPhase::Cancelled) touches_.cancelled(in.touchId, in.point, now);
        break;
      case QueuedInput::Kind::Key:
        deliverKey(in.key);
        break;
      case QueuedInput::Kind::System:
        // A suspended app is silent and still, as a phone keeps an app in the background: its
        // sound holds its place, the game's time stands (timers, transitions and animations
        // wait where they are) and nothing is drawn. It comes back as it was.
        if (in.system == SystemEvent::ApplicationSuspend && !suspended_) {
          audio_->setSuspended(true);
          clock_.pause();
          suspended_ = true;
        }
        if (in.system == SystemEvent::ApplicationResume && suspended_) {
          clock_.resume();
          audio_->setSuspended(false);
          suspended_ = false;
        }
        events_.dispatchSystem(in.system);
        break;
    }
  }
}

void Engine::deliverKey(const KeyEvent& key) {
  // An open alert is modal: keys do not reach the game, and back cancels the alert as a
  // device's back key cancels its dialog. The release of a key pressed while the alert was
  // open is kept from the game too, so that it does not act on half a key press.
  Alerts& alerts = native_->alerts();
  if (alerts.isOpen() && key.phase == "down") {
    keysHeldByAlert_.insert(key.keyName);
    if (key.keyName == "back") alerts.answer(0);
    return;
  }
  if (key.phase == "up" && keysHeldByAlert_.erase(key.keyName) > 0) return;
  if (alerts.isOpen()) return;
  if (!events_.dispatchKey(key) && onUnhandledKey) onUnhandledKey(key);
}

void Engine::guarded(const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
    if (!onUnhandledError || !onUnhandledError(currentError())) throw;
  }
}

void Engine::stopOnSignals() { stop_signals::install(); }

int Engine::stopSignal() { return stop_signals::received(); }

void Engine::frame() {
  stop_signals::frameStarted();
  // A suspended window waits for the window system (a restore, a close) rather than spin; it
  // still wakes a few times a second, for the network and a stop signal.
  if (suspended_ && !options_.headless) waitWhileSuspended();
  clock_.advance(kFrameMs);
  ++frameCount_;
  if (stopSignal() != 0 && !quitting_) {
    stop_signals::taken();
    queueSystem(SystemEvent::ApplicationExit);
    quitting_ = true;
  }
  pollWindow();
  // Each step runs the game's callbacks; an error escaping one of them ends that step for
  // this frame only (what was due and did not run yet runs next frame).
  guarded([this] { deliverInput(); });
  guarded([this] { events_.deliverPosted(); });
  guarded([this] { deliverHttp(); });
  guarded([this] { deliverPictures(); });
  if (suspended_) {
    // No timer, transition or per-frame listener runs, and nothing is drawn.
    audio_->update();
    return;
  }
  guarded([this] { timers_.update(); });
  guarded([this] { transitions_.update(); });
  guarded([this] { events_.dispatchFrame(FrameEvent{clock_.millis(), frameCount_}); });
  audio_->update();
  if (!options_.headless) render();
}

void Engine::waitWhileSuspended() {
#if !defined(__EMSCRIPTEN__)
  // Returns at the first event in the queue (left there for pollWindow), or after the wait.
  SDL_WaitEventTimeout(nullptr, kSuspendedWakeMs);
#endif
}

void Engine::deliverHttp() {
  // A window's frame never waits on the network. A headless frame waits for what is in
  // flight, so that an answer always lands at the first poll after its request.
  if (options_.headless && options_.headlessWaitsForHttp) http_->waitForAll();
  http_->poll();
}

void Engine::deliverPictures() {
  // As with HTTP answers, a headless frame waits for the decodes asked for, so that a picture
  // shows at the first frame after it was asked for; a window's frame takes what is done.
  PictureDecoder& decoder = graphics_->decoder();
  if (options_.headless && options_.headlessWaitsForHttp && decoder.busy()) {
    decoder.waitForAll(std::chrono::milliseconds(kHeadlessDecodeWaitMs));
  }
  decoder.deliver();
}

void Engine::runFor(double ms) {
  // Measured with suspended spans included: the game's time stands still through them.
  const double end = clock_.sinceStartMs() + ms;
  while (clock_.sinceStartMs() + 1e-6 < end && !quitting_) frame();
}

void Engine::run() {
  // In turns, the steps run one a turn, the turns unpaced (the steps draw nothing), and the
  // application starts after the last; otherwise all of them now.
  // (The loop's pace can only be set from inside the loop.)
  bool startingUp = platform::startsUpInTurns() && !startUp_.done();
  if (!startingUp) {
    startUp_.runAll();
    events_.dispatchSystem(SystemEvent::ApplicationStart);
  }
  bool unpaced = false;
  bool started = false;
  platform::runFrames([this, startingUp, unpaced, started]() mutable {
    if (quitting_) return false;
    if (startingUp) {
      if (!unpaced) {
        unpaced = true;
        platform::paceTurnsByDisplay(false);
      }
      startUp_.runNext();
      if (startUp_.done()) {
        startingUp = false;
        platform::paceTurnsByDisplay(true);
        events_.dispatchSystem(SystemEvent::ApplicationStart);
      }
      return !quitting_;
    }
    frame();
    if (!started) {
      started = true;
      platform::startUpFinished();
    }
    if (!renderer_) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    return !quitting_;
  });
}

void Engine::drawFrame(const Texture* into) {
  if (!renderer_) return;
  drawContext_->beginFrame();
  // Offscreen pictures first: every switch of render target costs a pass of the renderer,
  // so the screen is then drawn in one go.
  stage_->prepare(*drawContext_);
  native_->alerts().layer()->prepare(*drawContext_);
  if (into) drawContext_->pushTarget(into->sdl(), into->width(), into->height());
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const Affine toScreen = letterbox().canvasToScreen();
  stage_->draw(*drawContext_, toScreen, 1);
  native_->alerts().layer()->draw(*drawContext_, toScreen, 1);
}

void Engine::render() {
  drawFrame();
  if (!renderer_) return;
  if (!options_.headless) {
    SDL_RenderPresent(renderer_);
    return;
  }
  // Without a window nothing swaps the buffers, and nothing else makes the renderer or the
  // driver do the drawing: frame after frame would stay queued, holding memory, until the
  // first thing that needs the pixels (a read, a change of a drawn texture's sampling) had
  // them all done at once, in one frame. A headless frame is finished here, as a swap
  // finishes a window's.
  SDL_RenderFlush(renderer_);
  using Finish = void (*)();
  static const auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
  if (finish) finish();
}

SDL_Rect Engine::pictureRect() const {
  const int w = options_.screenWidth, h = options_.screenHeight;
  if (pictureArea_.empty()) return {0, 0, w, h};
  const Bounds box = letterbox().canvasToScreen().applyToBox(pictureArea_);
  auto pixel = [](float v) { return static_cast<int>(std::lround(v)); };
  const int left = std::clamp(pixel(box.xMin), 0, w);
  const int top = std::clamp(pixel(box.yMin), 0, h);
  const int right = std::clamp(pixel(box.xMax), left, w);
  const int bottom = std::clamp(pixel(box.yMax), top, h);
  return {left, top, right - left, bottom - top};
}

TexturePtr Engine::drawScreenPicture() {
  if (!renderer_) return nullptr;
  // Drawn into a picture of the device's own size, not read from the window: a window shown
  // smaller (or larger) than the device scales what it shows, never the picture.
  TexturePtr target = Texture::makeTarget(renderer_, options_.screenWidth, options_.screenHeight);
  if (!target) return nullptr;
  drawFrame(target.get());
  drawContext_->popTarget();
  return target;
}

SurfacePtr Engine::readScreenPicture(const Texture& screen, const SDL_Rect& area) {
  if (!renderer_ || area.w <= 0 || area.h <= 0) return nullptr;
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ABGR8888));
  if (!surface) return nullptr;
  drawContext_->beginFrame();
  drawContext_->pushTarget(screen.sdl(), screen.width(), screen.height());
  const bool read = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ABGR8888, surface->pixels, surface->pitch) == 0;
  drawContext_->popTarget();
  if (!read) return nullptr;
  // An erase drawn straight onto the screen leaves its buffer transparent there, but the
  // screen shows black: the picture is what a person sees.
  makeOpaque(surface.get());
  return surface;
}

SurfacePtr Engine::readScreen(const SDL_Rect& area) {
  if (area.w <= 0 || area.h <= 0) return nullptr;
  const TexturePtr screen = drawScreenPicture();
  return screen ? readScreenPicture(*screen, area) : nullptr;
}

SurfacePtr Engine::captureScreen(const Texture& screen) { return readScreenPicture(screen, pictureRect()); }

SurfacePtr Engine::captureScreen() { return readScreen(pictureRect()); }

SurfacePtr Engine::captureWholeScreen() { return readScreen({0, 0, options_.screenWidth, options_.screenHeight}); }

bool Engine::saveScreen(const std::filesystem::path& file) {
  return Native::savePicture(captureWholeScreen().get(), file);
}

Engine::Pixel Engine::pixelAt(Point canvas) {
  Pixel pixel;
  if (!renderer_) return pixel;
  drawFrame();
  const Affine toScreen = letterbox().canvasToScreen();
  const Point p = toScreen.apply(canvas);
  // Floored, so that a point just left of or above the screen is outside, not pixel 0.
  SDL_Rect one{static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), 1, 1};
  if (one.x < 0 || one.y < 0 || one.x >= options_.screenWidth || one.y >= options_.screenHeight) return pixel;
  Uint8 rgba[4] = {0, 0, 0, 0};
  if (SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ABGR8888, rgba, 4) != 0) return pixel;
  return {rgba[0], rgba[1], rgba[2], 255};  // the screen is opaque, as in captureScreen()
}

SurfacePtr Engine::captureObjectAsSeen(const DisplayObject& object) {
  const TexturePtr picture = drawObjectAsSeen(object);
  SurfacePtr surface = picture ? readPicture(*picture) : nullptr;
  // The target holds premultiplied colour; a picture file holds straight colour.
  unpremultiply(surface.get());
  return surface;
}

TexturePtr Engine::drawObjectAsSeen(const DisplayObject& object) {
  // Only the pixels of the screen that show the object are drawn, at the screen's own places,
  // however far the object reaches beyond them (a balloon high above, say).
  const Bounds drawn = letterbox().canvasToScreen().applyToBox(object.contentBounds());
  if (drawn.empty()) return nullptr;
  const SDL_Rect seen = pictureRect();
  auto pixel = [](float v) { return static_cast<int>(std::lround(v)); };
  const int left = std::max(seen.x, pixel(drawn.xMin));
  const int top = std::max(seen.y, pixel(drawn.yMin));
  const int right = std::min(seen.x + seen.w, pixel(drawn.xMax));
  const int bottom = std::min(seen.y + seen.h, pixel(drawn.yMax));
  if (right <= left || bottom <= top) return nullptr;
  return drawObjectAlone(object, static_cast<float>(left), static_cast<float>(top), right - left, bottom - top);
}

SurfacePtr Engine::captureObject(const DisplayObject& object) {
  const Bounds box = letterbox().canvasToScreen().applyToBox(object.contentBounds());
  if (box.empty()) return nullptr;
  const int w = std::max(1, static_cast<int>(std::ceil(box.width())));
  const int h = std::max(1, static_cast<int>(std::ceil(box.height())));
  const TexturePtr picture = drawObjectAlone(object, box.xMin, box.yMin, w, h);
  SurfacePtr surface = picture ? readPicture(*picture) : nullptr;
  unpremultiply(surface.get());
  return surface;
}

TexturePtr Engine::drawObjectAlone(const DisplayObject& object, float left, float top, int w, int h) {
  if (!renderer_) return nullptr;
  TexturePtr target = Texture::makeTarget(renderer_, w, h);
  if (!target) return nullptr;
  drawContext_->beginFrame();
  object.prepare(*drawContext_);
  drawContext_->pushTarget(target->sdl(), w, h);
  drawContext_->clear();
  const Affine parentToTarget = Affine::translate(-left, -top) * letterbox().canvasToScreen() *
                                (object.parent() ? object.parent()->contentTransform() : Affine{});
  object.draw(*drawContext_, parentToTarget, 1);
  drawContext_->popTarget();
  return target;
}

SurfacePtr Engine::readPicture(const Texture& target) {
  if (!renderer_) return nullptr;
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, target.width(), target.height(), 32, SDL_PIXELFORMAT_ABGR8888));
  if (!surface) return nullptr;
  drawContext_->beginFrame();
  drawContext_->pushTarget(target.sdl(), target.width(), target.height());
  // Only the target's own part of its texture, which may be larger.
  const SDL_Rect picture{0, 0, target.width(), target.height()};
  if (SDL_RenderReadPixels(renderer_, &picture, SDL_PIXELFORMAT_ABGR8888, surface->pixels, surface->pitch) != 0) {
    surface.reset();
  }
  drawContext_->popTarget();
  return surface;
}

}  // namespace engine
