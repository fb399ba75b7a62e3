// lib_ads_chartboost: the Chartboost adapter. Its own mechanisms: a rewarded load that the
// bridge cannot make is answered with a "noads" the adapter posts as the bridge would, so
// that its own listener settles the load; and the app's pause, resume and exit reach the
// maker's native library in the command form (never on "itunes").
#pragma once

#include <memory>

#include "lib_ads/providers/adapter.h"

namespace lib_ads {

class LibAdsChartboost : public Adapter {
 public:
  static constexpr const char* kProviderKey = "chartboost";

  explicit LibAdsChartboost(AdapterEnvironment environment);

  void load_rewarded_video(const engine::Json& hook) override;
  void on_pause(bool paused);
  void on_destroy();

 protected:
  void systemEvent(const std::string& type) override;
  PanelGroups panelButtons() override;

 private:
  bool sdkLogging_ = false;
};

std::unique_ptr<Adapter> makeLibAdsChartboost(AdapterEnvironment environment);

}  // namespace lib_ads
