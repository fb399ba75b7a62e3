// Services of the device that leave the canvas: alerts, opening addresses, device facts and
// saving pictures. One implementation serves the window and headless runs; in headless runs
// every service that leaves the app also prints one "PLATFORM: " line naming what it was
// given, so a script run shows what a person would have seen.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/group.h"

struct SDL_Surface;

namespace engine {

class Clock;
class Graphics;
class Text;

struct DeviceInfo {
  std::string platform = "desktop";  // "desktop", "android", "ios", "simulator"
  int apiLevel = 0;                  // Android system API level
  std::string model = "Desktop";
  std::string bundleId = "com.frostella.icecream";
  std::string build = "1";
  std::string appVersion = "1.37";
  bool simulator = false;
};

// Prints the "PLATFORM: " lines of headless runs (nowhere in a window).
class PlatformLog {
 public:
  explicit PlatformLog(std::ostream* out) : out_(out) {}
  void line(const std::string& text) const;
  bool enabled() const { return out_ != nullptr; }

 private:
  std::ostream* out_;
};

// Alerts with up to three buttons, drawn as a modal panel above everything in the canvas.
//
// A button answers only a touch that began on it at least kTouchGuardMs after the alert
// opened, as browsers guard their permission prompts: the second tap of a quick double tap,
// or a finger still down from the tap that opened the alert, lands on a button that has only
// just appeared under it and was never aimed at.
class Alerts {
 public:
  // The button pressed, counted from 1; 0 when the alert was dismissed or cancelled.
  using Callback = std::function<void(int button)>;
  static constexpr int kMaxButtons = 3;
  static constexpr double kTouchGuardMs = 500;

  Alerts(Graphics& graphics, const Clock& clock, const PlatformLog& platform);

  // The layer the panel lives in; drawn and touched above the stage.
  const GroupPtr& layer() const { return layer_; }

  // Opens an alert; an alert already open is replaced (and answered with 0).
  int show(const std::string& title, const std::string& message, std::vector<std::string> buttons,
           Callback callback);
  void cancel(int id);
  bool isOpen() const { return openId_ != 0; }
  // Answers the open alert as if button `button` (from 1) were pressed; false when none is
  // open or the button does not exist. 0 dismisses it.
  bool answer(int button);
  const std::vector<std::string>& buttons() const { return buttons_; }
  const std::string& title() const { return title_; }

  // Lays the panel out again for a new visible area.
  void setVisibleArea(const Bounds& visible) { visible_ = visible; }

 private:
  // Where the buttons go: side by side in equal columns, or one a row when a label would not
  // fit its column.
  struct ButtonRows {
    bool stacked = false;
    float columnWidth = 0;
    float height = 0;
  };
  void build();
  ButtonRows layOutButtons(const std::vector<std::shared_ptr<Text>>& labels, float width);
  void addButton(Group& panel, const std::shared_ptr<Text>& label, const ButtonRows& rows, size_t index, float top);
  void close(int button);
  // Whether a touch that begins now may press a button of the open alert.
  bool guardOver(double touchTime) const;

  Graphics& graphics_;
  const Clock& clock_;
  const PlatformLog& platform_;
  GroupPtr layer_ = Group::create();
  Bounds visible_{0, 0, 320, 480};
  int openId_ = 0;
  int nextId_ = 1;
  std::string title_;
  std::string message_;
  std::vector<std::string> buttons_;
  Callback callback_;
  double openedAt_ = 0;  // clock milliseconds
  // The touch that began on a button after the guard, and that button (from 1); 0 for none.
  int64_t armedTouch_ = -1;
  int armedButton_ = 0;
};

class Native {
 public:
  // `refusedOut` takes the "PLATFORM: openURL" line of an address this machine cannot open
  // when `platformOut` takes no lines (a window), so that the address is never lost unsaid.
  Native(Graphics& graphics, const Clock& clock, DeviceInfo device, std::ostream* platformOut, bool openForReal,
         std::ostream* refusedOut = nullptr);

  const DeviceInfo& device() const { return device_; }
  DeviceInfo& device() { return device_; }
  Alerts& alerts() { return alerts_; }
  const PlatformLog& platform() const { return platform_; }

  // Opens an address in the system browser (in a window), or only reports it (headless).
  // Only http, https and mailto addresses are opened; for any other (a store's "zune:" or
  // "ms-windows-store:" link) the line is printed and the log says this machine has no
  // handler for its scheme.
  bool openURL(const std::string& url);
  // Hands a file the app made for the person (a photo) to them where the platform keeps such
  // files apart from the app: a download in the browser; nothing on the desktop.
  void offerFile(const std::filesystem::path& file);

  // Writes a picture as PNG, or JPEG when the name ends in ".jpg" or ".jpeg", replacing any
  // file of that name. The name shows the old file or the whole new one, never a part.
  static bool savePicture(SDL_Surface* surface, const std::filesystem::path& file);
  // The file's bytes of a picture as PNG (or JPEG); nothing when it cannot be encoded.
  static std::optional<std::string> encodePicture(SDL_Surface* surface, bool jpeg);
  // Whether a file of this name holds a JPEG picture rather than a PNG one.
  static bool namesJpeg(const std::filesystem::path& file);

 private:
  DeviceInfo device_;
  PlatformLog platform_;
  Alerts alerts_;
  bool openForReal_;
  std::ostream* refusedOut_;
};

}  // namespace engine
