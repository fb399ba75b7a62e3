// What the manager asks of a provider library (an adapter over one ad network, or the house
// ads), and how it finds one: through a map from module name to a factory, filled by whoever
// builds the manager. Every operation is optional; the manager asks `offers()` before a call.
//
// A library answers loads and shows with the app-wide events "interstitial_event",
// "video_event", "banner_event" and "panel_event", carrying `provider`, `action` and
// `success`, posted on the engine's event queue.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/json.h"

namespace lib_ads {

enum class ProviderOp {
  Init,
  LoadInterstitial,
  ShowInterstitial,
  LoadVideo,
  ShowVideo,
  LoadRewardedVideo,
  ShowRewardedVideo,
  IsRewardedVideoReady,
  LoadBanner,
  HideBanner,
  DestroyBanner,
  LoadPanel,
  ShowPanel,
  HidePanel,
  OnSystemEvent,
};

class ProviderLibrary {
 public:
  virtual ~ProviderLibrary() = default;

  virtual bool offers(ProviderOp op) const = 0;

  virtual void init(const engine::Json& /*params*/) {}
  virtual void load_interstitial(const engine::Json& /*hook*/) {}
  virtual void show_interstitial(const engine::Json& /*hook*/) {}
  virtual void load_video(const engine::Json& /*hook*/) {}
  virtual void show_video(const engine::Json& /*hook*/) {}
  virtual void load_rewarded_video(const engine::Json& /*hook*/) {}
  virtual void show_rewarded_video(const engine::Json& /*hook*/) {}
  virtual bool is_rewarded_video_ready(const engine::Json& /*hook*/) { return false; }
  virtual void load_banner(const engine::Json& /*hook*/) {}
  virtual void hide_banner(const engine::Json& /*hook*/) {}
  virtual void destroy_banner(const engine::Json& /*hook*/) {}
  virtual void load_panel(const engine::Json& /*hook*/) {}
  virtual void show_panel(const engine::Json& /*hook*/) {}
  virtual void hide_panel(const engine::Json& /*hook*/) {}
  // `event` holds `type`: "applicationStart", "applicationExit", "applicationSuspend" or
  // "applicationResume".
  virtual void onSystemEvent(const engine::Json& /*event*/) {}
};

// Makes the library of one module; called once per module for the life of the manager.
using ProviderFactory = std::function<std::unique_ptr<ProviderLibrary>()>;
// Module name ("lib_ads.lib_ads_admob") -> factory.
using ProviderFactories = std::map<std::string, ProviderFactory>;

// One provider key's record in `providers_data`.
struct ProviderRecord {
  std::string provider;
  ProviderLibrary* lib = nullptr;  // owned by the manager, loaded once
  engine::Json init_params = engine::Json::object();
  bool initialized = false;
};

}  // namespace lib_ads
