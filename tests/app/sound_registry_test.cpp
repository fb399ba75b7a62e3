// The sound registry's memory of asked pauses, which the music started late keeps to: a pause
// asked for a channel (or for all) holds until a resume of it (or of all) or a sound started
// there.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "app/context.h"
#include "app/music_start.h"
#include "app/sound_registry.h"
#include "app/startup.h"
#include "support/headless_engine.h"

namespace {

using app::SoundRegistry;
constexpr int kMusic = SoundRegistry::kMusicChannel;

// An engine with the app's startup already run, so that a test finds context.sounds ready to use.
struct Started {
  Started() : context(*engine, app::LaunchOptions{"play", false, {}}, log) {
    engine->scenes().add("menu", [] { return std::make_unique<engine::Scene>(); });
    app::StartUp(context).run();
  }
  // The order of the members matters: context is built from engine and log, so both must be
  // declared before it, and it is destroyed before them.
  std::ostringstream log;
  test_support::HeadlessEngine engine;
  app::Context context;
};

TEST(SoundRegistry, RemembersThePausesAsked) {
  struct Case {
    const char* what;
    std::function<void(SoundRegistry&)> act;
    bool musicPaused;
    bool thirdPaused;
  };
  // Channel 0 means every channel. Channel 3 is not named by any action, so its column changes
  // only through a pause or resume of all; the sixth case shows that resuming one channel leaves
  // the others paused.
  const Case cases[] = {
      {"nothing asked", [](SoundRegistry&) {}, false, false},
      {"the music paused", [](SoundRegistry& s) { s.pauseSound(kMusic); }, true, false},
      {"the music paused, then resumed", [](SoundRegistry& s) { s.pauseSound(kMusic); s.resumeSound(kMusic); }, false, false},
      {"every channel paused", [](SoundRegistry& s) { s.pauseSound(0); }, true, true},
      {"every channel paused, then resumed", [](SoundRegistry& s) { s.pauseSound(0); s.resumeSound(0); }, false, false},
      {"every channel paused, the music resumed", [](SoundRegistry& s) { s.pauseSound(0); s.resumeSound(kMusic); }, false, true},
      {"the music paused, then a sound started on it",
       [](SoundRegistry& s) { s.pauseSound(kMusic); s.playSound("button", 0, kMusic); }, false, false},
  };
  for (const Case& c : cases) {
    // A new registry for each case, so that no pause carries over from the one before.
    Started run;
    SoundRegistry& sounds = *run.context.sounds;
    c.act(sounds);
    EXPECT_EQ(sounds.pauseAsked(kMusic), c.musicPaused) << c.what;
    EXPECT_EQ(sounds.pauseAsked(3), c.thirdPaused) << c.what;
  }
}

TEST(MusicStart, AMusicStartedAfterAPauseOfItsChannelStaysPaused) {
  Started run;
  engine::Audio& audio = run.engine->audio();
  run.context.sounds->pauseSound(kMusic);
  // Leaves nothing on the channel for the pause to rest on, so startMusic has to learn of it from
  // the registry.
  audio.stop(kMusic);
  app::startMusic(run.context, 0.3f);
  // The music is put on its channel at the asked volume even though it is paused, which is why the
  // resume below is enough to make it play.
  EXPECT_EQ(audio.soundOn(kMusic), run.context.sounds->sounds.at("bg_music"));
  EXPECT_TRUE(audio.isPaused(kMusic));
  EXPECT_FLOAT_EQ(audio.volume(kMusic), 0.3f);
  // The switch turned on again: it plays.
  run.context.sounds->resumeSound(kMusic);
  EXPECT_FALSE(audio.isPaused(kMusic));
  EXPECT_TRUE(audio.isPlaying(kMusic));
}

}  // namespace
