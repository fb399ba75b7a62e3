// What the two audio back ends share: channel numbering, level clamping and reading sound
// files with libsndfile. Internal to src/engine/audio_*.cpp; nothing else includes it.
#pragma once

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio.h"

namespace engine::audio_internal {

inline bool isChannel(int channel) { return channel >= 1 && channel <= Audio::kChannelCount; }

// Volumes are kept in 0..1; NaN counts as silence so that it can never reach the mixer.
inline float clampVolume(float volume) {
  if (!(volume > 0.0f)) return 0.0f;
  return std::min(volume, 1.0f);
}

inline int clampReserved(int count) { return std::clamp(count, 0, Audio::kChannelCount); }

// The lowest channel above the reserved ones that `isBusy` says is idle, or 0.
template <typename IsBusy>
int lowestIdleChannel(int reserved, IsBusy isBusy) {
  for (int channel = reserved + 1; channel <= Audio::kChannelCount; ++channel) {
    if (!isBusy(channel)) return channel;
  }
  return 0;
}

// Calls `action` for every channel when `channel` is 0, else for that channel if it exists.
template <typename Action>
void forChannels(int channel, Action action) {
  if (channel == 0) {
    for (int each = 1; each <= Audio::kChannelCount; ++each) action(each);
  } else if (isChannel(channel)) {
    action(channel);
  }
}

// While the app is suspended: which channels the app itself has paused. Every channel is held
// paused meanwhile; these are the ones that stay paused when the app comes back.
struct Suspension {
  bool on = false;
  std::array<bool, Audio::kChannelCount> appPaused{};

  bool& pausedByApp(int channel) { return appPaused[static_cast<size_t>(channel - 1)]; }
  bool pausedByApp(int channel) const { return appPaused[static_cast<size_t>(channel - 1)]; }
};

struct SoundFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFileHandle = std::unique_ptr<SNDFILE, SoundFileCloser>;

// A sound file opened for reading; `handle` is empty and `error` says why when it failed.
struct SoundFile {
  SoundFileHandle handle;
  SF_INFO info{};
  std::string error;
};

inline SoundFile openSoundFile(const std::filesystem::path& path) {
  SoundFile file;
  file.handle.reset(sf_open(path.c_str(), SFM_READ, &file.info));
  if (!file.handle) {
    file.error = sf_strerror(nullptr);
  } else if (file.info.samplerate <= 0 || file.info.channels <= 0 || file.info.frames < 0) {
    // A header that libsndfile accepts but that would give a meaningless length.
    file.handle.reset();
    file.error = "no sample rate or channels in the file header";
  }
  return file;
}

inline std::string loadFailure(const std::filesystem::path& path, const std::string& reason) {
  return "cannot load sound \"" + path.string() + "\": " + reason;
}

}  // namespace engine::audio_internal
