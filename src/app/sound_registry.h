// The sound registry: sounds by name, what plays on each channel, per-sound volumes, and the
// playSound / stopSound / pauseSound / resumeSound functions every scene uses.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/audio.h"

namespace app {

class SoundRegistry {
 public:
  // Channels 1 and 2 are kept for the music and are never handed out as free.
  static constexpr int kReservedChannels = 2;
  static constexpr int kMusicChannel = 1;

  // Sound files are `base + extension` in `folder` (the resource folder).
  SoundRegistry(engine::Audio& audio, std::filesystem::path folder, std::string extension);

  std::map<std::string, engine::SoundId> sounds;
  std::map<int, engine::SoundId> soundChannels;
  std::map<std::string, double> volumes;

  // Loads `base` + extension under `name`; false when the file could not be read.
  bool load(const std::string& name, const std::string& base);
  const std::string& extension() const { return extension_; }

  // Plays `name` `loops` more times (−1 forever) on `channel` (0: the first free one) at its
  // volume from `volumes` (1 when it has none). Returns the channel, 0 when nothing played.
  int playSound(const std::string& name, int loops = 0, int channel = 0);
  // Fades the channel out over `fadeMs` when given, else stops it at once.
  void stopSound(int channel, std::optional<int> fadeMs = std::nullopt);
  // Channel 0 pauses or resumes every channel.
  void pauseSound(int channel);
  void resumeSound(int channel);
  // Whether the last pause or resume asked for `channel` (itself, or every channel) was a
  // pause, and no sound started on it since: a sound started there later (the music, once its
  // file is in) is paused at once too.
  bool pauseAsked(int channel) const { return pauseAsked_.contains(channel); }
  // The volume every channel's own volume is scaled by.
  void setMasterVolume(double volume);

  engine::Audio& audio() { return audio_; }

 private:
  engine::Audio& audio_;
  std::filesystem::path folder_;
  std::string extension_;
  std::set<int> pauseAsked_;
};

}  // namespace app
