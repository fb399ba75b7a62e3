// A stand-in for one network's native bridge. It answers loads after the configured delay
// with its network's own words for "loaded" or "no fill", by the configured fill rate; it
// shows test ads (test_ad_views.h) and reports them with its network's status words, posted
// as the bridge's app-wide events for the next frame. Every call is recorded, so a test can
// read what an adapter passed and in which order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/ad_bridges.h"
#include "engine/engine.h"
#include "lib_ads/bridges/sandbox_config.h"
#include "lib_ads/bridges/test_ad_views.h"
#include "lib_ads/bridges/vocabularies.h"

namespace lib_ads::bridges {

class SandboxBridge : public app::NativeBridge {
 public:
  struct Record {
    std::string operation;
    engine::Json values;
  };

  SandboxBridge(engine::Engine& engine, BridgeVocabulary vocabulary, SandboxNetwork behaviour,
                engine::GroupPtr layer, std::function<app::VisibleArea()> visible);
  ~SandboxBridge() override;

  bool offers(std::string_view operation) const override;
  engine::Json call(std::string_view operation, const engine::Json& values) override;
  void ask(std::string_view operation, const engine::Json& values, Answer answer) override;

  const std::vector<Record>& calls() const { return calls_; }
  bool interstitialLoaded() const { return interstitialLoaded_; }
  bool videoLoaded() const { return videoLoaded_; }
  TestAdViews& views() { return views_; }
  const BridgeVocabulary& vocabulary() const { return vocabulary_; }
  SandboxNetwork& behaviour() { return behaviour_; }

 private:
  enum class Kind { Interstitial, Banner, Video };
  void load(Kind kind, const engine::Json& values);
  void answerLoad(Kind kind, std::string edge);
  void showInterstitial();
  void showVideo();
  void showSkippableVideo();
  void post(const std::string& type, const std::string& status, const engine::Json& info = nullptr);
  bool answerOf(SandboxOp op) const;
  void afterViewer(double ms, std::function<void()> step);
  const SandboxFill& fillOf(Kind kind) const;
  std::string typeOf(Kind kind) const;
  const StatusWords& wordsOf(Kind kind) const;

  engine::Engine& engine_;
  BridgeVocabulary vocabulary_;
  SandboxNetwork behaviour_;
  TestAdViews views_;
  std::vector<Record> calls_;
  engine::Json testDevices_ = engine::Json::array();
  bool interstitialLoaded_ = false;
  bool videoLoaded_ = false;
  engine::TimerHandle loadTimers_[3] = {0, 0, 0};
  engine::TimerHandle viewerTimer_ = 0;
  std::vector<engine::TimerHandle> answerTimers_;
};

}  // namespace lib_ads::bridges
