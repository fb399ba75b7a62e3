// Start-up as a whole: its log lines in order, the session it keeps, the music it starts and
// the back-key routing it installs.
#include <gtest/gtest.h>

#include <sstream>

#include "app/context.h"
#include "app/startup.h"
#include "support/headless_engine.h"

namespace {

using test_support::DeviceProfile;
using test_support::HeadlessEngine;

// A scene that takes the back key itself.
class BackAwareScene : public engine::Scene {
 public:
  bool hasBackHandler() const override { return true; }
  void onBackButtonPressed() override { ++presses; }
  int presses = 0;
};

// One start of the app on a headless engine. Members are built in the order they are declared, and
// context is given the engine and the log, so both must stay above it. The lambdas hold this, so a
// run must stay at the address where it was made.
class StartUpRun {
 public:
  explicit StartUpRun(const DeviceProfile& device = {}, app::LaunchOptions launch = {"play", true, {}})
      : engine(device), context(*engine, launch, log) {
    // The scenes are registered before StartUp runs, since start-up itself moves on to the menu.
    engine->scenes().add("menu", [] { return std::make_unique<engine::Scene>(); });
    engine->scenes().add("game", [] { return std::make_unique<engine::Scene>(); });
    engine->scenes().add("puzzle", [this] {
      auto scene = std::make_unique<BackAwareScene>();
      // The pointer is taken before ownership leaves with the return. It is null until puzzle is
      // first made and may be used only while that scene lives.
      backAware = scene.get();
      return scene;
    });
    engine->onUnhandledKey = [this](const engine::KeyEvent& key) { unhandled.push_back(key.keyName + " " + key.phase); };
    app::StartUp(context).run();
    // Carries the cross-fade to its end, so that each test begins on a settled menu.
    engine->runFor(250);
  }

  // Both phases are queued first and then handled by one frame. A key that nothing takes leaves
  // two entries in unhandled, down and then up.
  void pressBack(const std::string& key = "back") {
    engine->queueKey(key, "down");
    engine->queueKey(key, "up");
    engine->frame();
  }

  std::ostringstream log;
  HeadlessEngine engine;
  app::Context context;
  BackAwareScene* backAware = nullptr;
  std::vector<std::string> unhandled;
};

TEST(StartUp, LogsItsStepsInOrder) {
  StartUpRun run({1080, 1920, "android", 28, "Pixel Test"});
  const std::string expected =
      "Xxxxxxxxxxxxx Loading Frostella 1.37 xxxxxxxxxxxxxX\n"
      "[first_run] => 1766498400\n"
      "*** scale: 3.375\n"
      "*** physicalW: 1080\n"
      "*** physicalH: 1920\n"
      "*** model: Pixel Test\n"
      "suffix: -hd\n"
      "sizeMultiply: 0.5\n";
  // Only the start of the log is fixed, and other lines may follow. The scale is 1080 / 320 =
  // 3.375, which brings -hd and 0.5 with it.
  EXPECT_EQ(run.log.str().substr(0, expected.size()), expected);
}

TEST(StartUp, PrintsNothingWithoutDebug) {
  StartUpRun run({}, {"play", false, {}});
  EXPECT_EQ(run.log.str(), "");
}

TEST(StartUp, EndsOnTheMenuAfterTheCrossFade) {
  StartUpRun run;
  EXPECT_EQ(run.engine->scenes().currentName(), "menu");
  EXPECT_FALSE(run.engine->scenes().changing());
  EXPECT_EQ(run.context.effect, "crossFade");
}

TEST(StartUp, StartsTheMusicOnTheReservedChannel) {
  StartUpRun run;
  engine::Audio& audio = run.engine->audio();
  EXPECT_TRUE(audio.isPlaying(app::SoundRegistry::kMusicChannel));
  EXPECT_FLOAT_EQ(audio.volume(app::SoundRegistry::kMusicChannel), 0.3f);
  // These two reserved channels are the reason why the button sound below lands on 3.
  EXPECT_EQ(audio.reservedChannels(), 2);
  EXPECT_EQ(run.context.sounds->soundChannels.at(1), run.context.sounds->sounds.at("bg_music"));
  // Looping forever: still playing long after the tune's length.
  run.engine->runFor(120000);
  EXPECT_TRUE(audio.isPlaying(app::SoundRegistry::kMusicChannel));
  // A short sound goes to the first free channel, never to the reserved ones.
  EXPECT_EQ(run.context.playSound("button"), 3);
}

TEST(StartUp, KeepsTheFirstRunOfTheFirstStart) {
  // Both starts share this folder, so it is made first and outlives them. The inner block ends the
  // first run before the second one opens the same documents.
  test_support::TempFolder documents;
  DeviceProfile device;
  device.documents = documents.path();
  int64_t firstRun = 0;
  {
    StartUpRun first(device);
    firstRun = first.context.session.record().at("first_run").get<int64_t>();
    EXPECT_EQ(firstRun, test_support::kTestEpochMs / 1000);
  }
  StartUpRun second(device);
  second.engine->runFor(5000);
  EXPECT_EQ(second.context.session.record().at("first_run").get<int64_t>(), firstRun);
}

TEST(BackKey, DoesNothingOnTheMenuAndTheAppStays) {
  StartUpRun run;
  run.pressBack();
  EXPECT_EQ(run.engine->scenes().currentName(), "menu");
  // An empty list means that the key was taken: on the menu it has no effect, yet it is not passed
  // on as unhandled.
  EXPECT_TRUE(run.unhandled.empty());
  EXPECT_FALSE(run.engine->quitting());
}

TEST(BackKey, LeadsHomeFromASceneWithoutItsOwnHandler) {
  StartUpRun run;
  run.engine->scenes().gotoScene("game");
  run.pressBack();
  EXPECT_EQ(run.engine->scenes().currentName(), "menu");  // at once, no fade
}

TEST(BackKey, GoesToTheScenesOwnHandler) {
  StartUpRun run;
  run.engine->scenes().gotoScene("puzzle");
  run.pressBack();
  ASSERT_NE(run.backAware, nullptr);
  EXPECT_EQ(run.backAware->presses, 1);  // the down phase only
  EXPECT_EQ(run.engine->scenes().currentName(), "puzzle");
}

TEST(BackKey, IsLeftAloneWhileAHouseAdIsOpen) {
  StartUpRun run;
  // With the flag set neither phase is taken, so both reach onUnhandledKey and the scene stays.
  // The log line can be checked because the default launch has debug on.
  run.context.KEY_EVENT_BLOCKED = true;
  run.engine->scenes().gotoScene("game");
  run.pressBack();
  EXPECT_EQ(run.engine->scenes().currentName(), "game");
  EXPECT_EQ(run.unhandled, (std::vector<std::string>{"back down", "back up"}));
  EXPECT_NE(run.log.str().find("MAIN: KEY_EVENT_BLOCKED"), std::string::npos);
}

// taken says whether the key is kept from onUnhandledKey. The run stays on the menu, where a taken
// key changes nothing, so the unhandled list is the sign to go by: on the simulator back leaves
// two entries there and q leaves none.
struct PlatformKeyCase {
  const char* platform;
  const char* key;
  bool taken;
};

class BackKeyByPlatform : public testing::TestWithParam<PlatformKeyCase> {};

TEST_P(BackKeyByPlatform, TakesOnlyThePlatformsBackKey) {
  const PlatformKeyCase& c = GetParam();
  StartUpRun run({640, 960, c.platform, 0, "Device"});
  run.pressBack(c.key);
  EXPECT_EQ(run.unhandled.empty(), c.taken);
}

INSTANTIATE_TEST_SUITE_P(Platforms, BackKeyByPlatform,
                         testing::Values(PlatformKeyCase{"android", "back", true},
                                         PlatformKeyCase{"desktop", "back", true},
                                         PlatformKeyCase{"simulator", "q", true},
                                         PlatformKeyCase{"simulator", "back", false},
                                         PlatformKeyCase{"android", "q", false},
                                         PlatformKeyCase{"ios", "back", false}),
                         [](const testing::TestParamInfo<PlatformKeyCase>& info) {
                           return std::string(info.param.platform) + "_" + info.param.key;
                         });

}  // namespace
