// The network adapters as the manager finds them: factories by module name
// ("lib_ads.lib_ads_admob"), each making its adapter over the app's native ad plugins, the
// maker's native library and the manager's ads utilities.
#pragma once

#include <functional>

#include "app/context.h"
#include "lib_ads/lib_ads_utils.h"
#include "lib_ads/provider_library.h"
#include "lib_ads/providers/adapter.h"

namespace lib_ads {

// An adapter's environment from the context and the manager's utilities (read each time an
// adapter asks, since the manager changes `gdpr_request` at every settings update). Without
// utilities it falls back to basicEnvironment().
AdapterEnvironment adapterEnvironment(app::Context& context, std::function<const LibAdsUtils*()> utils);

// The adapter of one provider key, or null when there is none.
std::unique_ptr<Adapter> makeAdapter(const std::string& providerKey, AdapterEnvironment environment);

// The factories of every network adapter (the house ads' factory is the house's own:
// bridges/desktop_manager.h puts the two together).
ProviderFactories adapterFactories(app::Context& context, std::function<const LibAdsUtils*()> utils);

}  // namespace lib_ads
