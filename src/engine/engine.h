// The platform a game runs on: it owns the window (or the offscreen surface of a headless
// run), the clock, timers, animations, events, touches, scenes, audio, files, drawing and the
// device services, and runs the frame loop.
//
// A frame: advance the clock, take input, deliver queued events, HTTP results and decoded
// pictures (picture_decoder.h), fire timers,
// step animations, call per-frame listeners, update audio, draw. In headless runs the clock is
// virtual and moves 1000/60 ms a frame, and drawing happens only when a picture is asked for;
// a headless frame also waits (in real time) for the HTTP transfers in flight, so that every
// answer is delivered at the first poll after its request, whatever the network's speed.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>

#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/draw_context.h"
#include "engine/events.h"
#include "engine/files.h"
#include "engine/graphics.h"
#include "engine/group.h"
#include "engine/http.h"
#include "engine/native.h"
#include "engine/scenes.h"
#include "engine/start_up_steps.h"
#include "engine/surface.h"
#include "engine/thrown_trace.h"
#include "engine/timers.h"
#include "engine/touches.h"
#include "engine/transitions.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace engine {

struct EngineOptions {
  bool headless = true;
  int screenWidth = 640;   // device pixels
  int screenHeight = 960;
  Folders folders;
  int64_t startEpochMs = 0;  // virtual clock start; 0 means now
  unsigned seed = 0;         // 0 seeds from the clock
  DeviceInfo device;
  std::ostream* platformOut = nullptr;  // where "PLATFORM: " lines go (headless runs)
  std::string title = "Frostella";
  std::filesystem::path caFile;  // a certificate authority trusted beside the system's
  // Headless runs only: false delivers HTTP answers as they come, without waiting, as a
  // window's frame does (for benchmarks of that frame path).
  bool headlessWaitsForHttp = true;
};

class Engine {
 public:
  static constexpr double kFrameMs = 1000.0 / 60.0;

  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // False when no renderer could be made; the engine then runs without drawing.
  bool canDraw() const { return renderer_ != nullptr; }
  bool headless() const { return options_.headless; }
  // Whether a frame waits for work in flight (HTTP transfers, a file being written on another
  // thread), so that its result lands at the first frame after it was asked for: headless
  // runs, unless made with headlessWaitsForHttp false.
  bool framesWaitForWork() const { return options_.headless && options_.headlessWaitsForHttp; }

  Clock& clock() { return clock_; }
  Timers& timers() { return timers_; }
  Transitions& transitions() { return transitions_; }
  Events& events() { return events_; }
  Touches& touches() { return touches_; }
  Scenes& scenes() { return *scenes_; }
  // (In the browser the sound device opens in the first start-up step: none before it.)
  Audio& audio() { return *audio_; }
  Files& files() { return files_; }
  Graphics& graphics() { return *graphics_; }
  Native& native() { return *native_; }
  Http& http() { return *http_; }
  std::mt19937& random() { return random_; }
  // The root of everything drawn; scenes live in its first child.
  Group& stage() { return *stage_; }
  const GroupPtr& stagePtr() const { return stage_; }
  const Letterbox& letterbox() const { return graphics_->letterbox(); }

  // The named event that reports a new size of the window's screen, with the payload
  // {"width": W, "height": H} in device pixels (only where the screen follows its window:
  // the browser). The engine keeps drawing the screen it has, fitted into the window, until
  // the game calls setScreenSize.
  static constexpr const char* kScreenResizeEvent = "screenResize";
  // Makes the screen this many device pixels: the letterbox, touches and the alerts' area
  // follow at once; what is on the stage stays as it was laid out.
  void setScreenSize(int width, int height);

  // The program's start-up steps: run() runs them before its first frame, in the browser one
  // per turn of the page's event loop (start_up_steps.h); a run without run() (a script, a
  // headless run) runs them itself.
  StartUpSteps& startUp() { return startUp_; }

  // Runs one frame.
  void frame();
  // Runs frames until `ms` of clock time have passed, time suspended included.
  void runFor(double ms);
  // The window's loop: the start-up steps left, then frames until quit() or the window closes.
  void run();
  void quit() { quitting_ = true; }
  bool quitting() const { return quitting_; }

  // From now on SIGINT (Ctrl+C) and SIGTERM end any run of this process as closing its window
  // does: the next frame delivers applicationExit and quits, whether the run is in a window,
  // headless or scripted; a second signal, or one no frame takes within a few seconds, ends
  // the process at once (stop_signals.h). For the program; tests drive quitting themselves.
  static void stopOnSignals();
  // The signal that asked the run to stop, or 0.
  static int stopSignal();
  int frameCount() const { return frameCount_; }
  // Between an applicationSuspend and the next applicationResume: frames deliver input,
  // system events and network results only, and a window's frame first waits for the window
  // system up to kSuspendedWakeMs.
  bool suspended() const { return suspended_; }
  static constexpr int kSuspendedWakeMs = 250;

  // Input as the next frame will see it (used by scripts and tests), in canvas points.
  void queueTouch(TouchPhase phase, Point canvas, int64_t touchId = 1);
  void queueKey(const std::string& keyName, const std::string& phase);
  void queueSystem(SystemEvent event);
  // Keys go to the key listeners, except while an alert is open: then they are held from the
  // game, and "back" cancels the alert.
  // Unhandled keys reach this hook (the operating system's turn); by default they do nothing.
  std::function<void(const KeyEvent&)> onUnhandledKey;
  // Errors that escape a listener, a timer or a callback (standard exceptions and any other
  // thrown value) reach this hook between frames, with the stack where they were thrown; it
  // returns true when it dealt with the error. Without a hook, or on false, the error goes on
  // up and ends the run.
  std::function<bool(const UnhandledError&)> onUnhandledError;

  // Draws the present state into the back buffer and shows it in a window; headless, it
  // waits until the drawing is done, as a window's buffer swap does.
  void render();
  // The part of the canvas that pictures of the screen show: the visible area the game lays
  // itself out in (beyond it the screen holds only bars). Unset or empty, the whole screen.
  void setPictureArea(Bounds canvasArea) { pictureArea_ = canvasArea; }
  // What the screen shows now inside the picture area, drawn fresh (a photo of the game).
  SurfacePtr captureScreen();
  // The screen drawn fresh now, at the device's size, into a picture of its own (not shown);
  // captureScreen(picture) reads what captureScreen() would have given from it, later: the
  // frame of the capture then need not wait for the pixels to come back.
  TexturePtr drawScreenPicture();
  SurfacePtr captureScreen(const Texture& screenPicture);
  // The whole screen, bars and all, drawn fresh.
  SurfacePtr captureWholeScreen();
  // Saves the whole screen (a script's shot).
  bool saveScreen(const std::filesystem::path& file);
  // The colour of the screen pixel under a canvas point (0..255 each).
  struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
  };
  Pixel pixelAt(Point canvas);
  // Draws one display object alone into a picture of its size on screen (null on failure).
  SurfacePtr captureObject(const DisplayObject& object);
  // The same, cut to the part of it inside the picture area on screen: what the player sees
  // of the object (null when none of it is there).
  SurfacePtr captureObjectAsSeen(const DisplayObject& object);
  // What captureObjectAsSeen() shows, left as a picture in video memory (premultiplied, as
  // every texture is), to be drawn as it is: no pixel goes through the processor.
  TexturePtr drawObjectAsSeen(const DisplayObject& object);
  // The pixels of a picture drawn into (a target), premultiplied as they are held.
  SurfacePtr readPicture(const Texture& target);

 private:
  // The picture area in screen pixels, inside the screen.
  SDL_Rect pictureRect() const;
  SurfacePtr readScreen(const SDL_Rect& area);
  SurfacePtr readScreenPicture(const Texture& screen, const SDL_Rect& area);
  // Draws `object` alone into a w x h picture whose top-left is screen pixel (left, top).
  TexturePtr drawObjectAlone(const DisplayObject& object, float left, float top, int w, int h);

  struct QueuedInput {
    enum class Kind { Touch, Key, System } kind;
    TouchPhase phase = TouchPhase::Began;
    Point point;
    int64_t touchId = 0;
    KeyEvent key;
    SystemEvent system = SystemEvent::ApplicationStart;
  };

  void openDisplay();
  void guarded(const std::function<void()>& step);
  void pollWindow();
  void waitWhileSuspended();
  // Posts kScreenResizeEvent when the window's drawing buffer no longer has the screen's size.
  void reportWindowSize();
  void deliverInput();
  void deliverKey(const KeyEvent& key);
  // Draws the frame onto the screen, or into `into` (a target of the screen's size), which
  // then stays the current target until the caller pops it.
  void drawFrame(const Texture* into = nullptr);
  void deliverHttp();
  void deliverPictures();
  // How long a headless frame waits for pictures being decoded at most.
  static constexpr int kHeadlessDecodeWaitMs = 5000;
  float fingerX(const SDL_Event& e) const;
  float fingerY(const SDL_Event& e) const;

  EngineOptions options_;
  Clock clock_;
  Timers timers_;
  Transitions transitions_;
  Events events_;
  Touches touches_;
  Files files_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Graphics> graphics_;
  std::unique_ptr<DrawContext> drawContext_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Native> native_;
  std::unique_ptr<Http> http_;
  GroupPtr stage_ = Group::create();
  GroupPtr sceneLayer_ = Group::create();
  std::unique_ptr<Scenes> scenes_;
  std::deque<QueuedInput> input_;
  std::set<std::string> keysHeldByAlert_;
  std::optional<int64_t> activeFinger_;  // the finger that drives touches, while it is down  // pressed while an alert was open, not yet released
  std::mt19937 random_;
  Bounds pictureArea_;
  bool quitting_ = false;
  StartUpSteps startUp_;
  bool suspended_ = false;
  int frameCount_ = 0;
};

}  // namespace engine
