#include "app/sound_registry.h"

namespace app {

SoundRegistry::SoundRegistry(engine::Audio& audio, std::filesystem::path folder, std::string extension)
    : audio_(audio), folder_(std::move(folder)), extension_(std::move(extension)) {
  audio_.reserveChannels(kReservedChannels);
}

// The id is stored even when it is 0, so a failed load replaces an earlier good one and
// playSound() then returns 0 for that name.
bool SoundRegistry::load(const std::string& name, const std::string& base) {
  const engine::SoundId sound = audio_.load(folder_ / (base + extension_));
  sounds[name] = sound;
  return sound != 0;
}

int SoundRegistry::playSound(const std::string& name, int loops, int channel) {
  auto found = sounds.find(name);
  if (found == sounds.end() || found->second == 0) return 0;
  if (channel == 0) channel = audio_.findFreeChannel();
  if (channel == 0) return 0;
  auto volume = volumes.find(name);
  audio_.setVolume(channel, static_cast<float>(volume == volumes.end() ? 1.0 : volume->second));
  const int used = audio_.play(found->second, channel, loops);
  if (used != 0) {
    soundChannels[used] = found->second;
    pauseAsked_.erase(used);
  }
  return used;
}

// A fade of 0 or less counts as none.
void SoundRegistry::stopSound(int channel, std::optional<int> fadeMs) {
  if (fadeMs && *fadeMs > 0) {
    audio_.fadeOut(channel, *fadeMs);
  } else {
    audio_.stop(channel);
  }
}

void SoundRegistry::pauseSound(int channel) {
  for (int each = 1; each <= engine::Audio::kChannelCount; ++each) {
    if (channel != 0 && each != channel) continue;
    audio_.pause(each);
    pauseAsked_.insert(each);
  }
}

void SoundRegistry::resumeSound(int channel) {
  for (int each = 1; each <= engine::Audio::kChannelCount; ++each) {
    if (channel != 0 && each != channel) continue;
    audio_.resume(each);
    pauseAsked_.erase(each);
  }
}

void SoundRegistry::setMasterVolume(double volume) { audio_.setMasterVolume(static_cast<float>(volume)); }

}  // namespace app
