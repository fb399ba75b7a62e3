// lib_ads_vungle: the Vungle adapter. Its own mechanism is the loaded-check timer: on
// "itunes" each load starts a timer per kind ("interstitial", "rewardedVideo") that, if the
// bridge has not said "loaded" by then, asks the bridge whether the ad is loaded and answers
// the manager with that, 15 s after the load.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "engine/timers.h"
#include "lib_ads/providers/adapter.h"

namespace lib_ads {

class LibAdsVungle : public Adapter {
 public:
  static constexpr const char* kProviderKey = "vungle";
  static constexpr double kItunesCheckMs = 15000;
  static constexpr double kCheckMs = 10000;

  explicit LibAdsVungle(AdapterEnvironment environment);
  ~LibAdsVungle() override;

  void load_interstitial(const engine::Json& hook) override;
  void load_rewarded_video(const engine::Json& hook) override;
  void on_adsRequest(const engine::Json& event) override;

  // With a kind: cancels that kind's timer, and when `on` is true and a placement is given
  // starts a new one. Without a kind (""): `on` false cancels every timer.
  void set_loaded_check_timer(std::optional<bool> on, const std::string& kind, const engine::Json& placement);
  bool timerRunning(const std::string& kind) const { return timers_.contains(kind); }

 protected:
  void systemEvent(const std::string& type) override;
  PanelGroups panelButtons() override;

 private:
  void startCheck(const std::string& kind, const engine::Json& hook);
  void check(const std::string& kind, const engine::Json& placement);

  std::map<std::string, engine::TimerHandle> timers_;
  bool sdkLogging_ = false;
};

std::unique_ptr<Adapter> makeLibAdsVungle(AdapterEnvironment environment);

}  // namespace lib_ads
