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
  if (!ad_unit_enabled(kBanner) || banners_disabled_) {
    log("show_banner() - banners disabled");
    return false;
  }
  if (!options.keepState) set_keep_banner_hidden(false);
  if (keep_banner_hidden()) return false;
  show_banner_border(true);
  if (!can_serve(kBanner)) return true;
  return rotate(kBanner, options.advance);
}

void LibAdsV2::hide_banner(const app::HideBannerOptions& options) {
  if (!options.keepState) set_keep_banner_hidden(true);
  const auto found = roadMap_.find(kBanner);
  if (found == roadMap_.end()) return;
  for (const Json& hook : found->second.hooks) {
    const auto record = providers_data_.find(providerOf(hook));
    if (record == providers_data_.end() || !record->second.lib) continue;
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
  const auto found = roadMap_.find(kBanner);
  if (found == roadMap_.end() || found->second.hooks.empty()) return "top";
  return app::textOr(found->second.hooks.front(), "yAlign", "top");
}

BannerFrame::~BannerFrame() {
  if (layer_) layer_->removeSelf();
}

// The frame and the house banner live in one layer above the scenes, kept below the sandbox's
// test ads so that the network banner is drawn on its frame.
engine::Group& BannerFrame::layer(engine::Group& stage) {
  if (layer_ && !layer_->isRemoved()) return *layer_;
  layer_ = engine::Group::create();
  layer_->name = kBannerLayerName;
  size_t index = stage.numChildren();
  for (size_t i = 0; i < stage.numChildren(); ++i) {
    if (stage.child(i)->name == kSandboxLayerName) index = i;
  }
  stage.insert(index, layer_);
  return *layer_;
}

void BannerFrame::hide(bool remove) {
  if (!frame_) return;
  frame_->isVisible = false;
  if (remove) {
    frame_->removeSelf();
    frame_.reset();
  }
}

void BannerFrame::show(engine::Group& stage, bool bottom, double top, double bottomEdge, double offset) {
  if (!frame_) {
    frame_ = graphics_.newImage(&layer(stage), kBannerFrameImage, kBannerFrameWidth, kBannerFrameHeight);
    frame_->anchorX = 0.5f;
    frame_->anchorY = 0;
    frame_->x = engine::Letterbox::kCanvasWidth / 2;
    // The frame keeps touches away from the scene beneath it.
    frame_->swallowsTouches = true;
  }
  if (bottom) {
    frame_->rotation = 180;
    frame_->y = static_cast<float>(bottomEdge - offset);
  } else {
    frame_->rotation = 0;
    frame_->y = static_cast<float>(top + offset);
  }
  frame_->isVisible = true;
}

engine::Group& LibAdsV2::bannerLayer() { return bannerFrame_.layer(context_.engine.stage()); }

void LibAdsV2::show_banner_border(bool show, bool remove) {
  if (banners_disabled_ || !ad_unit_enabled(kBanner)) {
    log("show_banner_border - banners disabled");
    return;
  }
  if (!show) {
    bannerFrame_.hide(remove);
    return;
  }
  if (keep_banner_hidden()) return;
  const app::VisibleArea& visible = context_.metrics.visible;
  bannerFrame_.show(context_.engine.stage(), bannerEdge() == "bottom", visible.top, visible.bottom(),
                    LANDSCAPE_BANNER_OFFSET(context_.zobrik_settings));
}

void LibAdsV2::on_banner_event(const Json& event) {
  logValue("-- BANNER EVENT", event);
  if (event.value("action", Json()) != Json("show")) return;
  FormatRoadMap& map = roadMap_.at(kBanner);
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
  zobrik_banner_disabled_ = true;
  PRELOAD_TIMES_[kBanner] = kBannerWarmUpAfterSuccess;
}

}  // namespace lib_ads
