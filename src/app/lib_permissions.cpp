/*
 * Decides whether storage may be used now and, if not, asks the permission platform and reports a
 * grant later as an engine event. The platform is either the one handed in or a scripted one that
 * takes its answer from the settings. A request travels from check_storage() to the platform, and
 * its answer comes back through onAnswer().
 */
#include "app/lib_permissions.h"

#include <algorithm>

#include "app/context.h"
#include "app/print_r.h"
#include "app/record.h"

namespace app {

namespace {

constexpr const char* kTag = "LIB_PERMISSIONS";
constexpr const char* kUrgency = "Critical";
constexpr const char* kRationaleTitle = "Write external storage required";
constexpr const char* kRationaleDescription =
    "This app needs to access your external storage to save image! Re-request now?";
constexpr const char* kSettingsRedirectTitle = "Alert";
constexpr const char* kSettingsRedirectDescription =
    "Without the ability to access external storage, this app can't function properly. "
    "Please grant write external storage within Settings.";

bool holds(const std::vector<std::string>& permissions, const std::string& name) {
  return std::find(permissions.begin(), permissions.end(), name) != permissions.end();
}

}  // namespace

ScriptedPermissions::ScriptedPermissions(Context& context) : context_(context) {}

ScriptedPermissions::~ScriptedPermissions() {
  // The waiting timers hold `this`, so they are cancelled before the object goes.
  for (engine::TimerHandle handle : pendingAnswers_) context_.engine.timers().cancel(handle);
}

void ScriptedPermissions::requestAppPermission(const PermissionRequest& request, Answer answer) {
  context_.engine.native().platform().line("permission " + request.appPermission + " asked");
  // The answer is read when the request is made, as the person would answer the dialog now.
  const bool grant = textOr(context_.zobrik_settings, kAnswerKey, kGranted) != kDenied;
  // The answer comes from a timer and not from inside this call, so the caller gets its return
  // value first, as with a real dialog.
  const engine::TimerHandle handle = context_.engine.timers().performWithDelay(
      0, [this, grant, answer = std::move(answer)](const engine::TimerEvent& event) {
        // A timer that has fired is dropped from the list, which leaves the destructor only those
        // still waiting.
        std::erase(pendingAnswers_, event.handle);
        // Grants add up over the object's life and a name is stored once. A denial adds nothing,
        // yet the listener is still called with the names granted so far.
        if (grant && !holds(granted_, kGrantedName)) granted_.push_back(kGrantedName);
        answer(granted_);
      });
  pendingAnswers_.push_back(handle);
}

LibPermissions::LibPermissions(Context& context, std::unique_ptr<PermissionPlatform> platform)
    : context_(context),
      platform_(platform ? std::move(platform) : std::make_unique<ScriptedPermissions>(context)) {}

void LibPermissions::logLine(const std::string& message) const {
  context_.log.line(kTag, message);
}

// True means storage can be used at once. False means a request has been made: the caller has to
// wait for kStorageEvent, which is sent on a grant only, so a refusal brings no event.
bool LibPermissions::check_storage() {
  logLine("check");
  const engine::DeviceInfo& device = context_.engine.native().device();
  if (device.simulator || device.platform != "android") {
    logLine("not running on an Android device");
    return true;
  }
  // Older Android versions grant permissions at installation, so there is nothing to ask at run
  // time.
  if (device.apiLevel < kRuntimePermissionsApiLevel) return true;
  if (holdsStoragePermission()) {
    logLine("FOUND PERMISSION");
    return true;
  }
  logLine("NATIVE POPUP");
  platform_->requestAppPermission(
      {kWriteExternalStorage, kUrgency, kRationaleTitle, kRationaleDescription, kSettingsRedirectTitle,
       kSettingsRedirectDescription},
      [this](const std::vector<std::string>& granted) { onAnswer(granted); });
  return false;
}

bool LibPermissions::holdsStoragePermission() const {
  const std::vector<std::string> granted = platform_->grantedAppPermissions();
  for (size_t i = 0; i < granted.size(); ++i) {
    logLine("grantedPermissions[" + std::to_string(i + 1) + "]" + granted[i]);
  }
  // Either name is enough, the specific permission or the storage group.
  return holds(granted, kWriteExternalStorage) || holds(granted, kStorage);
}

void LibPermissions::onAnswer(const std::vector<std::string>& grantedAppPermissions) {
  logLine("appPermissionsListener >>>> ");
  print_r(context_.log, engine::Json{{"grantedAppPermissions", grantedAppPermissions}});
  const bool granted = holds(grantedAppPermissions, kStorage);
  logLine(std::string("gotStoragePermission : ") + (granted ? "true" : "false"));
  // Listeners hear of approval alone; a refusal ends with the log line above.
  if (granted) context_.engine.events().dispatch(kStorageEvent, {{"status", kApproved}});
}

}  // namespace app
