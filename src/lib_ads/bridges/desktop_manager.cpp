/*
 * Assembles the ads manager with its provider factories, native utilities and settings downloader.
 * Adapters need the manager's utilities, yet their factories must exist before it does, so they
 * look them up through a shared pointer filled in last.
 */
#include "lib_ads/bridges/desktop_manager.h"

#include "app/context.h"
#include "lib_ads/bridges/native_utils.h"
#include "lib_ads/bridges/scripted_provider.h"
#include "lib_ads/house/lib_ads_zobrik.h"
#include "lib_ads/providers/adapter_factories.h"

namespace lib_ads {

ProviderFactories providerFactories(app::Context& context, std::function<const LibAdsUtils*()> utils) {
  ProviderFactories factories = adapterFactories(context, utils);
  // The factory keeps a reference to the context, which must outlive it.
  factories[moduleNameOf(house::kProviderKey)] = [&context, utils] { return makeLibAdsZobrik(context, utils); };
  return factories;
}

std::unique_ptr<LibAdsV2> makeDesktopManager(app::Context& context) {
  engine::Engine& engine = context.engine;
  ManagerBridges bridges;
  bridges.providerFactories = desktopProviderFactories(engine.events());
  // The networks that have an adapter answer through it and the ads sandbox; the adapters
  // reach the manager's utilities once the manager exists.
  auto manager = std::make_shared<LibAdsV2*>(nullptr);
  // The lambda shares ownership of the pointer because it outlives this call; it yields null until
  // the manager is constructed. An adapter's factory replaces the desktop one of the same module
  // name.
  for (auto& [module, factory] : providerFactories(context, [manager]() -> const LibAdsUtils* {
         return *manager ? &(*manager)->lib_ads_utils() : nullptr;
       })) {
    bridges.providerFactories[module] = std::move(factory);
  }
  // On a simulator nativeUtils stays null.
  if (!engine.native().device().simulator) {
    bridges.nativeUtils = std::make_unique<DesktopNativeUtils>(
        engine.timers(), DesktopNativeUtils::delayFromSettings(context.zobrik_settings));
  }
  bridges.downloader = std::make_unique<HttpSettingsDownloader>(engine.http());
  auto made = std::make_unique<LibAdsV2>(context, std::move(bridges));
  *manager = made.get();
  return made;
}

}  // namespace lib_ads
