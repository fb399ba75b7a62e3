// Provider libraries that answer as they are told, standing in for the network adapters: a
// test sets what each load answers (or answers it by hand later) and reads the calls made;
// the desktop uses them to answer every load with "no fill", since it has no ad network.
#pragma once

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/events.h"
#include "lib_ads/provider_library.h"

namespace lib_ads {

class ScriptedProvider : public ProviderLibrary {
 public:
  struct Call {
    ProviderOp op;
    engine::Json argument;
  };

  ScriptedProvider(engine::Events& events, std::string providerKey);

  // The operations this library has; all of them unless a test takes some away.
  std::set<ProviderOp> offered;
  // What the next loads answer, front first; when empty, `fill` answers; when that is empty
  // too, the load waits for answerLoad().
  std::deque<bool> loadAnswers;
  std::optional<bool> fill;
  // A shown interstitial or video reports "displayed" and then "closed" by itself.
  bool closeAfterShow = true;
  // False: a show is taken and nothing is ever reported, as a network with nothing to put up
  // may do.
  bool answerShows = true;
  bool rewardedVideoReady = false;

  std::vector<Call> calls;
  int loadCount() const;
  const std::string& providerKey() const { return key_; }
  // True while a load waits for its answer.
  bool loadPending() const { return pendingEvent_.has_value(); }
  // Answers the waiting load.
  void answerLoad(bool success);
  // Posts "closed" for the interstitial on screen (when closeAfterShow is false).
  void closeShown();

  bool offers(ProviderOp op) const override { return offered.contains(op); }
  void init(const engine::Json& params) override;
  void load_interstitial(const engine::Json& hook) override { load(ProviderOp::LoadInterstitial, hook, "interstitial_event", "preload"); }
  void show_interstitial(const engine::Json& hook) override { show(ProviderOp::ShowInterstitial, hook, "interstitial_event"); }
  void load_video(const engine::Json& hook) override { load(ProviderOp::LoadVideo, hook, "interstitial_event", "preload"); }
  void show_video(const engine::Json& hook) override { show(ProviderOp::ShowVideo, hook, "interstitial_event"); }
  void load_rewarded_video(const engine::Json& hook) override { load(ProviderOp::LoadRewardedVideo, hook, "video_event", "preload"); }
  void show_rewarded_video(const engine::Json& hook) override { show(ProviderOp::ShowRewardedVideo, hook, "video_event"); }
  bool is_rewarded_video_ready(const engine::Json& hook) override;
  void load_banner(const engine::Json& hook) override { load(ProviderOp::LoadBanner, hook, "banner_event", "show"); }
  void hide_banner(const engine::Json& hook) override { record(ProviderOp::HideBanner, hook); }
  void destroy_banner(const engine::Json& hook) override { record(ProviderOp::DestroyBanner, hook); }
  void load_panel(const engine::Json& hook) override { load(ProviderOp::LoadPanel, hook, "panel_event", "preload"); }
  void show_panel(const engine::Json& hook) override { record(ProviderOp::ShowPanel, hook); }
  void hide_panel(const engine::Json& hook) override { record(ProviderOp::HidePanel, hook); }
  void onSystemEvent(const engine::Json& event) override { record(ProviderOp::OnSystemEvent, event); }

 private:
  struct PendingEvent {
    std::string name;
    std::string action;
  };
  void record(ProviderOp op, const engine::Json& argument) { calls.push_back({op, argument}); }
  void load(ProviderOp op, const engine::Json& hook, const char* eventName, const char* action);
  void show(ProviderOp op, const engine::Json& hook, const char* eventName);
  void post(const std::string& name, const std::string& action, std::optional<bool> success);

  engine::Events& events_;
  std::string key_;
  std::optional<PendingEvent> pendingEvent_;
  std::string shownEvent_;
};

// Every provider key a provider library may exist for.
const std::vector<std::string>& knownProviderKeys();

// The desktop's stand-ins: a scripted library for every known key's module, answering each
// load with "no fill".
ProviderFactories desktopProviderFactories(engine::Events& events);

}  // namespace lib_ads
