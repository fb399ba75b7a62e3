// lib_ads_adcolony: the AdColony adapter. Its own mechanism is the zone list: `init` takes the
// zones as a list or as a comma text, and the network's test mode is set again when the
// bridge reports that it has started.
#pragma once

#include <memory>

#include "lib_ads/providers/adapter.h"

namespace lib_ads {

class LibAdsAdcolony : public Adapter {
 public:
  static constexpr const char* kProviderKey = "adcolony";

  explicit LibAdsAdcolony(AdapterEnvironment environment);

  // `params.sid` as a list of zones, or a text of zones separated by commas.
  void init(const engine::Json& params) override;
  void on_adsRequest(const engine::Json& event) override;

  // The non-empty zones of a list or of a comma text, in order.
  static engine::Json zoneList(const engine::Json& zones);
};

std::unique_ptr<Adapter> makeLibAdsAdcolony(AdapterEnvironment environment);

}  // namespace lib_ads
