// How one call of a network row reaches the network: through its bridge, or as a command of
// the maker's native library.
#include <memory>

#include "app/record.h"
#include "lib_ads/providers/adapter.h"

namespace lib_ads {

namespace {

// A hook field counts as present when it holds something: an empty text or list is as good
// as none to a network.
bool present(const engine::Json& source, const char* field) {
  // Anything that is not an object, such as the null hook, holds no fields, so the caller need not
  // check first. A number or boolean counts as present whatever its value: {"pid": 0} passes,
  // while {"pid": ""}, {"pid": []} and {"pid": null} do not.
  if (!source.is_object()) return false;
  auto found = source.find(field);
  if (found == source.end() || found->is_null()) return false;
  if (found->is_string()) return !found->get_ref<const std::string&>().empty();
  if (found->is_array()) return !found->empty();
  return true;
}

// Turns a missing or empty field into null rather than dropping it, so that a value list built
// from it keeps its length.
engine::Json field(const engine::Json& source, const char* name) {
  return present(source, name) ? source.at(name) : engine::Json();
}

}  // namespace

// An empty list of needs is met. The ids are looked up in the hook or init parameters, while
// Need::Bridge asks about the adapter itself, so a call with that need is never made in the
// command form.
bool Adapter::needsMet(const std::vector<Need>& needs, const engine::Json& source) const {
  for (Need need : needs) {
    switch (need) {
      case Need::Pid: if (!present(source, "pid")) return false; break;
      case Need::Sid: if (!present(source, "sid")) return false; break;
      case Need::Tid: if (!present(source, "tid")) return false; break;
      case Need::Bridge: if (!bridge_) return false; break;
    }
  }
  return true;
}

// Every case pushes exactly one element, because the receiver knows the values by position only.
// With {Pid, Edge, TestMode}, a hook of {"pid": "a"} and test mode off, the result is ["a", "top",
// false]; without the pid it is [null, "top", false]. A new Value needs a case here, or the values
// after it would move up one place.
engine::Json Adapter::valuesOf(const std::vector<Value>& values, const engine::Json& source) const {
  const engine::Json& settings = env_.context.zobrik_settings;
  const bool testMode = settingTrue("ads_test_mode");
  const bool childDirected = settingTrue("child_directed");
  const bool dff = settingTrue("dff");
  const std::string orientation = app::textOr(settings, "orientation", "portrait");
  engine::Json out = engine::Json::array();
  for (Value value : values) {
    switch (value) {
      case Value::Pid: out.push_back(field(source, "pid")); break;
      case Value::Sid: out.push_back(field(source, "sid")); break;
      case Value::Tid: out.push_back(field(source, "tid")); break;
      case Value::TestMode: out.push_back(testMode); break;
      case Value::ChildDirected: out.push_back(childDirected); break;
      case Value::Dff: out.push_back(dff); break;
      case Value::Edge: out.push_back(app::textOr(source, "yAlign", "top")); break;
      case Value::Size: out.push_back(app::textOr(source, "size", "small")); break;
      case Value::Orientation: out.push_back(orientation); break;
      // An environment without the consent callback counts as no consent; the test in front also
      // keeps an empty std::function from being called, which would throw.
      case Value::GdprConsent: out.push_back(env_.gdprConsent && env_.gdprConsent()); break;
      case Value::GdprRequest: out.push_back(env_.gdprRequest && env_.gdprRequest()); break;
      case Value::GdprRequestNumber: out.push_back(env_.gdprRequest && env_.gdprRequest() ? 1 : 0); break;
      case Value::AppId: out.push_back(app::textOr(settings, row_.appIdSetting, row_.appIdDefault)); break;
      case Value::True: out.push_back(true); break;
      case Value::False: out.push_back(false); break;
      case Value::TestDevices: out.push_back(testDevices_); break;
      case Value::Debug: out.push_back(settingTrue("debug")); break;
      case Value::ModeWord: out.push_back(testMode ? "test" : "production"); break;
      case Value::ChildWord: out.push_back(childDirected ? engine::Json("child_directed") : engine::Json()); break;
      case Value::ChildWordOrNo: out.push_back(childDirected ? "child_directed" : "no"); break;
      case Value::DffWord: out.push_back(dff ? engine::Json("dff") : engine::Json()); break;
      case Value::BannerSizeWord: out.push_back(orientation == "landscape" ? "smart_l" : "smart_p"); break;
      case Value::Zero: out.push_back(0); break;
      case Value::Absent: out.push_back(nullptr); break;
      case Value::EmptyList: out.push_back(engine::Json::array()); break;
    }
  }
  return out;
}

// The weak pointer expires together with the adapter's `lifetime_`, so a late answer is dropped
// before it can touch a destroyed adapter. An empty `answer` is accepted too, which lets callers
// pass theirs on unchecked.
std::function<void(bool)> Adapter::guarded(std::function<void(bool)> answer) const {
  return [alive = std::weak_ptr<int>(lifetime_), answer = std::move(answer)](bool value) {
    if (!alive.expired() && answer) answer(value);
  };
}

// Text is returned as it is, since dump() would put quotes around it; other values take their JSON
// form, so true becomes "true" and 0 becomes "0".
std::string Adapter::textOf(Value value, const engine::Json& source) const {
  const engine::Json values = valuesOf({value}, source);
  const engine::Json& only = values.at(0);
  if (only.is_string()) return only.get<std::string>();
  return only.is_null() ? std::string() : only.dump();
}

// The result refers into `call`, so it must not be kept longer than the call. The first entry for
// the edition wins, and the general command serves editions without one.
const Command& Adapter::commandOf(const Call& call) const {
  for (const auto& [edition, special] : call.commandByEdition) {
    if (edition == edition_) return special;
  }
  return call.command;
}

bool Adapter::reaches(const Call& call) const {
  // Once a bridge is chosen it decides alone: an operation it lacks is not tried as a command
  // instead.
  if (bridge_) return !call.operation.empty() && bridge_->offers(call.operation);
  if (!commandForm() || commandOf(call).word.empty()) return false;
  const app::CommandLibrary* library = commandLibrary();
  return library && library->offers(row_.commandObject);
}

// The analytics action goes out only with a call that is really made, so a build without
// the network's plugin reports no load or show that never happened; only a row that counts
// every attempt (analyticsFirst) counts it before anything is known.
bool Adapter::perform(const Call& call, const engine::Json& source, std::function<void(bool)> answer) {
  if (call.analyticsFirst) analytics(call.analytics);
  // These refusals come before the log line and the ordinary analytics, so a call skipped here
  // leaves no trace unless its row counts every attempt.
  if (!needsMet(call.needs, source) || call.exceptEditions.contains(edition_)) return false;
  if (!call.whenSetting.empty() && !settingTrue(call.whenSetting)) return false;
  if (!call.logText.empty()) log(call.logText + (call.loggedValue ? textOf(*call.loggedValue, source) : ""));
  if (!bridge_) {
    // Checked before the analytics and performCommand(), which returns nothing and would hide from
    // the caller that no command was sent.
    if (!reaches(call)) return false;
    if (!call.analyticsFirst) analytics(call.analytics);
    performCommand(call, source, std::move(answer));
    return true;
  }
  if (call.operation.empty()) return false;
  // An operation the bridge lacks gets the row's own log text if there is one, silence if the row
  // marks it as onlyWhenOffered, and the general line otherwise.
  if (!bridge_->offers(call.operation)) {
    if (!call.notOfferedLog.empty()) log(call.notOfferedLog);
    else if (!call.onlyWhenOffered) log(call.operation + " - not offered by the bridge");
    return false;
  }
  if (!call.analyticsFirst) analytics(call.analytics);
  const engine::Json values = valuesOf(call.values, source);
  // With Reply::Events `answer` is never called, since the outcome arrives through the listener.
  // The true returned below therefore means that the call was made, not that it succeeded.
  switch (call.reply) {
    case Reply::Events:
      bridge_->call(call.operation, values);
      break;
    case Reply::AtOnce: {
      const engine::Json result = bridge_->call(call.operation, values);
      // Anything but a boolean true is reported as false, so a null or a text from the bridge
      // never counts as ready.
      if (answer) answer(result.is_boolean() && result.get<bool>());
      break;
    }
    case Reply::Later:
      // The bridge may answer after the adapter is destroyed, hence the guard.
      bridge_->ask(call.operation, values, guarded(std::move(answer)));
      break;
  }
  return true;
}

void Adapter::performCommand(const Call& call, const engine::Json& source, std::function<void(bool)> answer) {
  const Command* command = &commandOf(call);
  app::CommandLibrary* library = commandLibrary();
  if (command->word.empty() || !library || !library->offers(row_.commandObject)) return;
  // The command word goes first and the values follow in the row's order, so values ["a", true]
  // are sent as [word, "a", true].
  engine::Json values = engine::Json::array({command->word});
  for (engine::Json& value : valuesOf(command->values, source)) values.push_back(std::move(value));
  // The command has a reply mode of its own, which counts here instead of the one perform() reads
  // from the call for a bridge.
  if (command->reply == Reply::Events) {
    library->command(row_.commandObject, values, nullptr);
    return;
  }
  auto report = [this, log = command->answerLog, answer = std::move(answer)](bool loaded) {
    if (!log.empty()) this->log(log + (loaded ? "true" : "false"));
    if (answer) answer(loaded);
  };
  if (command->reply == Reply::Later) {
    // `report` uses `this` for its log line, so the guard must wrap all of it and not just the
    // caller's answer.
    library->command(row_.commandObject, values, guarded(report));
  } else {
    // The result is here before this method returns, so the adapter is still alive and `report`
    // runs without a guard.
    const engine::Json result = library->command(row_.commandObject, values, nullptr);
    report(result.is_boolean() && result.get<bool>());
  }
}

}  // namespace lib_ads
