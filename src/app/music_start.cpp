/*
 * Starts the background music at once when it can be loaded and heard, and otherwise polls with a
 * repeating timer until it can. Both paths end in loadAndPlay, which loads the sound only if the
 * registry lacks it.
 */
#include "app/music_start.h"

#include "app/sound_registry.h"

namespace app {

namespace {

constexpr const char* kMusicName = "bg_music";
constexpr const char* kMusicFile = "bg_music";

void loadAndPlay(Context& context, float volume) {
  SoundRegistry& sounds = *context.sounds;
  if (!sounds.sounds.contains(kMusicName)) sounds.load(kMusicName, kMusicFile);
  const int music = SoundRegistry::kMusicChannel;
  // Read before playback begins and applied after it, so that an earlier pause request still
  // holds.
  const bool paused = sounds.pauseAsked(music);
  const int channel = sounds.playSound(kMusicName, -1, music);
  if (channel != 0) sounds.soundChannels[music] = sounds.sounds[kMusicName];
  context.engine.audio().setVolume(music, volume);
  if (paused && channel != 0) sounds.pauseSound(music);
}

}  // namespace

bool musicFileIn(Context& context) {
  const engine::Files& files = context.engine.files();
  return files.exists(kMusicFile + context.sounds->extension(), engine::Folder::Resources) || files.resourcesArrived();
}

bool musicCanStart(Context& context) { return musicFileIn(context) && engine::soundCanBeHeard(); }

void startMusic(Context& context, float volume) {
  if (musicCanStart(context)) return loadAndPlay(context, volume);
  engine::Timers& timers = context.engine.timers();
  // `context` is captured by reference and must outlive the timer; the volume is the one given at
  // the call.
  timers.performWithDelay(kMusicWaitMs, [&context, &timers, volume](const engine::TimerEvent& event) {
    if (!musicCanStart(context)) return;
    // Without this the endless timer would start the music again on every tick.
    timers.cancel(event.handle);
    loadAndPlay(context, volume);
  }, engine::Timers::kForever);
}

}  // namespace app
