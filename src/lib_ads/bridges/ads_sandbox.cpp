/*
 * Makes the sandbox's ad plugins on demand and keeps them for its own lifetime, with one shared
 * layer on the stage for their views. A lookup by provider key goes to the Appodeal plugin or to a
 * bridge built from the matching vocabulary, and a later lookup returns the same object.
 */
#include "lib_ads/bridges/ads_sandbox.h"

#include "lib_ads/bridges/vocabularies.h"

namespace lib_ads::bridges {

AdsSandbox::AdsSandbox(engine::Engine& engine, const app::ScreenMetrics& metrics, SandboxConfig config)
    : engine_(engine), metrics_(metrics), config_(std::move(config)) {
  layer_->name = "ads_sandbox";
  engine_.stage().insert(layer_);
}

AdsSandbox::~AdsSandbox() {
  // The plugins go before the layer: their destructors cancel timers whose callbacks still point
  // at them.
  bridges_.clear();
  appodeal_.reset();
  layer_->removeSelf();
}

app::NativeBridge* AdsSandbox::bridge(std::string_view providerKey) {
  if (providerKey == "appodeal") return &appodeal();
  return sandboxBridge(providerKey);
}

AppodealPlugin& AdsSandbox::appodeal() {
  if (!appodeal_) {
    appodeal_ = std::make_unique<AppodealPlugin>(engine_, config_.network("appodeal"), layer_,
                                                 [this] { return metrics_.visible; });
  }
  return *appodeal_;
}

SandboxBridge* AdsSandbox::sandboxBridge(std::string_view providerKey) {
  if (auto found = bridges_.find(providerKey); found != bridges_.end()) return found->second.get();
  for (BridgeVocabulary& vocabulary : vocabularies()) {
    if (vocabulary.providerKey != providerKey) continue;
    // The key is copied out because the next statement moves the vocabulary away.
    const std::string key = vocabulary.providerKey;
    auto made = std::make_unique<SandboxBridge>(engine_, std::move(vocabulary), config_.network(key), layer_,
                                                [this] { return metrics_.visible; });
    SandboxBridge* bridge = made.get();
    bridges_.emplace(key, std::move(made));
    return bridge;
  }
  return nullptr;
}

}  // namespace lib_ads::bridges
