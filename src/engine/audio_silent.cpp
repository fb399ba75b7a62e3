// The silent audio back end: no sound reaches a device, but every channel keeps the state a
// real mixer would have (what plays, for how long, paused, fading) on the run's clock, so that
// headless runs and tests see sounds start and end at the same moments as in a window.
#include <array>
#include <limits>
#include <optional>
#include <unordered_map>

#include "engine/audio.h"
#include "engine/audio_internal.h"
#include "engine/clock.h"
#include "engine/log.h"

namespace engine {
namespace {

using audio_internal::clampReserved;
using audio_internal::clampVolume;
using audio_internal::forChannels;
using audio_internal::isChannel;

constexpr double kForever = std::numeric_limits<double>::infinity();

// One channel. Times are clock milliseconds; "heard" time is how long the sound has actually
// played, which stands still while the channel is paused.
struct SilentChannel {
  SoundId sound = 0;
  double lengthMs = 0;      // every repeat together; kForever for endless loops
  double startMs = 0;       // clock time of the start, moved later by each pause
  std::optional<double> pausedAtMs;
  std::optional<double> fadeBeginHeardMs;
  double fadeMs = 0;
  float volume = 1.0f;      // survives the sound, as a mixer channel's volume does

  double heardMs(double nowMs) const { return pausedAtMs.value_or(nowMs) - startMs; }

  // 1 without a fade, falling linearly to 0 at the fade's end.
  double fadeFactor(double nowMs) const {
    if (!fadeBeginHeardMs) return 1.0;
    double progress = (heardMs(nowMs) - *fadeBeginHeardMs) / fadeMs;
    return std::clamp(1.0 - progress, 0.0, 1.0);
  }

  bool isDone(double nowMs) const {
    return heardMs(nowMs) >= lengthMs || fadeFactor(nowMs) <= 0.0;
  }

  bool isBusy(double nowMs) const { return sound != 0 && !isDone(nowMs); }

  void clear() {
    float kept = volume;
    *this = SilentChannel{};
    volume = kept;
  }
};

class SilentAudio final : public Audio {
 public:
  explicit SilentAudio(const Clock& clock) : clock_(clock) {}

  SoundId load(const std::filesystem::path& file) override {
    auto sound = audio_internal::openSoundFile(file);
    if (!sound.handle) {
      warnOnce(file.string(), audio_internal::loadFailure(file, sound.error));
      return 0;
    }
    SoundId id = nextId_++;
    durations_[id] = 1000.0 * static_cast<double>(sound.info.frames) / sound.info.samplerate;
    return id;
  }

  void free(SoundId sound) override {
    if (durations_.erase(sound) == 0) return;
    for (auto& channel : channels_) {
      if (channel.sound == sound) channel.clear();
    }
  }

  double durationMs(SoundId sound) const override {
    auto found = durations_.find(sound);
    return found == durations_.end() ? 0.0 : found->second;
  }

  int play(SoundId sound, int channel, int loops) override {
    auto found = durations_.find(sound);
    if (found == durations_.end()) return 0;
    if (channel == 0) channel = findFreeChannel();
    if (!isChannel(channel)) return 0;
    SilentChannel& state = at(channel);
    state.clear();
    state.sound = sound;
    // Any negative count repeats forever, as the mixer treats it.
    state.lengthMs = loops < 0 ? kForever : (loops + 1.0) * found->second;
    state.startMs = clock_.millis();
    if (suspension_.on) {  // heard once the app comes back
      hold(channel);
      suspension_.pausedByApp(channel) = false;
    }
    return channel;
  }

  void stop(int channel) override {
    forChannels(channel, [this](int each) { at(each).clear(); });
  }

  void fadeOut(int channel, int ms) override {
    if (ms <= 0) return stop(channel);
    double now = clock_.millis();
    forChannels(channel, [&](int each) {
      SilentChannel& state = at(each);
      // A channel already fading keeps its fade, as the mixer does.
      if (!state.isBusy(now) || state.fadeBeginHeardMs) return;
      state.fadeBeginHeardMs = state.heardMs(now);
      state.fadeMs = ms;
    });
  }

  void pause(int channel) override {
    if (!isChannel(channel)) return;
    if (suspension_.on) {
      suspension_.pausedByApp(channel) = isPlaying(channel);
      return;
    }
    hold(channel);
  }

  void resume(int channel) override {
    if (!isChannel(channel)) return;
    if (suspension_.on) {
      suspension_.pausedByApp(channel) = false;
      return;
    }
    release(channel);
  }

  void setSuspended(bool suspended) override {
    if (suspended == suspension_.on) return;
    if (suspended) {
      for (int channel = 1; channel <= kChannelCount; ++channel) {
        suspension_.pausedByApp(channel) = isPaused(channel);
        hold(channel);
      }
      suspension_.on = true;
      return;
    }
    suspension_.on = false;
    for (int channel = 1; channel <= kChannelCount; ++channel) {
      if (!suspension_.pausedByApp(channel)) release(channel);
    }
  }

  bool suspended() const override { return suspension_.on; }

  bool isPlaying(int channel) const override {
    return isChannel(channel) && at(channel).isBusy(clock_.millis());
  }

  bool isPaused(int channel) const override {
    if (!isPlaying(channel)) return false;
    return suspension_.on ? suspension_.pausedByApp(channel) : at(channel).pausedAtMs.has_value();
  }

  SoundId soundOn(int channel) const override {
    return isPlaying(channel) ? at(channel).sound : 0;
  }

  void setVolume(int channel, float volume) override {
    if (isChannel(channel)) at(channel).volume = clampVolume(volume);
  }

  float volume(int channel) const override {
    return isChannel(channel) ? at(channel).volume : 0.0f;
  }

  void setMasterVolume(float volume) override { master_ = clampVolume(volume); }
  float masterVolume() const override { return master_; }

  void reserveChannels(int count) override { reserved_ = clampReserved(count); }
  int reservedChannels() const override { return reserved_; }

  int findFreeChannel() const override {
    return audio_internal::lowestIdleChannel(reserved_,
                                             [this](int channel) { return isPlaying(channel); });
  }

  // Queries already treat finished sounds as gone; this forgets them for good.
  void update() override {
    double now = clock_.millis();
    for (auto& channel : channels_) {
      if (channel.sound != 0 && channel.isDone(now)) channel.clear();
    }
  }

 private:
  SilentChannel& at(int channel) { return channels_[channel - 1]; }
  const SilentChannel& at(int channel) const { return channels_[channel - 1]; }

  // The clock of a paused channel stands still: its end and its fade move later by the pause.
  void hold(int channel) {
    const double now = clock_.millis();
    SilentChannel& state = at(channel);
    if (state.isBusy(now) && !state.pausedAtMs) state.pausedAtMs = now;
  }
  void release(int channel) {
    SilentChannel& state = at(channel);
    if (!state.pausedAtMs) return;
    state.startMs += clock_.millis() - *state.pausedAtMs;
    state.pausedAtMs.reset();
  }

  const Clock& clock_;
  std::unordered_map<SoundId, double> durations_;
  SoundId nextId_ = 1;
  std::array<SilentChannel, kChannelCount> channels_{};
  float master_ = 1.0f;
  audio_internal::Suspension suspension_;
  int reserved_ = 0;
};

}  // namespace

std::unique_ptr<Audio> makeSilentAudio(const Clock& clock) {
  return std::make_unique<SilentAudio>(clock);
}

}  // namespace engine
