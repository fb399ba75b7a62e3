#include "lib_ads/providers/adapter_factories.h"

#include "lib_ads/house/lib_ads_zobrik.h"
#include "lib_ads/providers/lib_ads_admob.h"
#include "lib_ads/settings_document.h"

namespace lib_ads {

namespace {

// The network adapters by provider key; the next ones are added here.
using AdapterMaker = std::unique_ptr<Adapter> (*)(AdapterEnvironment);
const std::pair<const char*, AdapterMaker> kAdapters[] = {
    {LibAdsAdmob::kProviderKey, makeLibAdsAdmob},
};

}  // namespace

AdapterEnvironment adapterEnvironment(app::Context& context, std::function<const LibAdsUtils*()> utils) {
  AdapterEnvironment env = basicEnvironment(context, context.ad_plugins.get());
  // The maker's native library speaks the command form only when it is built to.
  env.zobrikLib = [&context] { return dynamic_cast<app::CommandLibrary*>(context.zobrikLib.get()); };
  if (!utils) return env;
  env.logAdEvent = [utils](const engine::Json& record) {
    if (const LibAdsUtils* u = utils()) u->log(record);
  };
  env.testDevices = [utils]() -> engine::Json {
    const LibAdsUtils* u = utils();
    if (!u) return nullptr;
    auto devices = u->get_test_devices();
    return devices ? engine::Json(*devices) : engine::Json();
  };
  const std::function<bool()> fallbackAndroid = env.useAndroidPlugins;
  env.useAndroidPlugins = [utils, fallbackAndroid] { return utils() ? utils()->use_android_plugins : fallbackAndroid(); };
  env.gdprConsent = [utils] { return utils() && utils()->gdpr_consent; };
  env.gdprRequest = [utils] { return utils() && utils()->gdpr_request; };
  return env;
}

ProviderFactories adapterFactories(app::Context& context, std::function<const LibAdsUtils*()> utils) {
  ProviderFactories factories;
  for (const auto& [key, make] : kAdapters) {
    factories[moduleNameOf(key)] = [&context, utils, make] {
      return std::unique_ptr<ProviderLibrary>(make(adapterEnvironment(context, utils)));
    };
  }
  // The house ads need no bridge: their provider talks to the house-ads server itself.
  factories[moduleNameOf(house::kProviderKey)] = [&context, utils] { return makeLibAdsZobrik(context, utils); };
  return factories;
}

}  // namespace lib_ads
