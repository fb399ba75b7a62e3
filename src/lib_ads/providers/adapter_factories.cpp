/*
 * Ties each provider key to the function that makes its adapter, and builds the environment the
 * adapter works in. The lookup by key and the factories by module name walk the same table, so one
 * entry there serves both. A factory builds its environment only when it is called, which gives
 * each adapter its own. The callbacks inside hold the context by reference, so the context must
 * outlive the factories and the adapters made from them.
 */
#include "lib_ads/providers/adapter_factories.h"

#include "lib_ads/lib_zobrik_win.h"
#include "lib_ads/providers/lib_ads_adcolony.h"
#include "lib_ads/providers/lib_ads_admob.h"
#include "lib_ads/providers/lib_ads_appodeal.h"
#include "lib_ads/providers/lib_ads_chartboost.h"
#include "lib_ads/providers/lib_ads_fyber.h"
#include "lib_ads/providers/lib_ads_ironsource.h"
#include "lib_ads/providers/lib_ads_vungle.h"
#include "lib_ads/settings_document.h"

namespace lib_ads {

namespace {

// A network that is its row and nothing more.
template <NetworkRow (*Row)()>
std::unique_ptr<Adapter> makeFromRow(AdapterEnvironment environment) {
  // Row is a template argument, so each instance is a plain function that fits the AdapterMaker
  // pointer without a capture.
  return std::make_unique<Adapter>(std::move(environment), Row());
}

// The network adapters by provider key; a new one is added here.
using AdapterMaker = std::unique_ptr<Adapter> (*)(AdapterEnvironment);
// Keys must stay unique: for a repeated one makeAdapter() would take the first entry, while
// adapterFactories() would keep the last.
const std::pair<const char*, AdapterMaker> kAdapters[] = {
    {LibAdsAdmob::kProviderKey, makeLibAdsAdmob},
    {LibAdsAdcolony::kProviderKey, makeLibAdsAdcolony},
    {"applovin", makeFromRow<applovinRow>},
    {LibAdsAppodeal::kProviderKey, makeLibAdsAppodeal},
    {"avocarrot", makeFromRow<avocarrotRow>},
    {LibAdsChartboost::kProviderKey, makeLibAdsChartboost},
    {LibAdsFyber::kProviderKey, makeLibAdsFyber},
    {"inmobi", makeFromRow<inmobiRow>},
    {LibAdsIronsource::kProviderKey, makeLibAdsIronsource},
    {"kidoz", makeFromRow<kidozRow>},
    {"mobvista", makeFromRow<mobvistaRow>},
    {"mytarget", makeFromRow<mytargetRow>},
    {"onemobile", makeFromRow<onemobileRow>},
    {"smaato", makeFromRow<smaatoRow>},
    {"startapp", makeFromRow<startappRow>},
    {"superawesome", makeFromRow<superawesomeRow>},
    {"unityads", makeFromRow<unityadsRow>},
    {LibAdsVungle::kProviderKey, makeLibAdsVungle},
};

}  // namespace

AdapterEnvironment adapterEnvironment(app::Context& context, std::function<const LibAdsUtils*()> utils) {
  AdapterEnvironment env = basicEnvironment(context, context.ad_plugins.get());
  // The maker's native library speaks the command form only when it is built to.
  env.zobrikLib = [&context] { return dynamic_cast<app::CommandLibrary*>(context.zobrikLib.get()); };
  env.installWindowsShim = [&context] { LibZobrikWin::install(context); };
  // The two callbacks set above do not depend on the utilities; the rest then keep their basic
  // defaults.
  if (!utils) return env;
  env.logAdEvent = [utils](const engine::Json& record) {
    if (const LibAdsUtils* u = utils()) u->log(record);
  };
  // Null stands both for utilities that are not there and for utilities without test devices.
  env.testDevices = [utils]() -> engine::Json {
    const LibAdsUtils* u = utils();
    if (!u) return nullptr;
    auto devices = u->get_test_devices();
    return devices ? engine::Json(*devices) : engine::Json();
  };
  // Copied before the member is replaced, so the new callback can still reach the basic answer
  // when utils() gives null.
  const std::function<bool()> fallbackAndroid = env.useAndroidPlugins;
  env.useAndroidPlugins = [utils, fallbackAndroid] { return utils() ? utils()->use_android_plugins : fallbackAndroid(); };
  // While utils() gives null, consent and request both read as false.
  env.gdprConsent = [utils] { return utils() && utils()->gdpr_consent; };
  env.gdprRequest = [utils] { return utils() && utils()->gdpr_request; };
  return env;
}

// The environment is moved from only on a match, which ends the search; an unknown key gives null.
std::unique_ptr<Adapter> makeAdapter(const std::string& providerKey, AdapterEnvironment environment) {
  for (const auto& [key, make] : kAdapters) {
    if (providerKey == key) return make(std::move(environment));
  }
  return nullptr;
}

ProviderFactories adapterFactories(app::Context& context, std::function<const LibAdsUtils*()> utils) {
  ProviderFactories factories;
  for (const auto& [key, make] : kAdapters) {
    // `make` is copied into the factory, which outlives this loop, and `utils` is copied along
    // with it.
    factories[moduleNameOf(key)] = [&context, utils, make = make] {
      return std::unique_ptr<ProviderLibrary>(make(adapterEnvironment(context, utils)));
    };
  }
  return factories;
}

}  // namespace lib_ads
