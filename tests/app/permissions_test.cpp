// The storage-permission check: which devices are asked, what the answer leads to, and the
// scripted answer that stands in for the device's dialog.
#include "app/lib_permissions.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/context.h"
#include "support/headless_engine.h"

namespace {

using app::LibPermissions;
using test_support::DeviceProfile;
using test_support::HeadlessEngine;

// The closing newline makes a match reach the end of the line, so a longer permission name would
// not be counted.
constexpr const char* kAskedLine = "PLATFORM: permission android.permission.WRITE_EXTERNAL_STORAGE asked\n";

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t count(const std::string& text, const std::string& part) {
  size_t found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

// A device with the permission check, counting the storage events that arrive.
class PermissionRun {
 public:
  // The listener captures this, so a run must stay at the address where it was constructed. An
  // event without a status is still recorded, as an empty string.
  explicit PermissionRun(const DeviceProfile& device, std::vector<std::string> settings = {}, bool debug = false)
      : engine(device), context(*engine, {"play", debug, std::move(settings)}, log) {
    engine->events().addListener(LibPermissions::kStorageEvent, [this](const engine::Json& payload) {
      statuses.push_back(payload.value("status", ""));
    });
  }

  // Counts the requests the engine's own platform printed. FixedPlatform prints no such line, so
  // tests using it look at its requests instead.
  size_t asked() const { return count(engine.platformLines(), kAskedLine); }

  // Declaration order matters here: members are constructed from top to bottom, and context takes
  // both the engine and the log.
  std::ostringstream log;
  HeadlessEngine engine;
  app::Context context;
  std::vector<std::string> statuses;
};

DeviceProfile android(int apiLevel) { return {640, 960, "android", apiLevel, "Test Phone", {}}; }

// writableAtOnce is the expected result of check_storage, and it also decides whether a request is
// expected: true means none, false means exactly one.
struct DeviceCase {
  const char* name;
  DeviceProfile device;
  bool simulatorFlag;
  bool writableAtOnce;
};

class StorageCheckByDevice : public testing::TestWithParam<DeviceCase> {};

TEST_P(StorageCheckByDevice, AsksOnlyOnAndroidSixAndLater) {
  const DeviceCase& c = GetParam();
  PermissionRun run(c.device);
  // Set before the check is constructed, so the flag is in place whether it is read then or later.
  if (c.simulatorFlag) run.engine->native().device().simulator = true;
  LibPermissions permissions(run.context);
  EXPECT_EQ(permissions.check_storage(), c.writableAtOnce);
  EXPECT_EQ(run.asked(), c.writableAtOnce ? 0u : 1u);
}

// Android 22 and 23 sit on either side of the limit, as permissions are asked for at run time from
// API level 23. Android 30 would be asked too, were it not for the simulator flag.
INSTANTIATE_TEST_SUITE_P(
    Devices, StorageCheckByDevice,
    testing::Values(DeviceCase{"Desktop", {}, false, true},
                    DeviceCase{"Ios", {640, 960, "ios", 0, "Test Phone", {}}, false, true},
                    DeviceCase{"Simulator", {640, 960, "simulator", 0, "Test Phone", {}}, false, true},
                    DeviceCase{"AndroidInTheSimulator", android(30), true, true},
                    DeviceCase{"Android22", android(22), false, true},
                    DeviceCase{"Android23", android(23), false, false},
                    DeviceCase{"Android33", android(33), false, false}),
    [](const testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

TEST(StorageCheck, AGrantedRequestArrivesAsTheEventOnALaterFrame) {
  PermissionRun run(android(23));
  LibPermissions permissions(run.context);
  EXPECT_FALSE(permissions.check_storage());
  EXPECT_TRUE(run.statuses.empty());  // the person has not answered yet
  // One frame is enough to deliver the answer, which never arrives inside check_storage itself
  // with this platform.
  run.engine->frame();
  EXPECT_EQ(run.statuses, std::vector<std::string>{"approved"});
  // The permission is now held: no second request, no second event.
  EXPECT_TRUE(permissions.check_storage());
  // Running on gives a stray second request or event the time to show up.
  run.engine->runFor(100);
  EXPECT_EQ(run.asked(), 1u);
  EXPECT_EQ(run.statuses.size(), 1u);
}

TEST(StorageCheck, ARefusalSendsNothingAndTheNextCheckAsksAgain) {
  // Given as the command line's --set gives it.
  PermissionRun run(android(26), {"storage_permission_answer=denied"});
  LibPermissions permissions(run.context);
  EXPECT_FALSE(permissions.check_storage());
  run.engine->runFor(100);
  EXPECT_TRUE(run.statuses.empty());
  // The refusal is not remembered: the permission is still missing, so a second request goes out
  // and is refused in turn.
  EXPECT_FALSE(permissions.check_storage());
  run.engine->runFor(100);
  EXPECT_EQ(run.asked(), 2u);
  EXPECT_TRUE(run.statuses.empty());
  // The person changes their mind on the third try.
  run.context.zobrik_settings["storage_permission_answer"] = "granted";
  // The changed setting takes effect on the same LibPermissions object, so the answer must not be
  // fixed when that object is constructed.
  EXPECT_FALSE(permissions.check_storage());
  run.engine->frame();
  EXPECT_EQ(run.statuses, std::vector<std::string>{"approved"});
}

TEST(StorageCheck, NoAnswerArrivesOnceTheCheckIsGone) {
  PermissionRun run(android(23));
  auto permissions = std::make_unique<LibPermissions>(run.context);
  EXPECT_FALSE(permissions->check_storage());
  // The request is still open at this point, since no frame has run. Its answer falls due after
  // the object is destroyed and must be dropped without reaching it or sending the event.
  permissions.reset();
  run.engine->runFor(100);
  EXPECT_TRUE(run.statuses.empty());
}

// A device whose granted list and answer the test decides.
class FixedPlatform : public app::PermissionPlatform {
 public:
  FixedPlatform(std::vector<std::string> held, std::vector<std::string> answer)
      : held_(std::move(held)), answer_(std::move(answer)) {}
  std::vector<std::string> grantedAppPermissions() const override { return held_; }
  // Answers before returning, unlike the engine's platform, so a test sees the outcome as soon as
  // check_storage returns, with no frame run. The request is stored first, so it is there even
  // while the answer is handled.
  void requestAppPermission(const app::PermissionRequest& request, Answer answer) override {
    requests.push_back(request);
    answer(answer_);
  }
  std::vector<app::PermissionRequest> requests;

 private:
  std::vector<std::string> held_;
  std::vector<std::string> answer_;
};

// The two flags are separate results: a permission already held makes check_storage return true
// but sends no event, while a granted answer sends the event although the call returned false.
struct ListCase {
  const char* name;
  std::vector<std::string> held;
  std::vector<std::string> answer;
  bool writableAtOnce;
  bool approved;
};

class StorageCheckByLists : public testing::TestWithParam<ListCase> {};

TEST_P(StorageCheckByLists, ReadsTheGrantedListAndTheAnswer) {
  const ListCase& c = GetParam();
  PermissionRun run(android(28));
  auto platform = std::make_unique<FixedPlatform>(c.held, c.answer);
  // The reference is taken before the pointer is moved away. Moving a unique_ptr leaves the object
  // where it is, so the reference holds for as long as permissions owns it.
  FixedPlatform& device = *platform;
  LibPermissions permissions(run.context, std::move(platform));
  EXPECT_EQ(permissions.check_storage(), c.writableAtOnce);
  EXPECT_EQ(device.requests.size(), c.writableAtOnce ? 0u : 1u);
  EXPECT_EQ(run.statuses.size(), c.approved ? 1u : 0u);
}

// The held list may name the permission either way, as "Storage" or by its Android name. An
// unrelated entry such as "Camera" counts in neither list.
INSTANTIATE_TEST_SUITE_P(
    Lists, StorageCheckByLists,
    testing::Values(
        ListCase{"HoldsTheAndroidName", {"Camera", "android.permission.WRITE_EXTERNAL_STORAGE"}, {}, true, false},
        ListCase{"HoldsStorage", {"Storage"}, {}, true, false},
        ListCase{"HoldsOthersOnly", {"Camera"}, {"Camera"}, false, false},
        ListCase{"AnswerGrantsStorage", {}, {"Storage"}, false, true},
        // Only "Storage" in an answer counts as the grant.
        ListCase{"AnswerHoldsOnlyTheAndroidName", {}, {"android.permission.WRITE_EXTERNAL_STORAGE"}, false, false}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(StorageCheck, AsksWithTheCriticalWriteRequest) {
  PermissionRun run(android(23));
  // Nothing held forces a request, and the empty answer grants nothing.
  auto platform = std::make_unique<FixedPlatform>(std::vector<std::string>{}, std::vector<std::string>{});
  FixedPlatform& device = *platform;
  LibPermissions permissions(run.context, std::move(platform));
  permissions.check_storage();
  // Must stop the test on failure, because front() on an empty vector is undefined.
  ASSERT_EQ(device.requests.size(), 1u);
  const app::PermissionRequest& request = device.requests.front();
  EXPECT_EQ(request.appPermission, "android.permission.WRITE_EXTERNAL_STORAGE");
  EXPECT_EQ(request.urgency, "Critical");
  EXPECT_EQ(request.rationaleTitle, "Write external storage required");
  EXPECT_EQ(request.settingsRedirectTitle, "Alert");
  EXPECT_FALSE(request.rationaleDescription.empty());
  EXPECT_FALSE(request.settingsRedirectDescription.empty());
}

TEST(StorageCheck, LogsEachStepWithDebug) {
  PermissionRun run(android(23), {}, true);
  LibPermissions permissions(run.context);
  const auto logFrom = [&run](size_t start) { return run.log.str().substr(start); };
  // Taking the length after construction leaves out whatever was logged before the check.
  size_t start = run.log.str().size();
  permissions.check_storage();
  run.engine->frame();
  const std::string prefix = "LIB_PERMISSIONS (1766498400): ";
  // The whole text is compared, so the order of the steps counts as well: check, popup, the
  // answer's list numbered from 1, then the verdict.
  EXPECT_EQ(logFrom(start), prefix + "check\n" + prefix + "NATIVE POPUP\n" + prefix +
                                "appPermissionsListener >>>> \n[grantedAppPermissions] => {\n    [1] => Storage\n}\n" +
                                prefix + "gotStoragePermission : true\n");
  // The second check finds the permission in the granted list, so neither the popup nor the
  // listener line may appear again.
  start = run.log.str().size();
  permissions.check_storage();
  EXPECT_EQ(logFrom(start), prefix + "check\n" + prefix + "grantedPermissions[1]Storage\n" + prefix + "FOUND PERMISSION\n");

  // A default device profile is not Android, so the check ends after its second line without
  // looking at any permission list.
  PermissionRun desktop({}, {}, true);
  LibPermissions onDesktop(desktop.context);
  start = desktop.log.str().size();
  onDesktop.check_storage();
  EXPECT_EQ(desktop.log.str().substr(start), prefix + "check\n" + prefix + "not running on an Android device\n");
}

}  // namespace
