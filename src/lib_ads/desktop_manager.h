// The manager as the desktop and headless program run it: the engine's HTTP for downloads,
// the desktop's native utilities bridge (absent in the platform's simulator, like on a
// device without the maker's plugins) and stand-in provider libraries.
#pragma once

#include <memory>

#include "lib_ads/lib_ads_v2.h"

namespace lib_ads {

std::unique_ptr<LibAdsV2> makeDesktopManager(app::Context& context);

}  // namespace lib_ads
