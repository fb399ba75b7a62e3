// A stand-in for the Appodeal plugin. Unlike the other bridges it caches ads by itself: after
// `init` it loads each ad type of `supportedAdTypes` (all three when absent), again after
// every show, and answers `isLoaded(type)` at once. It reports by calling the listener its
// adapter gave it with {"type", "phase"}: "loaded", "failed", "displayed", "closed",
// "clicked", and for rewarded videos "playbackBegan" and "playbackEnded" (with the reward in
// `data`).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/ad_bridges.h"
#include "engine/engine.h"
#include "lib_ads/bridges/sandbox_config.h"
#include "lib_ads/bridges/test_ad_views.h"

namespace lib_ads::bridges {

class AppodealPlugin : public app::NativeBridge {
 public:
  struct Record {
    std::string operation;
    engine::Json values;
  };

  AppodealPlugin(engine::Engine& engine, SandboxNetwork behaviour, engine::GroupPtr layer,
                 std::function<app::VisibleArea()> visible);
  ~AppodealPlugin() override;

  bool offers(std::string_view operation) const override;
  // "init" (options), "isLoaded" (type, options), "show" (type, options), "hide" (type).
  engine::Json call(std::string_view operation, const engine::Json& values) override;
  void ask(std::string_view operation, const engine::Json& values, Answer answer) override;
  void listen(Listener listener) override { listener_ = std::move(listener); }

  const std::vector<Record>& calls() const { return calls_; }
  bool loaded(const std::string& type) const;
  TestAdViews& views() { return views_; }
  SandboxNetwork& behaviour() { return behaviour_; }

 private:
  void cache(const std::string& type);
  void show(const std::string& type, const engine::Json& options);
  void report(const std::string& type, const std::string& phase, const engine::Json& data = nullptr);
  const SandboxFill& fillOf(const std::string& type) const;

  engine::Engine& engine_;
  SandboxNetwork behaviour_;
  TestAdViews views_;
  Listener listener_;
  std::vector<Record> calls_;
  std::map<std::string, bool> loaded_;
  std::map<std::string, engine::TimerHandle> cacheTimers_;
  std::vector<engine::TimerHandle> reportTimers_;
};

}  // namespace lib_ads::bridges
