// The bridge-event listener: the row's translation table, and the rules that keep a faulty
// bridge from answering the manager twice.
#include "app/print_r.h"
#include "lib_ads/providers/adapter.h"

namespace lib_ads {

std::string Adapter::textField(const engine::Json& event, const char* key) {
  if (!event.is_object()) return {};
  auto found = event.find(key);
  return found != event.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void Adapter::on_adsRequest(const engine::Json& event) {
  app::print_r(env_.context.log, event, row_.dumpTitle);
  if (!event.is_object()) return;
  const std::string type = textField(event, "type");
  const std::string status = textField(event, "status");
  if (row_.checksEventIdentity && (textField(event, "name") != row_.bridgeEvent || textField(event, "provider") != row_.key)) {
    log("on_adsRequest - not for this adapter: " + textField(event, "name") + " " + textField(event, "provider"));
    return;
  }
  const TranslationRow* row = row_.translation.find(type, status);
  if (!row) {
    log("on_adsRequest - unknown event: " + type + " " + status);
    return;
  }
  if (row->cache == CacheEffect::SetReady) rewardedVideoPreloaded_ = true;
  if (row->cache == CacheEffect::ClearReady) rewardedVideoPreloaded_ = false;
  analytics(row->analytics);
  if (row->event.empty()) return;
  if (!expected(row->event, row->action)) {
    log("on_adsRequest - " + type + " " + status + " answers no call, not passed on");
    return;
  }
  engine::Json extra = engine::Json::object();
  if (row->copiesInfo && event.contains("info")) extra["info"] = event["info"];
  if (row->copiesData && event.contains("data")) extra["data"] = event["data"];
  postManagerEvent(row->event, row->action, row->success, event, extra);
}

// One answer per load, and an end only for a show that was asked for: what a bridge says
// beyond that would reach a manager that is no longer waiting for it. A rewarded video may
// end with its playback and its close in either order, so a playback that ends after the
// close is still passed on, once. Panels are never asked of an adapter: the manager applies
// a panel answer to whatever panel it serves, so every one goes through.
bool Adapter::expected(const std::string& event, const std::string& action) {
  if (event == kPanelEvent) return true;
  Expectation& expectation = expectations_[event];
  if (action == "preload" || (event == kBannerEvent && action == "show")) {
    if (!expectation.loadPending) return false;
    expectation.loadPending = false;
    return true;
  }
  if (action == "displayed") return expectation.show == ShowState::Requested;
  if (action == "playback_ended") {
    if (expectation.show == ShowState::Requested) {
      expectation.show = ShowState::Ended;
      return true;
    }
    if (expectation.show == ShowState::ClosedUnended) {
      expectation.show = ShowState::Idle;
      return true;
    }
    return false;
  }
  if (action == "closed") {
    if (expectation.show == ShowState::Idle || expectation.show == ShowState::ClosedUnended) return false;
    const bool unended = event == kVideoEvent && expectation.show == ShowState::Requested;
    expectation.show = unended ? ShowState::ClosedUnended : ShowState::Idle;
    return true;
  }
  return true;
}

// The extra fields are written after the fixed ones and would replace a field of the same name, so
// their keys must differ from name, provider, action and success. An empty `success` leaves the
// field out instead of sending false, and `_event` is missing when the adapter made the event up.
void Adapter::postManagerEvent(const std::string& name, const std::string& action, std::optional<bool> success,
                               const engine::Json& cause, const engine::Json& extra) {
  engine::Json payload = {{"name", name}, {"provider", row_.key}, {"action", action}};
  if (success) payload["success"] = *success;
  for (const auto& [key, value] : extra.items()) payload[key] = value;
  if (!cause.is_null()) payload["_event"] = cause;
  env_.context.engine.events().dispatch(name, payload);
}

}  // namespace lib_ads
