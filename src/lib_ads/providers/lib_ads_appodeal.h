// lib_ads_appodeal: the Appodeal adapter, over the Appodeal plugin. The plugin caches ads on
// its own, so a load makes no call: it is answered at once, inside the call, with what the
// plugin's `isLoaded` says for that type; shows and readiness ask the same cache. The plugin
// calls the adapter's listener itself with `type` and `phase` (no event name to listen to).
// Without the plugin every operation only logs: no answer is made up for a load never made.
#pragma once

#include <memory>
#include <string>

#include "lib_ads/providers/adapter.h"

namespace lib_ads {

class LibAdsAppodeal : public Adapter {
 public:
  static constexpr const char* kProviderKey = "appodeal";

  explicit LibAdsAppodeal(AdapterEnvironment environment);

  // Starts the plugin with `appKey` = `pid` and the ad types the format flags name.
  void init(const engine::Json& params) override;
  void load_interstitial(const engine::Json& hook) override;
  void show_interstitial(const engine::Json& hook) override;
  void load_rewarded_video(const engine::Json& hook) override;
  bool is_rewarded_video_ready(const engine::Json& hook) override;
  void show_rewarded_video(const engine::Json& hook) override;
  void load_banner(const engine::Json& hook) override;
  void show_banner(const engine::Json& hook) override;
  void hide_banner(const engine::Json& hook) override;
  // The plugin's report: `type` and `phase`.
  void on_adsRequest(const engine::Json& event) override;

  // The plugin's `init` options for a set of init parameters.
  engine::Json initOptions(const engine::Json& params) const;

 private:
  bool isLoaded(const std::string& type, const engine::Json& hook = nullptr) const;
  bool show(const std::string& type, const engine::Json& hook = nullptr);
  static engine::Json edgeOptions(const engine::Json& hook);

  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

std::unique_ptr<Adapter> makeLibAdsAppodeal(AdapterEnvironment environment);

}  // namespace lib_ads
