/*
 * Records the operations called on a provider library and answers them with events as scripted. A
 * load leaves one pending event, answered at once from the queue or the fixed fill, or later by
 * hand; a show posts "displayed" and then "closed", by itself or on request. The desktop factories
 * build such a library for each known provider key, set to no fill.
 */
#include "lib_ads/bridges/scripted_provider.h"

#include "lib_ads/settings_document.h"

namespace lib_ads {

namespace {

// The default for `offered`: an operation missing here is reported as not offered.
const std::set<ProviderOp> kEveryOp{
    ProviderOp::Init,           ProviderOp::LoadInterstitial,  ProviderOp::ShowInterstitial,
    ProviderOp::LoadVideo,      ProviderOp::ShowVideo,         ProviderOp::LoadRewardedVideo,
    ProviderOp::ShowRewardedVideo, ProviderOp::IsRewardedVideoReady, ProviderOp::LoadBanner,
    ProviderOp::HideBanner,     ProviderOp::DestroyBanner,     ProviderOp::LoadPanel,
    ProviderOp::ShowPanel,      ProviderOp::HidePanel,         ProviderOp::OnSystemEvent,
};

// loadCount() relies on this list, so a new load operation has to be added here too.
bool isLoad(ProviderOp op) {
  return op == ProviderOp::LoadInterstitial || op == ProviderOp::LoadVideo || op == ProviderOp::LoadRewardedVideo ||
         op == ProviderOp::LoadBanner || op == ProviderOp::LoadPanel;
}

}  // namespace

ScriptedProvider::ScriptedProvider(engine::Events& events, std::string providerKey)
    : offered(kEveryOp), events_(events), key_(std::move(providerKey)) {}

int ScriptedProvider::loadCount() const {
  int count = 0;
  for (const Call& call : calls) count += isLoad(call.op) ? 1 : 0;
  return count;
}

void ScriptedProvider::init(const engine::Json& params) { record(ProviderOp::Init, params); }

bool ScriptedProvider::is_rewarded_video_ready(const engine::Json& hook) {
  record(ProviderOp::IsRewardedVideoReady, hook);
  return rewardedVideoReady;
}

void ScriptedProvider::load(ProviderOp op, const engine::Json& hook, const char* eventName, const char* action) {
  record(op, hook);
  // Set before any answer, since answerLoad() does nothing without it. Only one load can wait; a
  // new one takes its place.
  pendingEvent_ = PendingEvent{eventName, action};
  // With answers true, false queued and fill false, the first load succeeds, the second fails, and
  // the third fails through fill.
  if (!loadAnswers.empty()) {
    const bool success = loadAnswers.front();
    loadAnswers.pop_front();
    answerLoad(success);
  } else if (fill) {
    answerLoad(*fill);
  }
}

void ScriptedProvider::answerLoad(bool success) {
  if (!pendingEvent_) return;
  const PendingEvent answer = *pendingEvent_;
  // Cleared before posting, so loadPending() is already false when the event goes out and a second
  // answer does nothing.
  pendingEvent_.reset();
  post(answer.name, answer.action, success);
}

void ScriptedProvider::show(ProviderOp op, const engine::Json& hook, const char* eventName) {
  record(op, hook);
  if (!answerShows) return;
  // Kept so that closeShown() posts under the same event name.
  shownEvent_ = eventName;
  post(eventName, "displayed", std::nullopt);
  if (closeAfterShow) closeShown();
}

void ScriptedProvider::closeShown() {
  if (shownEvent_.empty()) return;
  post(shownEvent_, "closed", std::nullopt);
  // A second close then posts nothing.
  shownEvent_.clear();
}

void ScriptedProvider::post(const std::string& name, const std::string& action, std::optional<bool> success) {
  engine::Json event{{"name", name}, {"provider", key_}, {"action", action}};
  // Show events carry no success field at all.
  if (success) event["success"] = *success;
  events_.post(name, event);
}

const std::vector<std::string>& knownProviderKeys() {
  static const std::vector<std::string> keys{
      "adcolony", "admob",     "applovin", "appodeal", "avocarrot",    "chartboost", "fyber",
      "inmobi",   "ironsource", "kidoz",   "mobvista", "mytarget",     "onemobile",  "smaato",
      "startapp", "superawesome", "unityads", "vungle", "zobrik"};
  return keys;
}

ProviderFactories desktopProviderFactories(engine::Events& events) {
  ProviderFactories factories;
  for (const std::string& key : knownProviderKeys()) {
    // The key is copied into the factory, but events is held by reference and must outlive it.
    factories[moduleNameOf(key)] = [&events, key] {
      auto library = std::make_unique<ScriptedProvider>(events, key);
      library->fill = false;
      return library;
    };
  }
  return factories;
}

}  // namespace lib_ads
