// lib_ads_ironsource: the ironSource adapter. The network loads its rewarded videos by
// itself, so a rewarded load is answered at once with what the bridge has now; the bridge's
// own "loaded" and "noads" of a rewarded video are not passed on (its row drops them).
#pragma once

#include <memory>

#include "lib_ads/providers/adapter.h"

namespace lib_ads {

class LibAdsIronsource : public Adapter {
 public:
  static constexpr const char* kProviderKey = "ironsource";

  explicit LibAdsIronsource(AdapterEnvironment environment);

  void load_rewarded_video(const engine::Json& hook) override;
};

std::unique_ptr<Adapter> makeLibAdsIronsource(AdapterEnvironment environment);

}  // namespace lib_ads
