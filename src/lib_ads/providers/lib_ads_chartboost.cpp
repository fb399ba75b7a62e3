/*
 * Adds to the shared core a rewarded load that is always answered, the app's life-cycle commands
 * and a logging button. When the bridge lacks the load operation, the adapter registers the wait
 * and then dispatches a "noads" on the engine's event channel, so the failure takes the same path
 * as a real one.
 */
#include "lib_ads/providers/lib_ads_chartboost.h"

namespace lib_ads {

LibAdsChartboost::LibAdsChartboost(AdapterEnvironment environment) : Adapter(std::move(environment), chartboostRow()) {}

void LibAdsChartboost::load_rewarded_video(const engine::Json& hook) {
  // The operation name comes from the row, so this test and the base load ask about the same one.
  if (bridge() && bridge()->offers(row().load_rewarded_video.operation)) {
    Adapter::load_rewarded_video(hook);
    return;
  }
  log("load_rewarded_video");
  // Said as the bridge would say it: before init no listener hears it, after init the
  // adapter's own listener turns it into the failed preload and clears the cache.
  awaitLoad(kVideoEvent);
  // Name and provider are filled in as on a real bridge event, because the listener can be set to
  // ignore events that lack them.
  env_.context.engine.events().dispatch(row().bridgeEvent, {{"name", row().bridgeEvent},
                                                             {"provider", key()},
                                                             {"type", "rewardedVideo"},
                                                             {"status", "noads"}});
}

void LibAdsChartboost::on_pause(bool paused) {
  log(std::string("on_pause ") + (paused ? "true" : "false"));
  if (commandForm() && edition() != "itunes") {
    // Only a command is given, with no bridge operation.
    perform({.command = {paused ? "on_pause" : "on_resume", {}}}, engine::Json::object());
  }
}

void LibAdsChartboost::on_destroy() {
  log("on_destroy");
  if (commandForm() && edition() != "itunes") perform({.command = {"destroy", {}}}, engine::Json::object());
}

void LibAdsChartboost::systemEvent(const std::string& type) {
  if (type == "applicationExit") on_destroy();
  if (type == "applicationSuspend") on_pause(true);
  if (type == "applicationResume") on_pause(false);
}

PanelGroups LibAdsChartboost::panelButtons() {
  PanelGroups groups = Adapter::panelButtons();
  groups.push_back({{"SDK logging", [this] {
                       // Flipped before the call, so the value sent is the new state: the first
                       // press sends True.
                       sdkLogging_ = !sdkLogging_;
                       perform({.operation = "SetSDKLogging", .values = {sdkLogging_ ? Value::True : Value::False}},
                               engine::Json::object());
                     }}});
  return groups;
}

std::unique_ptr<Adapter> makeLibAdsChartboost(AdapterEnvironment environment) {
  return std::make_unique<LibAdsChartboost>(std::move(environment));
}

}  // namespace lib_ads
