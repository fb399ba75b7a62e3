// lib_permissions: whether the app may write to storage, asking for it where the device
// needs that.
//
// Only Android 6 (API level 23) and later want the permission asked for at run time. There
// check_storage() shows the platform's request and returns false; when the answer grants the
// storage permission the app-wide event kStorageEvent arrives with `status` "approved", and a
// refusal arrives as nothing at all.
//
// The request itself belongs to the platform. A device would show its own dialog; the
// desktop and headless runs answer with ScriptedPermissions, whose answer is the settings key
// `storage_permission_answer`, so that `--set storage_permission_answer=denied` tries out a
// refusal.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/timers.h"

namespace app {

class Context;

// What the platform's permission request shows.
struct PermissionRequest {
  std::string appPermission;
  std::string urgency;
  std::string rationaleTitle;
  std::string rationaleDescription;
  std::string settingsRedirectTitle;
  std::string settingsRedirectDescription;
};

// The platform's side of permissions.
class PermissionPlatform {
 public:
  using Answer = std::function<void(const std::vector<std::string>& grantedAppPermissions)>;

  virtual ~PermissionPlatform() = default;
  // The permissions the app holds now.
  virtual std::vector<std::string> grantedAppPermissions() const = 0;
  // Shows the request; `answer` is called on a later frame with the permissions granted by
  // it. Nothing is called once the platform object is gone.
  virtual void requestAppPermission(const PermissionRequest& request, Answer answer) = 0;
};

// The desktop's and headless runs' permission platform: a request is answered on the next
// frame as `storage_permission_answer` says ("granted", the default, or "denied"). A granted
// permission is then held for the rest of the run.
class ScriptedPermissions : public PermissionPlatform {
 public:
  static constexpr const char* kAnswerKey = "storage_permission_answer";
  static constexpr const char* kGranted = "granted";
  static constexpr const char* kDenied = "denied";
  // The name the answer lists for a granted storage permission.
  static constexpr const char* kGrantedName = "Storage";

  explicit ScriptedPermissions(Context& context);
  ~ScriptedPermissions() override;
  ScriptedPermissions(const ScriptedPermissions&) = delete;
  ScriptedPermissions& operator=(const ScriptedPermissions&) = delete;

  std::vector<std::string> grantedAppPermissions() const override { return granted_; }
  // Prints "PLATFORM: permission <name> asked" in headless runs.
  void requestAppPermission(const PermissionRequest& request, Answer answer) override;

 private:
  Context& context_;
  std::vector<std::string> granted_;
  std::vector<engine::TimerHandle> pendingAnswers_;
};

class LibPermissions {
 public:
  static constexpr const char* kStorageEvent = "gotStoragePermissionEvent";
  static constexpr const char* kApproved = "approved";
  static constexpr const char* kWriteExternalStorage = "android.permission.WRITE_EXTERNAL_STORAGE";
  static constexpr const char* kStorage = "Storage";
  // The first Android API level that asks for permissions at run time (Android 6).
  static constexpr int kRuntimePermissionsApiLevel = 23;

  // With no platform given, the requests go to ScriptedPermissions.
  explicit LibPermissions(Context& context, std::unique_ptr<PermissionPlatform> platform = nullptr);

  // True when the app may write to storage now. False when a request went out instead; the
  // event kStorageEvent follows if the answer grants the permission.
  bool check_storage();

  PermissionPlatform& platform() { return *platform_; }

 private:
  bool holdsStoragePermission() const;
  void onAnswer(const std::vector<std::string>& grantedAppPermissions);
  void logLine(const std::string& message) const;

  Context& context_;
  std::unique_ptr<PermissionPlatform> platform_;
};

}  // namespace app
