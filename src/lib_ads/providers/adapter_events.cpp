// The bridge-event listener: the row's translation table, and the rules that keep a faulty
// bridge from answering the manager twice.
#include "app/print_r.h"
#include "lib_ads/providers/adapter.h"

namespace lib_ads {

namespace {

// A missing or non-string field reads as "", so an event without a status is looked up in the
// table under its type and an empty status.
std::string text(const engine::Json& event, const char* key) {
  auto found = event.find(key);
  return found != event.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

void Adapter::on_adsRequest(const engine::Json& event) {
  app::print_r(env_.context.log, event, row_.dumpTitle);
  if (!event.is_object()) return;
  const std::string type = text(event, "type");
  const std::string status = text(event, "status");
  // Only rows that ask for it compare the event's name and provider; for the others each event
  // goes straight to the table.
  if (row_.checksEventIdentity && (text(event, "name") != row_.bridgeEvent || text(event, "provider") != row_.key)) {
    log("on_adsRequest - not for this adapter: " + text(event, "name") + " " + text(event, "provider"));
    return;
  }
  const TranslationRow* row = row_.translation.find(type, status);
  if (!row) {
    log("on_adsRequest - unknown event: " + type + " " + status);
    return;
  }
  // The readiness and the analytics are updated before expected() is asked, so an event that is
  // withheld from the manager still refreshes the cache.
  if (row->cache == CacheEffect::SetReady) rewardedVideoPreloaded_ = true;
  if (row->cache == CacheEffect::ClearReady) rewardedVideoPreloaded_ = false;
  analytics(row->analytics);
  // A row without a manager event is heard only for its cache and analytics effects.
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
// beyond that would reach a manager that is no longer waiting for it.
bool Adapter::expected(const std::string& event, const std::string& action) {
  // The first event of a name creates an idle entry with no load pending, so an answer that comes
  // before any call is refused.
  Expectation& expectation = expectations_[event];
  // A banner shows by loading, so its "show" is the answer to a load and uses up the pending flag
  // just as "preload" does.
  if (action == "preload" || (event == kBannerEvent && action == "show")) {
    if (!expectation.loadPending) return false;
    expectation.loadPending = false;
    return true;
  }
  // Changes no state, so a repeated "displayed" passes until the show ends.
  if (action == "displayed") return expectation.show == ShowState::Requested;
  // After a requested show the first "playback_ended" passes and moves the state to Ended, and a
  // second is refused. A "closed" then passes once and returns it to Idle. A close may also come
  // straight from Requested, without a playback end.
  if (action == "playback_ended") {
    if (expectation.show != ShowState::Requested) return false;
    expectation.show = ShowState::Ended;
    return true;
  }
  if (action == "closed") {
    if (expectation.show == ShowState::Idle) return false;
    expectation.show = ShowState::Idle;
    return true;
  }
  // Actions without a rule here are passed on unchecked.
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
