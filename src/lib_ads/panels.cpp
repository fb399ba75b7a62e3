// Panel operations and the providers' panel results. The panel rotation and preload_panel are
// in walks.cpp.
#include "app/context.h"
#include "app/record.h"
#include "lib_ads/lib_ads_v2.h"

namespace lib_ads {

using engine::Json;

// With `hide` set this only records the hidden state; a panel already on screen is taken down by
// hide_panel(). Without `keepState` an earlier hide is forgotten, with it the hide still wins.
// True means a panel was shown or a preload was asked for.
bool LibAdsV2::show_panel(bool hide, bool keepState) {
  if (hide) {
    keep_panel_hidden_ = true;
    return false;
  }
  if (!keepState) keep_panel_hidden_ = false;
  if (keep_panel_hidden_) return false;
  // A one-shot flag: the call it refuses also clears it, while a call refused above for the hidden
  // state leaves it set.
  if (panel_disabled_on_next_show_) {
    panel_disabled_on_next_show_ = false;
    log("show_panel() - panel_disabled_on_next_show");
    return false;
  }
  if (!can_serve(kPanel)) return false;
  FormatRoadMap& map = roadMap_.at(kPanel);
  const Json* hook = map.current();
  if (hook && map.ready() && typeOf(*hook) == "panel" && is_provider_ready(providerOf(*hook))) {
    ProviderLibrary& library = *providers_data_.at(providerOf(*hook)).lib;
    if (library.offers(ProviderOp::ShowPanel)) {
      library.show_panel(*hook);
      return true;
    }
  }
  preload_panel(true);
  return true;
}

// Goes to each hook in the road map, not just the current one, so the walk's position does not
// matter.
void LibAdsV2::hide_panel(bool keepState) {
  if (!keepState) keep_panel_hidden_ = true;
  const auto found = roadMap_.find(kPanel);
  if (found == roadMap_.end()) return;
  for (const Json& hook : found->second.hooks) {
    const auto record = providers_data_.find(providerOf(hook));
    if (record != providers_data_.end() && record->second.lib && record->second.lib->offers(ProviderOp::HidePanel)) {
      record->second.lib->hide_panel(hook);
    }
  }
}

void LibAdsV2::on_panel_event(const Json& event) {
  logValue("-- PANEL EVENT", event);
  if (event.value("action", Json()) != Json("preload")) return;
  FormatRoadMap& map = roadMap_.at(kPanel);
  Json* hook = map.current();
  if (!hook) return;
  const bool success = app::isTrue(event, "success");
  (*hook)["last_try"] = now();
  (*hook)["success"] = success;
  if (!success) {
    preload_panel(true);
    return;
  }
  map.starting_id.reset();
  // Keeps the hidden state, so a hide_panel() made while the panel was loading still holds.
  show_panel(false, true);
}

}  // namespace lib_ads
