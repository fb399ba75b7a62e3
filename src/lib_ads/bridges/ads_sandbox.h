// The ads sandbox: the native ad plugins of a desktop build. It holds one sandbox bridge per
// network that has a vocabulary, made when an adapter first asks for it, and the layer above
// the scenes in which their test ads are drawn.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/ad_bridges.h"
#include "app/screen_metrics.h"
#include "engine/engine.h"
#include "lib_ads/bridges/appodeal_plugin.h"
#include "lib_ads/bridges/sandbox_bridge.h"
#include "lib_ads/bridges/sandbox_config.h"

namespace lib_ads::bridges {

class AdsSandbox : public app::NativeAdPlugins {
 public:
  // `metrics` is read whenever an ad is laid out, so it may still change after this.
  AdsSandbox(engine::Engine& engine, const app::ScreenMetrics& metrics, SandboxConfig config = {});
  ~AdsSandbox() override;

  app::NativeBridge* bridge(std::string_view providerKey) override;
  // The same bridge with its sandbox controls; null for a network without a vocabulary.
  SandboxBridge* sandboxBridge(std::string_view providerKey);
  // The Appodeal plugin, which is no bridge of the common frame.
  AppodealPlugin& appodeal();
  const engine::GroupPtr& layer() const { return layer_; }

 private:
  engine::Engine& engine_;
  const app::ScreenMetrics& metrics_;
  SandboxConfig config_;
  engine::GroupPtr layer_ = engine::Group::create();
  std::map<std::string, std::unique_ptr<SandboxBridge>, std::less<>> bridges_;
  std::unique_ptr<AppodealPlugin> appodeal_;
};

}  // namespace lib_ads::bridges
