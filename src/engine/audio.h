// Audio channels: sounds loaded from files and played on numbered channels.
//
// Channels are numbered from 1 to kChannelCount. Reserved channels (1..reserved) are never
// handed out as free; they are played only when asked for by number. Two back ends share this
// interface: SDL2_mixer for a real run, and a silent one for headless runs and tests that keeps
// the same state (what plays where, at what volume, paused or fading) on the run's clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace engine {

class Clock;

// A loaded sound; 0 is the empty sound (a file that could not be loaded), which plays nothing.
using SoundId = uint32_t;

class Audio {
 public:
  static constexpr int kChannelCount = 32;

  virtual ~Audio() = default;

  // ".ogg" (and whatever SDL2_mixer reads) through the mixer; ".caf" holding PCM through
  // libsndfile. A missing or unreadable file is logged once by name and gives 0.
  virtual SoundId load(const std::filesystem::path& file) = 0;
  virtual void free(SoundId sound) = 0;
  // Length of a loaded sound in milliseconds (0 for the empty sound).
  virtual double durationMs(SoundId sound) const = 0;

  // Plays `sound` on `channel` (0 = the first free channel), `loops` extra times (−1 forever).
  // Returns the channel used, or 0 when no channel was free or the sound is empty.
  virtual int play(SoundId sound, int channel = 0, int loops = 0) = 0;
  virtual void stop(int channel) = 0;                 // 0 = every channel
  virtual void fadeOut(int channel, int ms) = 0;     // stops when the fade ends
  virtual void pause(int channel) = 0;
  virtual void resume(int channel) = 0;

  virtual bool isPlaying(int channel) const = 0;     // true while paused, too
  virtual bool isPaused(int channel) const = 0;
  virtual SoundId soundOn(int channel) const = 0;    // 0 when the channel is idle

  virtual void setVolume(int channel, float volume) = 0;  // 0..1, clamped
  virtual float volume(int channel) const = 0;
  virtual void setMasterVolume(float volume) = 0;
  virtual float masterVolume() const = 0;

  // The whole app suspended (minimised, sent to the background): every channel falls silent
  // and holds its place. While suspended, pause, resume and play are noted but heard only
  // after it; isPaused tells what the app itself asked for. Coming back resumes exactly the
  // channels the app had not paused. Repeating either call changes nothing.
  virtual void setSuspended(bool suspended) = 0;
  virtual bool suspended() const = 0;

  // Channels 1..count are reserved; 0 releases them all.
  virtual void reserveChannels(int count) = 0;
  virtual int reservedChannels() const = 0;
  // The lowest unreserved idle channel, or 0 when every one is busy.
  virtual int findFreeChannel() const = 0;

  // Called once a frame: ends finished sounds and fades in the silent back end.
  virtual void update() = 0;
};

// Whether what plays can be heard now: a browser plays a page's sound only once the person has
// touched, clicked or typed on it, and not while it is hidden; a device's sound plays from its
// opening. A sound that only waits to be heard can wait for it.
bool soundCanBeHeard();

// The SDL2_mixer back end; falls back to the silent one when no audio device opens.
std::unique_ptr<Audio> makeMixerAudio(const Clock& clock);
// The silent back end: sounds last as long as their files say, on `clock`.
std::unique_ptr<Audio> makeSilentAudio(const Clock& clock);

}  // namespace engine
