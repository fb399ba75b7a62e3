// Banner operations: showing and hiding the network banner, the frame drawn behind it, and
// the providers' banner results. The rotation itself is in walks.cpp, the house banner in
// house_banner.cpp, panels in panels.cpp.
#include "app/context.h"
#include "app/record.h"
#include "engine/image.h"
#include "lib_ads/lib_ads_v2.h"

namespace lib_ads {

using engine::Json;

namespace {

// The banner's warm-up delay once a network banner has been seen, for later settings updates.
constexpr double kBannerWarmUpAfterSuccess = 5;

constexpr const char* kBannerFrameImage = "lib_ads/lib_ads_banner.png";
constexpr float kBannerFrameWidth = 570;
constexpr float kBannerFrameHeight = 60;
constexpr const char* kBannerLayerName = "lib_ads_banners";
constexpr const char* kSandboxLayerName = "ads_sandbox";

// In landscape the frame sits this far beyond the visible edge.
double LANDSCAPE_BANNER_OFFSET(const Json& settings) {
  return app::textOr(settings, "orientation", "portrait") == "landscape" ? -8 : 0;
}

}  // namespace

bool LibAdsV2::show_banner(const app::ShowBannerOptions& options) {
  if (!ad_unit_enabled(kBanner) || banners_disabled) {
    log("show_banner() - banners disabled");
    return false;
  }
  if (!options.keepState) keep_banner_hidden = false;
  if (keep_banner_hidden) return false;
  show_banner_border(true);
  if (!can_serve(kBanner)) return true;
  return rotate(kBanner, options.advance);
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
  show_banner_border(false, options.destroy);
  show_zobrik_banner(false);
}

void LibAdsV2::show_admob_banner(bool on) {
  if (on) {
    show_banner();
  } else {
    hide_banner();
  }
}

std::string LibAdsV2::bannerEdge() const {
  const auto found = road_map.find(kBanner);
  if (found == road_map.end() || found->second.hooks.empty()) return "top";
  return app::textOr(found->second.hooks.front(), "yAlign", "top");
}

// The frame and the house banner live in one layer above the scenes, kept below the sandbox's
// test ads so that the network banner is drawn on its frame.
engine::Group& LibAdsV2::bannerLayer() {
  if (bannerLayer_ && !bannerLayer_->isRemoved()) return *bannerLayer_;
  bannerLayer_ = engine::Group::create();
  bannerLayer_->name = kBannerLayerName;
  engine::Group& stage = context_.engine.stage();
  size_t index = stage.numChildren();
  for (size_t i = 0; i < stage.numChildren(); ++i) {
    if (stage.child(i)->name == kSandboxLayerName) index = i;
  }
  stage.insert(index, bannerLayer_);
  return *bannerLayer_;
}

void LibAdsV2::show_banner_border(bool show, bool remove) {
  if (banners_disabled || !ad_unit_enabled(kBanner)) {
    log("show_banner_border - banners disabled");
    return;
  }
  if (!show) {
    if (!banner_bg) return;
    banner_bg->isVisible = false;
    if (remove) {
      banner_bg->removeSelf();
      banner_bg.reset();
    }
    return;
  }
  if (keep_banner_hidden) return;
  if (!banner_bg) {
    banner_bg = context_.engine.graphics().newImage(&bannerLayer(), kBannerFrameImage, kBannerFrameWidth,
                                                    kBannerFrameHeight);
    banner_bg->anchorX = 0.5f;
    banner_bg->anchorY = 0;
    banner_bg->x = engine::Letterbox::kCanvasWidth / 2;
    // The frame keeps touches away from the scene beneath it.
    banner_bg->swallowsTouches = true;
  }
  const app::VisibleArea& visible = context_.metrics.visible;
  const double offset = LANDSCAPE_BANNER_OFFSET(context_.zobrik_settings);
  if (bannerEdge() == "bottom") {
    banner_bg->rotation = 180;
    banner_bg->y = static_cast<float>(visible.bottom() - offset);
  } else {
    banner_bg->rotation = 0;
    banner_bg->y = static_cast<float>(visible.top + offset);
  }
  banner_bg->isVisible = true;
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
  // The house banner gives way to the network's for the rest of the run.
  houseBanner_.remove();
  zobrik_banner_disabled = true;
  PRELOAD_TIMES[kBanner] = kBannerWarmUpAfterSuccess;
}

}  // namespace lib_ads
