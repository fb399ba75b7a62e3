// Stand-ins for the maker's native utilities bridge (lib_ads/native_utils.h): the desktop's,
// whose id arrives after a delay a run can set with `--set advertising_id_delay_ms=N` (or
// never, with "never"), and a scriptable one for tests.
#pragma once

#include <optional>
#include <string>

#include "engine/json_fwd.h"
#include "engine/timers.h"
#include "lib_ads/native_utils.h"

namespace lib_ads {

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
