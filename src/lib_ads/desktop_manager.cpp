/*
 * Gathers the bridges the ads manager needs on the desktop and hands their ownership to a new
 * manager.
 */
#include "lib_ads/desktop_manager.h"

#include "app/context.h"
#include "lib_ads/bridges/scripted_provider.h"

namespace lib_ads {

std::unique_ptr<LibAdsV2> makeDesktopManager(app::Context& context) {
  engine::Engine& engine = context.engine;
  ManagerBridges bridges;
  bridges.providerFactories = desktopProviderFactories(engine.events());
  // In the simulator nativeUtils is left unset, so the manager has to work without it.
  if (!engine.native().device().simulator) {
    bridges.nativeUtils = std::make_unique<DesktopNativeUtils>(
        engine.timers(), DesktopNativeUtils::delayFromSettings(context.zobrik_settings));
  }
  bridges.downloader = std::make_unique<HttpSettingsDownloader>(engine.http());
  return std::make_unique<LibAdsV2>(context, std::move(bridges));
}

}  // namespace lib_ads
