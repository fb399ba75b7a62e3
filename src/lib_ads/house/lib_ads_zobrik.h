// `lib_ads_zobrik` as the manager finds it: the house-ads provider (house_ads.h) behind the
// provider library contract, with the interstitial operations, the system events and its
// debug panel.
#pragma once

#include <functional>
#include <memory>

#include "lib_ads/house/house_ads.h"
#include "lib_ads/lib_ads_utils.h"
#include "lib_ads/provider_library.h"

namespace app {
class Context;
}

namespace lib_ads {

class LibAdsZobrik : public ProviderLibrary {
 public:
  explicit LibAdsZobrik(house::HouseEnvironment environment) : ads_(std::move(environment)) {}

  bool offers(ProviderOp op) const override;
  void init(const engine::Json& params) override { ads_.init(params); }
  void load_interstitial(const engine::Json& hook) override { ads_.load_interstitial(hook); }
  void show_interstitial(const engine::Json& hook) override { ads_.show_interstitial(hook); }
  void onSystemEvent(const engine::Json& event) override { ads_.onSystemEvent(event); }
  // The debug panel (the manager never calls it).
  engine::GroupPtr test(float x = 0, float y = 0) { return ads_.test(x, y); }

  house::HouseAds& houseAds() { return ads_; }

 private:
  house::HouseAds ads_;
};

// Made when the manager first needs the key "zobrik": the advertising id is the utilities'
// at that moment, the installed apps come from the maker's native library when it offers them.
std::unique_ptr<ProviderLibrary> makeLibAdsZobrik(app::Context& context, std::function<const LibAdsUtils*()> utils);

}  // namespace lib_ads
