/*
 * Answers a rewarded load inside the call by asking the row's readiness operation; without a
 * bridge only the load analytics goes out.
 */
#include "lib_ads/providers/lib_ads_ironsource.h"

namespace lib_ads {

LibAdsIronsource::LibAdsIronsource(AdapterEnvironment environment) : Adapter(std::move(environment), ironsourceRow()) {}

void LibAdsIronsource::load_rewarded_video(const engine::Json& hook) {
  log("load_rewarded_video");
  analytics("rewarded_load");
  if (!bridge()) return;
  bool loaded = false;
  // The callback writes to a local, so it must run before `perform` returns; if it does not run,
  // the load counts as "noads".
  perform(row().is_rewarded_video_ready, hook, [&loaded](bool answer) { loaded = answer; });
  analytics(loaded ? "rewarded_loaded" : "rewarded_noads");
  postManagerEvent(kVideoEvent, "preload", loaded, nullptr);
}

std::unique_ptr<Adapter> makeLibAdsIronsource(AdapterEnvironment environment) {
  return std::make_unique<LibAdsIronsource>(std::move(environment));
}

}  // namespace lib_ads
