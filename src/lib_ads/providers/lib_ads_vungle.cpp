/*
 * Adds a delayed readiness check to the base adapter's interstitial and rewarded loads. A load
 * passes through startCheck, which may start a timer, and then goes to the base class; a matching
 * "loaded" event cancels the timer, otherwise it expires into check, which asks the bridge and
 * posts the answer to the manager. The shared state is timers_, holding at most one running timer
 * per kind, and every start and cancel outside the destructor goes through set_loaded_check_timer.
 */
#include "lib_ads/providers/lib_ads_vungle.h"

#include <memory>

namespace lib_ads {

namespace {

// For log lines only: text is returned without the quotes that dump would add, other values as
// JSON.
std::string placementText(const engine::Json& placement) {
  return placement.is_string() ? placement.get<std::string>() : placement.dump();
}

// Only null and empty text count as no placement; a number, even 0, is one.
bool hasPlacement(const engine::Json& placement) {
  return !placement.is_null() && !(placement.is_string() && placement.get<std::string>().empty());
}

}  // namespace

LibAdsVungle::LibAdsVungle(AdapterEnvironment environment) : Adapter(std::move(environment), vungleRow()) {}

LibAdsVungle::~LibAdsVungle() {
  // The timer callbacks hold a plain this, so one left running would call into a destroyed
  // adapter.
  for (const auto& [kind, timer] : timers_) env_.context.engine.timers().cancel(timer);
}

void LibAdsVungle::startCheck(const std::string& kind, const engine::Json& hook) {
  if (edition() != "itunes" || !bridge() || !hook.is_object()) return;
  const engine::Json placement = hook.value("sid", engine::Json());
  if (hasPlacement(placement)) set_loaded_check_timer(true, kind, placement);
}

void LibAdsVungle::load_interstitial(const engine::Json& hook) {
  // Started before the load goes out, so that a "loaded" reported during the call finds a timer to
  // cancel.
  startCheck("interstitial", hook);
  Adapter::load_interstitial(hook);
}

void LibAdsVungle::load_rewarded_video(const engine::Json& hook) {
  startCheck("rewardedVideo", hook);
  Adapter::load_rewarded_video(hook);
}

void LibAdsVungle::on_adsRequest(const engine::Json& event) {
  // A "loaded" settles the load before the timer would; a "noads" leaves it running, and its
  // later answer finds the manager no longer waiting.
  if (textField(event, "name") == row().bridgeEvent && textField(event, "provider") == key() &&
      textField(event, "status") == "loaded") {
    const std::string type = textField(event, "type");
    if (type == "interstitial" || type == "rewardedVideo") set_loaded_check_timer(false, type, nullptr);
  }
  Adapter::on_adsRequest(event);
}

void LibAdsVungle::set_loaded_check_timer(std::optional<bool> on, const std::string& kind, const engine::Json& placement) {
  engine::Timers& timers = env_.context.engine.timers();
  if (kind.empty()) {
    // An unset on differs from false here: without a kind, only an explicit false cancels, while
    // unset and true just log.
    if (on == false) {
      log("cancel all check timers");
      for (const auto& [name, timer] : timers_) timers.cancel(timer);
      timers_.clear();
    } else {
      log("timer name not specified");
    }
    return;
  }
  // Runs whatever on says, so a second load of the same kind restarts the wait, and a start
  // without a placement still ends the old one.
  if (auto running = timers_.find(kind); running != timers_.end()) {
    log("cancel timer " + kind);
    timers.cancel(running->second);
    timers_.erase(running);
  }
  if (on != true || !hasPlacement(placement)) return;
  log("start timer " + kind + " " + placementText(placement));
  // startCheck runs on "itunes" only and so waits 15000 ms; a direct caller on another edition
  // gets 10000 ms.
  const double delay = edition() == "itunes" ? kItunesCheckMs : kCheckMs;
  timers_[kind] = timers.performWithDelay(delay, [this, kind, placement](const engine::TimerEvent&) {
    // Removed before check runs: should the posted answer lead to a new load, the timer stored by
    // that load must not be erased here.
    timers_.erase(kind);
    check(kind, placement);
  });
}

void LibAdsVungle::check(const std::string& kind, const engine::Json& placement) {
  log("execute timer " + kind + " " + placementText(placement));
  if (!bridge()) return;
  const bool video = kind == "rewardedVideo";
  const std::string event = video ? kVideoEvent : kInterstitialEvent;
  // Stays false if no answer comes. The callback writes to this local by reference, so the
  // question must use Reply::AtOnce; a later reply would outlive the variable.
  bool loaded = false;
  perform({.operation = video ? "is_video_loaded" : "is_interstitial_loaded", .values = {Value::Sid}, .reply = Reply::AtOnce},
          {{"sid", placement}}, [&loaded](bool answer) { loaded = answer; });
  expected(event, "preload");  // the timer's answer is the load's answer
  postManagerEvent(event, "preload", loaded, nullptr);
}

void LibAdsVungle::systemEvent(const std::string& type) {
  if (type == "applicationExit") set_loaded_check_timer(false, "", nullptr);
}

PanelGroups LibAdsVungle::panelButtons() {
  PanelGroups groups = Adapter::panelButtons();
  // Asks at each press, not when the panel is built, and yields null when the bridge is missing or
  // does not offer the operation.
  auto status = [this] {
    return bridge() && bridge()->offers("get_gdpr_status") ? bridge()->call("get_gdpr_status", engine::Json::array())
                                                           : engine::Json();
  };
  // Shared because the button's action and label both outlive this call. A status of 1 stores 4
  // and any other status, null included, stores 1; the label follows this stored value.
  auto lastSet = std::make_shared<int>(0);
  groups.push_back({
      {"Logging toggle",
       [this] {
         // Flipped first so that the new state is sent: the first press turns false into true and
         // passes Value::True.
         sdkLogging_ = !sdkLogging_;
         perform({.operation = "set_logging", .values = {sdkLogging_ ? Value::True : Value::False}}, engine::Json::object());
       },
       [this] { return std::string(sdkLogging_ ? "Turn SDK logging OFF" : "Turn SDK logging ON"); }},
      {"Get GDPR Status", [this, status] { log("gdpr status: " + status().dump()); }},
      {"GDPR Status Toggle",
       [this, status, lastSet] {
         *lastSet = status() == 1 ? 4 : 1;
         if (bridge() && bridge()->offers("set_gdpr_status")) {
           bridge()->call("set_gdpr_status", engine::Json::array({*lastSet}));
         }
       },
       [lastSet] { return std::string(*lastSet == 1 ? "Set GDPR Consent to 0" : "Set GDPR Consent to 1"); }},
  });
  return groups;
}

std::unique_ptr<Adapter> makeLibAdsVungle(AdapterEnvironment environment) {
  return std::make_unique<LibAdsVungle>(std::move(environment));
}

}  // namespace lib_ads
