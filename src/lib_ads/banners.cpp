// Banner and panel operations and their providers' results. The rotation itself is in
// walks.cpp; the banner frame and the house banner are drawn by the banner view, which comes
// with showing ads on screen.
#include "app/context.h"
#include "app/record.h"
#include "lib_ads/lib_ads_v2.h"

namespace lib_ads {

using engine::Json;

namespace {

// The banner's warm-up delay once a network banner has been seen, for later settings updates.
constexpr double kBannerWarmUpAfterSuccess = 5;

}  // namespace

bool LibAdsV2::show_banner(const app::ShowBannerOptions& options) {
  if (!ad_unit_enabled(kBanner) || banners_disabled) {
    log("show_banner() - banners disabled");
    return false;
  }
  if (!options.keepState) keep_banner_hidden = false;
  if (keep_banner_hidden) return false;
  if (!can_serve(kBanner)) return true;
  rotate(kBanner, options.advance);
  return true;
}

void LibAdsV2::hide_banner(const app::HideBannerOptions& options) {
  if (!options.keepState) keep_banner_hidden = true;
  const auto found = road_map.find(kBanner);
  if (found == road_map.end()) return;
  for (const Json& hook : found->second.hooks) {
    const auto record = providers_data.find(providerOf(hook));
    if (record == providers_data.end() || !record->second.lib) continue;
    ProviderLibrary& library = *record->second.lib;
    if (options.destroy && library.offers(ProviderOp::DestroyBanner)) {
      library.destroy_banner(hook);
    } else if (library.offers(ProviderOp::HideBanner)) {
      library.hide_banner(hook);
    }
  }
}

bool LibAdsV2::show_panel(bool hide, bool keepState) {
  if (hide) {
    keep_panel_hidden = true;
    return false;
  }
  if (!keepState) keep_panel_hidden = false;
  if (keep_panel_hidden) return false;
  if (panel_disabled_on_next_show) {
    panel_disabled_on_next_show = false;
    log("show_panel() - panel_disabled_on_next_show");
    return false;
  }
  if (!can_serve(kPanel)) return false;
  FormatRoadMap& map = road_map.at(kPanel);
  const Json* hook = map.current();
  if (hook && map.ready() && typeOf(*hook) == "panel" && is_provider_ready(providerOf(*hook))) {
    ProviderLibrary& library = *providers_data.at(providerOf(*hook)).lib;
    if (library.offers(ProviderOp::ShowPanel)) {
      library.show_panel(*hook);
      return true;
    }
  }
  preload_panel(true);
  return true;
}

void LibAdsV2::hide_panel(bool keepState) {
  if (!keepState) keep_panel_hidden = true;
  const auto found = road_map.find(kPanel);
  if (found == road_map.end()) return;
  for (const Json& hook : found->second.hooks) {
    const auto record = providers_data.find(providerOf(hook));
    if (record != providers_data.end() && record->second.lib && record->second.lib->offers(ProviderOp::HidePanel)) {
      record->second.lib->hide_panel(hook);
    }
  }
}

void LibAdsV2::on_banner_event(const Json& event) {
  logValue("-- BANNER EVENT", event);
  if (event.value("action", Json()) != Json("show")) return;
  FormatRoadMap& map = road_map.at(kBanner);
  Json* hook = map.current();
  if (!hook) return;
  const bool success = app::isTrue(event, "success");
  (*hook)["last_try"] = now();
  (*hook)["success"] = success;
  set_preload_timer(kBanner);
  if (!success) {
    show_banner({.advance = true, .keepState = true});
    return;
  }
  map.starting_id.reset();
  zobrik_banner_disabled = true;
  PRELOAD_TIMES[kBanner] = kBannerWarmUpAfterSuccess;
}

void LibAdsV2::on_panel_event(const Json& event) {
  logValue("-- PANEL EVENT", event);
  if (event.value("action", Json()) != Json("preload")) return;
  FormatRoadMap& map = road_map.at(kPanel);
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
  show_panel(false, true);
}

}  // namespace lib_ads
