// The maker's native utilities bridge, as the ads manager uses it: a debug switch, an
// advertising id fetched in the background and handed out when asked, and random UUIDs.
//
// On a device this is a native plugin; here the desktop stands in for it (the id arrives after
// a delay a run can set with `--set advertising_id_delay_ms=N`, or never with "never"), and
// tests drive a scriptable one.
#pragma once

#include <optional>
#include <string>

#include "engine/json.h"
#include "engine/timers.h"

namespace lib_ads {

class NativeUtilsBridge {
 public:
  virtual ~NativeUtilsBridge() = default;

  virtual void setDebugMode(bool on) = 0;
  // Starts fetching the advertising id; it is handed out by advertisingId() once there.
  virtual void requestAdvertisingId() = 0;
  // The stored id, or nothing while there is none.
  virtual std::optional<std::string> advertisingId() const = 0;
  // A random UUID text, or nothing when none can be made.
  virtual std::optional<std::string> makeUuid() = 0;
};

// A version-4 UUID ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx") from the system's random source.
std::string randomUuid();

class DesktopNativeUtils : public NativeUtilsBridge {
 public:
  static constexpr const char* kDelaySetting = "advertising_id_delay_ms";
  static constexpr double kDefaultDelayMs = 1500;

  // `delayMs` empty: the id never arrives.
  DesktopNativeUtils(engine::Timers& timers, std::optional<double> delayMs);
  ~DesktopNativeUtils() override;

  // The setting's delay: a number of milliseconds (not negative), "never", or the default.
  static std::optional<double> delayFromSettings(const engine::Json& settings);

  void setDebugMode(bool on) override { debug_ = on; }
  void requestAdvertisingId() override;
  std::optional<std::string> advertisingId() const override { return id_; }
  std::optional<std::string> makeUuid() override { return randomUuid(); }

  bool debugMode() const { return debug_; }

 private:
  engine::Timers& timers_;
  std::optional<double> delayMs_;
  engine::TimerHandle pending_ = 0;
  std::optional<std::string> id_;
  bool debug_ = false;
};

// For tests: hands out whatever the test puts in `id`, counts requests.
class ScriptedNativeUtils : public NativeUtilsBridge {
 public:
  std::optional<std::string> id;
  std::optional<std::string> uuid = randomUuid();
  int requests = 0;
  bool debugMode = false;

  void setDebugMode(bool on) override { debugMode = on; }
  void requestAdvertisingId() override { ++requests; }
  std::optional<std::string> advertisingId() const override { return id; }
  std::optional<std::string> makeUuid() override { return uuid; }
};

}  // namespace lib_ads
