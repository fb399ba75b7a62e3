/*
 * Runs one ad network from a table row: the row names the calls, the fields they need and the
 * editions with a native bridge, and the adapter carries the manager's operations out through
 * perform(). Construction picks the bridge, init() starts listening and runs the row's init calls,
 * and loads and shows follow. What is under way is noted in `expectations_` by event name, and the
 * rewarded video's readiness in `rewardedVideoPreloaded_`. A load whose hook lacks a network id
 * never reaches the network and is answered with a failure event instead.
 */
#include "lib_ads/providers/adapter.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "app/record.h"

namespace lib_ads {

namespace {

std::string upper(std::string text) {
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which a
  // plain char can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

bool isAndroidEdition(const std::string& edition) { return edition == "play" || edition == "amazon"; }

std::string yesNo(bool value) { return value ? "true" : "false"; }

}  // namespace

// Defaults for whoever builds an adapter: no command library, no test devices, no consent and no
// shim. The logging function holds a reference to `context`, so the context must outlive the
// environment and its copies. `plugins` may be null; chooseBridge() then picks no bridge.
AdapterEnvironment basicEnvironment(app::Context& context, app::NativeAdPlugins* plugins) {
  AdapterEnvironment env{context};
  env.plugins = plugins;
  env.zobrikLib = [] { return nullptr; };
  env.logAdEvent = [&context](const engine::Json& record) {
    context.utils.logEvent(record.value("category", engine::Json()), record.value("action", engine::Json()),
                           record.value("label", engine::Json()));
  };
  env.testDevices = [] { return engine::Json(); };
  // Read once and captured by value, so a later change of the setting does not alter what
  // useAndroidPlugins() answers.
  const std::string edition = app::textOr(context.zobrik_settings, "targetPlatform", "");
  env.useAndroidPlugins = [edition] { return isAndroidEdition(edition); };
  env.gdprConsent = [] { return false; };
  env.gdprRequest = [] { return false; };
  env.installWindowsShim = [] {};
  return env;
}

// The order matters: the parameters are moved from, so the body reads the members, and
// chooseBridge() needs `edition_` set. A row key "abc" gives the log tag "LIB_ADS_ABC".
Adapter::Adapter(AdapterEnvironment environment, NetworkRow row)
    : env_(std::move(environment)), row_(std::move(row)) {
  edition_ = app::textOr(env_.context.zobrik_settings, "targetPlatform", "");
  tag_ = "LIB_ADS_" + upper(row_.key);
  chooseBridge();
  // A row with `testsDebugMode` has the bridge asked first whether it knows the call; for other
  // rows the call is made unasked.
  if (bridge_ && (!row_.testsDebugMode || bridge_->offers("SetDebugMode"))) {
    bridge_->call("SetDebugMode", engine::Json::array({settingTrue("debug")}));
  }
  testDevices_ = env_.testDevices ? env_.testDevices() : engine::Json();
}

// The listener captures a bare `this`, so it has to go before the adapter does, or the next bridge
// event would call into a destroyed object.
Adapter::~Adapter() {
  if (listener_) env_.context.engine.events().removeListener(listener_);
}

// The first matching branch wins, and `bridge_` stays null when none gives one. For example, on
// "amazon" a row listing just "android" gets its bridge if useAndroidPlugins() agrees. On
// "windows" a row with `windowsShim` gets the shim and no bridge, even if it lists "windows" too.
void Adapter::chooseBridge() {
  const bool plugins = env_.plugins != nullptr;
  const bool android = row_.bridgeEditions.contains("android") && env_.useAndroidPlugins && env_.useAndroidPlugins();
  if (edition_ == "itunes" && plugins && row_.bridgeEditions.contains("itunes")) {
    bridge_ = env_.plugins->bridge(row_.key);
  } else if (edition_ == "windows" && row_.windowsShim) {
    if (env_.installWindowsShim) env_.installWindowsShim();
  } else if (edition_ == "windows" && !row_.bridgeEditions.contains("windows")) {
    // Windows has no native ad plugins, except for a network that brings its own.
  } else if (plugins && (android || row_.bridgeEditions.contains(edition_))) {
    bridge_ = env_.plugins->bridge(row_.key);
  }
}

bool Adapter::offers(ProviderOp operation) const {
  using O = ProviderOp;
  switch (operation) {
    case O::Init:
      return true;
    case O::OnSystemEvent:
      return row_.hearsSystemEvents;
    case O::LoadInterstitial:
    case O::ShowInterstitial:
      return row_.offers(Format::Interstitial);
    case O::LoadVideo:
    case O::ShowVideo:
      return row_.offers(Format::InterstitialVideo);
    case O::LoadRewardedVideo:
    case O::ShowRewardedVideo:
    case O::IsRewardedVideoReady:
      return row_.offers(Format::RewardedVideo);
    case O::LoadBanner:
    case O::HideBanner:
      return row_.offers(Format::Banner);
    // Needs more than the banner format: a row that names no destroy operation still offers load
    // and hide, but not this.
    case O::DestroyBanner:
      return row_.offers(Format::Banner) && !row_.destroy_banner.operation.empty();
    case O::LoadPanel:
    case O::ShowPanel:
    case O::HidePanel:
      return false;  // no network of this system serves panels
  }
  return false;
}

void Adapter::log(std::string_view message) const { env_.context.log.line(tag_, message); }

void Adapter::analytics(std::string_view action) const {
  if (action.empty() || !env_.logAdEvent) return;
  env_.logAdEvent({{"category", "ads_" + row_.key}, {"action", std::string(action)}});
}

bool Adapter::settingTrue(std::string_view key) const { return app::isTrue(env_.context.zobrik_settings, key); }

app::CommandLibrary* Adapter::commandLibrary() const { return env_.zobrikLib ? env_.zobrikLib() : nullptr; }

// No network takes an empty or missing id, so the call is not made; but a load the manager
// asked for must be answered, or that format's walk would rest on it. The failure comes on the
// next turn of the event loop, as a network's would, and only while the adapter lives.
bool Adapter::answeredWithoutId(const Call& call, const engine::Json& hook, const std::string& event,
                                const std::string& action) {
  // Only the id needs are gathered. If the call has none, or the hook meets them, the answer is
  // false and the caller goes on to perform(), whatever other needs are unmet.
  std::vector<Need> ids;
  for (Need need : call.needs) {
    if (need == Need::Pid || need == Need::Sid || need == Need::Tid) ids.push_back(need);
  }
  if (ids.empty() || needsMet(ids, hook)) return false;
  if (call.analyticsFirst) analytics(call.analytics);  // counted for every attempt, as perform() does
  log("no id for the network in the hook, answered as noads");
  // `lifetime_` is watched through a weak pointer, so the waiting timer does not prolong it and
  // can tell when it is gone. `event` and `action` are captured as copies because the references
  // end with this call.
  env_.context.engine.timers().performWithDelay(
      0, [this, alive = std::weak_ptr<int>(lifetime_), event, action](const engine::TimerEvent&) {
        if (!alive.expired()) postManagerEvent(event, action, false, nullptr, {{"info", "no id"}});
      });
  return true;
}

void Adapter::listen() {
  if (row_.bridgeEvent.empty()) return;  // a plugin that calls the adapter's listener itself
  engine::Events& events = env_.context.engine.events();
  // Registered exactly once: an earlier registration goes first.
  if (listener_) events.removeListener(listener_);
  listener_ = events.addListener(row_.bridgeEvent, [this](const engine::Json& event) { on_adsRequest(event); });
}

// Takes effect once. Params that miss a need leave `initialized_` false, so a later call with
// complete params can still succeed.
void Adapter::init(const engine::Json& params) {
  log("init");
  if (initialized_) return;
  if (!needsMet(row_.initNeeds, params)) return;
  analytics("init");
  initialized_ = true;
  // The listener goes first: a bridge may report from inside its init (a cached ad, a
  // failure), and that report must be heard.
  if (!row_.listenerNeedsBridge || bridge_) listen();
  for (const Call& call : row_.initCalls) perform(call, params);
}

void Adapter::load_interstitial(const engine::Json& hook) {
  log("load_interstitial");
  if (answeredWithoutId(row_.load_interstitial, hook, kInterstitialEvent, "preload")) return;
  if (perform(row_.load_interstitial, hook)) expectations_[kInterstitialEvent].loadPending = true;
}

void Adapter::show_interstitial(const engine::Json& hook) {
  log("show_interstitial");
  showAfterCheck(row_.show_interstitial, hook, kInterstitialEvent);
}

// Shares the interstitial's event name, and with it one entry in `expectations_`: a video load and
// an interstitial load set the same pending mark.
void Adapter::load_video(const engine::Json& hook) {
  log("load_video");
  if (answeredWithoutId(row_.load_video, hook, kInterstitialEvent, "preload")) return;
  if (perform(row_.load_video, hook)) expectations_[kInterstitialEvent].loadPending = true;
}

void Adapter::show_video(const engine::Json& hook) {
  log("show_video");
  showAfterCheck(row_.show_video, hook, kInterstitialEvent);
}

void Adapter::load_rewarded_video(const engine::Json& hook) {
  log("load_rewarded_video");
  if (answeredWithoutId(row_.load_rewarded_video, hook, kVideoEvent, "preload")) return;
  // A load through the native library forgets what the cache knew.
  if (commandForm() && needsMet(row_.load_rewarded_video.needs, hook)) rewardedVideoPreloaded_ = false;
  if (perform(row_.load_rewarded_video, hook)) expectations_[kVideoEvent].loadPending = true;
}

bool Adapter::is_rewarded_video_ready(const engine::Json& hook) {
  log("is_rewarded_video_ready");
  bool ready = false;
  if (row_.readiness == Readiness::Cache) {
    // No answer yet counts as not ready.
    ready = rewardedVideoPreloaded_.value_or(false);
  } else {
    // The bridge answers at once; an answer that came later would come too late to count.
    auto answered = std::make_shared<bool>(false);
    // The flag is shared with the callback rather than captured by reference, so a late answer
    // writes to live memory; it just no longer affects the result.
    perform(row_.is_rewarded_video_ready, hook, [answered](bool answer) { *answered = answer; });
    ready = *answered;
  }
  log("is_rewarded_video_ready: " + yesNo(ready));
  return ready;
}

// The attempt is counted before the readiness test, so a show refused as not ready still appears
// in analytics.
void Adapter::show_rewarded_video(const engine::Json& hook) {
  log("show_rewarded_video");
  const Call& show = row_.show_rewarded_video.show;
  if (!needsMet(show.needs, hook)) return;
  if (show.analyticsFirst || reaches(show)) analytics(show.analytics);
  if (row_.show_rewarded_video.readinessTest && !is_rewarded_video_ready(hook)) {
    const Show& shown = row_.show_rewarded_video;
    if (!shown.notReadyLog.empty()) log(shown.notReadyLog + (shown.notReadyValue ? textOf(*shown.notReadyValue, hook) : ""));
    return;
  }
  // One readiness answer serves one show: with the cache, the next show is refused until a new
  // answer sets this to true.
  rewardedVideoPreloaded_ = false;
  // A copy with its analytics emptied, since the event was already sent above and perform() would
  // count it again.
  Call call = show;
  call.analytics.clear();
  call.analyticsFirst = false;
  if (perform(call, hook)) expectations_[kVideoEvent].show = ShowState::Requested;
}

// Refreshes the cached readiness that is_rewarded_video_ready() reads for cache rows. Until the
// answer arrives the earlier value stands.
void Adapter::is_rewarded_video_ready_check_async() {
  log("is_rewarded_video_ready_check_async");
  perform(row_.is_rewarded_video_ready_async, engine::Json::object(), [this](bool answer) {
    log("is_rewarded_video_ready_check_native: " + yesNo(answer));
    rewardedVideoPreloaded_ = answer;
  });
}

void Adapter::load_banner(const engine::Json& hook) {
  log("load_banner");
  // A banner's missing id is reported under the action "show", where the other loads use
  // "preload".
  if (answeredWithoutId(row_.load_banner, hook, kBannerEvent, "show")) return;
  if (perform(row_.load_banner, hook)) expectations_[kBannerEvent].loadPending = true;
}

void Adapter::show_banner(const engine::Json& hook) {
  log("show_banner");
  perform(row_.show_banner, hook);
}

void Adapter::hide_banner(const engine::Json& hook) {
  log("hide_banner");
  perform(row_.hide_banner, hook);
}

void Adapter::destroy_banner(const engine::Json& hook) {
  log("destroy_banner");
  perform(row_.destroy_banner, hook);
}

void Adapter::onSystemEvent(const engine::Json& event) {
  const std::string type = textField(event, "type");
  log(type);
  systemEvent(type);
}

void Adapter::systemEvent(const std::string& /*type*/) {}

// A show that first asks whether something is loaded; without a question it goes on at once.
void Adapter::showAfterCheck(const Show& show, const engine::Json& hook, const std::string& kind) {
  if (!needsMet(show.show.needs, hook)) return;
  if (show.show.analyticsFirst || reaches(show.show)) analytics(show.show.analytics);
  Call showCall = show.show;
  showCall.analytics.clear();
  showCall.analyticsFirst = false;
  // Everything is captured by value because the check may answer after this function has returned,
  // when the references to `show`, `hook` and `kind` may no longer hold. The show is marked as
  // requested only if the answer was yes and perform() succeeded.
  auto go = [this, showCall, hook, kind, show](bool loaded) {
    if (!show.answerLog.empty()) log(show.answerLog + yesNo(loaded));
    if (!loaded) {
      if (!show.notReadyLog.empty()) log(show.notReadyLog + (show.notReadyValue ? textOf(*show.notReadyValue, hook) : ""));
      return;
    }
    if (perform(showCall, hook)) expectations_[kind].show = ShowState::Requested;
  };
  // A check may be named as a bridge operation or as a command word; only when both are empty is
  // there no question to ask.
  if (show.check.operation.empty() && show.check.command.word.empty()) {
    go(true);
    return;
  }
  perform(show.check, hook, go);
}

}  // namespace lib_ads
