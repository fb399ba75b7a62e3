// The SDL2_mixer audio back end.
//
// Our channels are numbered 1..kChannelCount, SDL_mixer's 0..kChannelCount-1, so channel c is
// mixer channel c-1 everywhere below. ".caf" files, which SDL_mixer cannot read, are decoded
// with libsndfile, converted to the device format and handed to the mixer as raw chunks whose
// sample memory we own.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"
#include "engine/audio_internal.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/platform/platform.h"

namespace engine {
namespace {

using audio_internal::clampReserved;
using audio_internal::clampVolume;
using audio_internal::forChannels;
using audio_internal::isChannel;

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkBytes = 1024;
constexpr sf_count_t kDecodeBlockFrames = 4096;

#if SDL_VERSIONNUM(SDL_MIXER_MAJOR_VERSION, SDL_MIXER_MINOR_VERSION, SDL_MIXER_PATCHLEVEL) >= \
    SDL_VERSIONNUM(2, 6, 0)
constexpr bool kHasMasterVolume = true;
#else
constexpr bool kHasMasterVolume = false;
#endif

// SDL_mixer's state is process-wide; a second back end over it would halt and close the first
// one's channels, so only one may be open at a time.
std::atomic<bool> mixerInUse{false};

int mixChannel(int channel) { return channel - 1; }
int mixVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

struct ChunkDeleter {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

// A loaded sound. For decoded files the chunk points into `samples`; the chunk is declared
// after it so that it is freed (which halts its channels) before the memory goes.
struct MixerSound {
  std::vector<Uint8> samples;
  std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
  double durationMs = 0;
};

struct DeviceFormat {
  int frequency = kFrequency;
  Uint16 format = MIX_DEFAULT_FORMAT;
  int channels = kOutputChannels;

  int bytesPerFrame() const { return SDL_AUDIO_BITSIZE(format) / 8 * channels; }
};

bool isCafFile(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".caf";
}

// All frames of the file as interleaved signed 16-bit samples. Read block by block, so that a
// header claiming a huge length cannot make us allocate memory the file does not fill.
std::vector<Sint16> readSamples(SNDFILE* file, int channels) {
  std::vector<Sint16> samples;
  std::vector<Sint16> block(static_cast<size_t>(kDecodeBlockFrames) * channels);
  sf_count_t read = 0;
  while ((read = sf_readf_short(file, block.data(), kDecodeBlockFrames)) > 0) {
    samples.insert(samples.end(), block.begin(), block.begin() + read * channels);
  }
  return samples;
}

class MixerAudio final : public Audio {
 public:
  explicit MixerAudio(DeviceFormat device) : device_(device) {
    Mix_AllocateChannels(kChannelCount);
    for (int channel = 1; channel <= kChannelCount; ++channel) applyVolume(channel);
    if constexpr (kHasMasterVolume) Mix_MasterVolume(MIX_MAX_VOLUME);
  }

  ~MixerAudio() override {
    Mix_HaltChannel(-1);
    sounds_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerInUse = false;
  }

  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  SoundId load(const std::filesystem::path& file) override {
    std::string error;
    auto sound = isCafFile(file) ? decodeCaf(file, error) : loadWithMixer(file, error);
    if (!sound) {
      warnOnce(file.string(), audio_internal::loadFailure(file, error));
      return 0;
    }
    sound->durationMs = 1000.0 * sound->chunk->alen / device_.bytesPerFrame() / device_.frequency;
    SoundId id = nextId_++;
    sounds_.emplace(id, std::move(*sound));
    return id;
  }

  void free(SoundId sound) override {
    auto found = sounds_.find(sound);
    if (found == sounds_.end()) return;
    sounds_.erase(found);  // freeing the chunk halts every channel playing it
    for (auto& on : soundOn_) {
      if (on == sound) on = 0;
    }
  }

  double durationMs(SoundId sound) const override {
    auto found = sounds_.find(sound);
    return found == sounds_.end() ? 0.0 : found->second.durationMs;
  }

  int play(SoundId sound, int channel, int loops) override {
    auto found = sounds_.find(sound);
    if (found == sounds_.end()) return 0;
    if (channel == 0) channel = findFreeChannel();
    if (!isChannel(channel)) return 0;
    // Halting first ends any fade, whose end would otherwise leave the faded level behind.
    Mix_HaltChannel(mixChannel(channel));
    applyVolume(channel);
    if (Mix_PlayChannel(mixChannel(channel), found->second.chunk.get(), std::max(loops, -1)) < 0) {
      warn(std::string("cannot play sound: ") + Mix_GetError());
      return 0;
    }
    soundOn_[channel - 1] = sound;
    if (suspension_.on) {  // heard once the app comes back
      Mix_Pause(mixChannel(channel));
      suspension_.pausedByApp(channel) = false;
    }
    return channel;
  }

  void stop(int channel) override {
    forChannels(channel, [this](int each) {
      Mix_HaltChannel(mixChannel(each));
      soundOn_[each - 1] = 0;
    });
  }

  void fadeOut(int channel, int ms) override {
    if (ms <= 0) return stop(channel);
    forChannels(channel, [this, ms](int each) {
      if (!isPlaying(each)) return;
      // The mixer does not fade a channel at volume 0; it still has to stop when the fade would.
      if (Mix_Volume(mixChannel(each), -1) == 0) {
        Mix_ExpireChannel(mixChannel(each), ms);
      } else {
        Mix_FadeOutChannel(mixChannel(each), ms);
      }
    });
  }

  void pause(int channel) override {
    if (!isChannel(channel)) return;
    if (suspension_.on) {
      suspension_.pausedByApp(channel) = isPlaying(channel);
    } else {
      Mix_Pause(mixChannel(channel));
    }
  }

  void resume(int channel) override {
    if (!isChannel(channel)) return;
    if (suspension_.on) {
      suspension_.pausedByApp(channel) = false;
    } else {
      Mix_Resume(mixChannel(channel));
    }
  }

  void setSuspended(bool suspended) override {
    if (suspended == suspension_.on) return;
    if (suspended) {
      for (int channel = 1; channel <= kChannelCount; ++channel) {
        suspension_.pausedByApp(channel) = isPaused(channel);
      }
      Mix_Pause(-1);
      suspension_.on = true;
      return;
    }
    suspension_.on = false;
    for (int channel = 1; channel <= kChannelCount; ++channel) {
      if (isPlaying(channel) && !suspension_.pausedByApp(channel)) Mix_Resume(mixChannel(channel));
    }
  }

  bool suspended() const override { return suspension_.on; }

  bool isPlaying(int channel) const override {
    return isChannel(channel) && Mix_Playing(mixChannel(channel)) != 0;
  }

  bool isPaused(int channel) const override {
    if (!isPlaying(channel)) return false;
    return suspension_.on ? suspension_.pausedByApp(channel) : Mix_Paused(mixChannel(channel)) != 0;
  }

  SoundId soundOn(int channel) const override {
    return isPlaying(channel) ? soundOn_[channel - 1] : 0;
  }

  void setVolume(int channel, float volume) override {
    if (!isChannel(channel)) return;
    volumes_[channel - 1] = clampVolume(volume);
    applyVolume(channel);
  }

  float volume(int channel) const override {
    return isChannel(channel) ? volumes_[channel - 1] : 0.0f;
  }

  void setMasterVolume(float volume) override {
    master_ = clampVolume(volume);
    if constexpr (kHasMasterVolume) {
      Mix_MasterVolume(mixVolume(master_));
    } else {
      for (int channel = 1; channel <= kChannelCount; ++channel) applyVolume(channel);
    }
  }

  float masterVolume() const override { return master_; }

  // The mixer's own reservation covers its channels 0..count-1, which are our 1..count; it
  // only matters to the mixer's choice of a free channel, and we always name the channel.
  void reserveChannels(int count) override {
    reserved_ = clampReserved(count);
    Mix_ReserveChannels(reserved_);
  }

  int reservedChannels() const override { return reserved_; }

  int findFreeChannel() const override {
    return audio_internal::lowestIdleChannel(reserved_,
                                             [this](int channel) { return isPlaying(channel); });
  }

  // The mixer ends sounds and fades on its own thread.
  void update() override {}

 private:
  void applyVolume(int channel) {
    float level = volumes_[channel - 1];
    if constexpr (!kHasMasterVolume) level *= master_;
    Mix_Volume(mixChannel(channel), mixVolume(level));
  }

  std::optional<MixerSound> loadWithMixer(const std::filesystem::path& file, std::string& error) {
    MixerSound sound;
    sound.chunk.reset(Mix_LoadWAV(file.c_str()));
    if (!sound.chunk) {
      error = Mix_GetError();
      return std::nullopt;
    }
    return sound;
  }

  std::optional<MixerSound> decodeCaf(const std::filesystem::path& file, std::string& error) {
    auto source = audio_internal::openSoundFile(file);
    if (!source.handle) {
      error = source.error;
      return std::nullopt;
    }
    std::vector<Sint16> pcm = readSamples(source.handle.get(), source.info.channels);
    MixerSound sound;
    if (!convertToDevice(pcm, source.info, sound.samples, error)) return std::nullopt;
    sound.chunk.reset(Mix_QuickLoad_RAW(sound.samples.data(),
                                        static_cast<Uint32>(sound.samples.size())));
    if (!sound.chunk) {
      error = Mix_GetError();
      return std::nullopt;
    }
    return sound;
  }

  // Converts 16-bit samples at the file's rate and channel count to the opened device format.
  bool convertToDevice(const std::vector<Sint16>& pcm, const SF_INFO& info,
                       std::vector<Uint8>& out, std::string& error) const {
    SDL_AudioCVT cvt;
    if (info.channels > 255 ||
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(info.channels), info.samplerate,
                          device_.format, static_cast<Uint8>(device_.channels),
                          device_.frequency) < 0) {
      error = std::string("unsupported sample layout: ") + SDL_GetError();
      return false;
    }
    size_t bytes = pcm.size() * sizeof(Sint16);
    if (bytes > static_cast<size_t>(std::numeric_limits<int>::max() / std::max(cvt.len_mult, 1))) {
      error = "sound too long";
      return false;
    }
    cvt.len = static_cast<int>(bytes);
    out.assign(bytes * cvt.len_mult, 0);
    SDL_memcpy(out.data(), pcm.data(), bytes);
    cvt.buf = out.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
      error = std::string("conversion failed: ") + SDL_GetError();
      return false;
    }
    out.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes);
    return true;
  }

  DeviceFormat device_;
  std::unordered_map<SoundId, MixerSound> sounds_;
  SoundId nextId_ = 1;
  std::array<SoundId, kChannelCount> soundOn_{};
  std::array<float, kChannelCount> volumes_ = filledVolumes();
  float master_ = 1.0f;
  int reserved_ = 0;
  audio_internal::Suspension suspension_;

  static std::array<float, kChannelCount> filledVolumes() {
    std::array<float, kChannelCount> volumes;
    volumes.fill(1.0f);
    return volumes;
  }
};

// Opens the device; false (with the subsystem shut again) when there is none.
std::optional<DeviceFormat> openDevice(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return std::nullopt;
  }
  Mix_Init(MIX_INIT_OGG);  // a missing decoder shows up later as a failed load
  DeviceFormat device;
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkBytes) != 0) {
    error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::nullopt;
  }
  // The device may have granted another rate or layout; decoded sounds must match it.
  Mix_QuerySpec(&device.frequency, &device.format, &device.channels);
  // The mixer marks a paused channel with the tick count, so a pause at tick 0 would not
  // register; start SDL's tick counter and let it move past 0 before anything can pause.
  if (SDL_GetTicks64() == 0) SDL_Delay(1);
  return device;
}

}  // namespace

bool soundCanBeHeard() { return platform::soundCanBeHeard(); }

std::unique_ptr<Audio> makeMixerAudio(const Clock& clock) {
  if (mixerInUse.exchange(true)) {
    warn("audio: a mixer is already open; this one is silent");
    return makeSilentAudio(clock);
  }
  std::string error;
  auto device = openDevice(error);
  if (!device) {
    mixerInUse = false;
    warn("audio: no audio device (" + error + "); sounds are silent");
    return makeSilentAudio(clock);
  }
  return std::make_unique<MixerAudio>(*device);
}

}  // namespace engine
