// The manager as the desktop and headless program run it: the engine's HTTP for downloads,
// the desktop's native utilities bridge (absent in the platform's simulator, like on a
// device without the maker's plugins) and stand-in provider libraries.
#pragma once

#include <functional>
#include <memory>

#include "lib_ads/lib_ads_v2.h"

namespace lib_ads {

// The factory map of every provider the manager can load: each network's adapter
// (providers/adapter_factories.h) and the house ads (house/lib_ads_zobrik.h), which need no
// bridge, as their provider talks to the house-ads server itself.
ProviderFactories providerFactories(app::Context& context, std::function<const LibAdsUtils*()> utils);

std::unique_ptr<LibAdsV2> makeDesktopManager(app::Context& context);

}  // namespace lib_ads
