// Audio back ends. The contract tests run against both the silent and the SDL2_mixer back end
// (on SDL's dummy driver) so that they are held to the same observable state; they only play
// endless loops, because the mixer's sounds run out in real time. Timing is tested on the
// silent back end with a virtual clock. Sound files are written here with libsndfile.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio.h"
#include "engine/clock.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The container and the sample encoding are ORed into one value because SF_INFO takes both in its
// single format field.
constexpr int kCafFormat = SF_FORMAT_CAF | SF_FORMAT_PCM_16;

// A folder of its own under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // The process id keeps test programs running at the same time apart, and the counter keeps
    // fixtures within one process apart, so no two of them write into the same folder.
    static int made = 0;
    path_ = fs::temp_directory_path() /
            ("frostella_audio_" + std::to_string(::getpid()) + "_" + std::to_string(made++));
    fs::create_directories(path_);
  }
  ~TempDir() {
    // With an error_code, remove_all reports a failed deletion instead of throwing; an exception
    // leaving a destructor would end the whole test program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // A copy would own the same folder, and whichever object died first would delete it under the
  // other.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Writes a mono 440 Hz tone; an empty path when libsndfile cannot write `format`.
fs::path writeTone(const fs::path& file, int format, int rate, sf_count_t frames) {
  SF_INFO info{};
  info.format = format;
  info.samplerate = rate;
  info.channels = 1;
  SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!out) return {};
  std::vector<short> samples(static_cast<size_t>(frames));
  for (sf_count_t i = 0; i < frames; ++i) {
    // The sine is scaled to 8000, well within a short's 32767, so the cast cannot overflow.
    // Dividing i by the rate gives the time in seconds.
    samples[static_cast<size_t>(i)] =
        static_cast<short>(8000 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / rate));
  }
  sf_writef_short(out, samples.data(), frames);
  // Closing finishes the header and writes out what is still buffered, so it must happen before a
  // back end loads the file.
  sf_close(out);
  return file;
}

// Converts a length into frames at 8 kHz: 100 ms gives 100 * 8000 / 1000 = 800 frames. Each whole
// millisecond is exactly 8 frames, so such lengths lose nothing to rounding.
fs::path writeCaf(const TempDir& dir, const std::string& name, double ms) {
  constexpr int kRate = 8000;
  return writeTone(dir.path() / name, kCafFormat, kRate,
                   static_cast<sf_count_t>(std::lround(ms * kRate / 1000)));
}

// One row of the parameterised suite: the name ends up in the test names, and make builds a fresh
// back end for each test.
struct Backend {
  std::string name;
  std::function<std::unique_ptr<Audio>(const Clock&)> make;
};

// The driver must be set before the mixer is made, since SDL reads the variable when its audio
// starts. The last argument of setenv overwrites a driver already chosen in the environment.
std::unique_ptr<Audio> makeDummyMixer(const Clock& clock) {
  // Never let a test reach a real sound card.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  return makeMixerAudio(clock);
}

const Backend kSilent{"Silent", makeSilentAudio};
const Backend kMixer{"Mixer", makeDummyMixer};

// Runs each contract test once per back end, with a new folder, clock and 100 ms tone each time.
// These tests never move the clock, so on the silent back end nothing runs out by itself.
class AudioContract : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    audio_ = GetParam().make(clock_);
    sound_ = audio_->load(writeCaf(dir_, "tone.caf", 100));
    // A fatal failure in SetUp keeps the test body from running, so the tests can take sound_ to
    // be a loaded sound.
    ASSERT_NE(sound_, 0u);
  }

  // Channel 0 asks the back end to pick a free channel, and -1 loops without end. The result is
  // the channel taken, or 0 when nothing plays.
  int playForever(int channel = 0) { return audio_->play(sound_, channel, -1); }

  TempDir dir_;
  // Members are destroyed in reverse order, so the back end goes before the clock it was made with
  // and before the folder its sounds came from.
  Clock clock_ = Clock::makeVirtual(0);
  std::unique_ptr<Audio> audio_;
  SoundId sound_ = 0;
};

TEST_P(AudioContract, ReservedChannelsAreNeverHandedOut) {
  audio_->reserveChannels(2);
  EXPECT_EQ(audio_->reservedChannels(), 2);
  // With 1 and 2 reserved, the lowest free channel is handed out each time: 3, 4 and so on to 32,
  // which fills the pool.
  for (int expected = 3; expected <= Audio::kChannelCount; ++expected) {
    ASSERT_EQ(playForever(), expected);
  }
  EXPECT_EQ(audio_->findFreeChannel(), 0);
  EXPECT_EQ(playForever(), 0) << "all 30 unreserved channels are busy";
  EXPECT_FALSE(audio_->isPlaying(1));
  EXPECT_FALSE(audio_->isPlaying(2));

  EXPECT_EQ(playForever(1), 1) << "a reserved channel still plays when named";
  // One gap in an otherwise full pool leaves 7 as the only possible answer.
  audio_->stop(7);
  EXPECT_EQ(audio_->findFreeChannel(), 7);

  audio_->reserveChannels(0);
  audio_->stop(0);
  EXPECT_EQ(audio_->findFreeChannel(), 1);
  // The count is clamped to the number of channels. All of them are idle here, yet none is free to
  // hand out, because reserved channels are skipped.
  audio_->reserveChannels(99);
  EXPECT_EQ(audio_->reservedChannels(), Audio::kChannelCount);
  EXPECT_EQ(audio_->findFreeChannel(), 0);
}

TEST_P(AudioContract, PauseResumeAndStopFollowTheChannel) {
  ASSERT_EQ(playForever(5), 5);
  EXPECT_TRUE(audio_->isPlaying(5));
  EXPECT_EQ(audio_->soundOn(5), sound_);
  EXPECT_FALSE(audio_->isPaused(5));

  audio_->pause(5);
  EXPECT_TRUE(audio_->isPlaying(5)) << "a paused channel is still taken";
  EXPECT_TRUE(audio_->isPaused(5));
  EXPECT_EQ(audio_->findFreeChannel(), 1);
  // Reserving 1 to 4 makes the paused channel 5 the first candidate, so the answer 6 shows that a
  // paused channel counts as taken. The answer 1 above could not show that.
  audio_->reserveChannels(4);
  EXPECT_EQ(audio_->findFreeChannel(), 6);

  audio_->resume(5);
  EXPECT_TRUE(audio_->isPlaying(5));
  EXPECT_FALSE(audio_->isPaused(5));

  audio_->stop(5);
  EXPECT_FALSE(audio_->isPlaying(5));
  EXPECT_EQ(audio_->soundOn(5), 0u);
  audio_->pause(5);
  EXPECT_FALSE(audio_->isPaused(5)) << "an idle channel cannot be paused";
}

// A suspended app falls silent; what it asks meanwhile is noted and heard when it comes back,
// and what it had paused itself (the music switch off) stays paused.
TEST_P(AudioContract, SuspensionHoldsEveryChannelAndKeepsTheAppsOwnPauses) {
  ASSERT_EQ(playForever(1), 1);  // music, switched on
  ASSERT_EQ(playForever(2), 2);  // paused by the app before the suspension
  ASSERT_EQ(playForever(3), 3);  // resumed by the app during it
  ASSERT_EQ(playForever(4), 4);  // paused by the app during it
  audio_->pause(2);
  audio_->pause(3);
  audio_->setSuspended(true);
  // Were the second call to take the channels halted by the first for ones the app had paused,
  // channel 1 would come back paused.
  audio_->setSuspended(true);  // twice changes nothing
  EXPECT_TRUE(audio_->suspended());
  // Requests made during the suspension change only the app's view at once: channel 3 now reports
  // unpaused and channel 4 paused, and both states must survive the return.
  audio_->resume(3);
  audio_->pause(4);
  EXPECT_EQ(audio_->play(sound_, 5, -1), 5);  // started while away
  for (int channel : {1, 2, 3, 4, 5}) EXPECT_TRUE(audio_->isPlaying(channel)) << channel;
  EXPECT_FALSE(audio_->isPaused(1)) << "the app's own view: it never paused the music";
  EXPECT_TRUE(audio_->isPaused(2));
  EXPECT_FALSE(audio_->isPaused(3));
  EXPECT_TRUE(audio_->isPaused(4));

  audio_->setSuspended(false);
  EXPECT_FALSE(audio_->suspended());
  for (int channel : {1, 2, 3, 4, 5}) EXPECT_TRUE(audio_->isPlaying(channel)) << channel;
  EXPECT_FALSE(audio_->isPaused(1));
  EXPECT_TRUE(audio_->isPaused(2));
  EXPECT_FALSE(audio_->isPaused(3));
  EXPECT_TRUE(audio_->isPaused(4));
  EXPECT_FALSE(audio_->isPaused(5));
}

TEST_P(AudioContract, StopZeroAndInstantFadeStopEveryChannel) {
  // Channel 0 means every channel, and a fade of 0 ms must act at once, since the checks follow
  // without any wait. Channel 7 is paused first to show that paused channels are stopped too.
  for (auto stopAll : std::vector<std::function<void(Audio&)>>{
           [](Audio& audio) { audio.stop(0); },
           [](Audio& audio) { audio.fadeOut(0, 0); }}) {
    for (int channel : {1, 7, 32}) ASSERT_EQ(playForever(channel), channel);
    audio_->pause(7);
    stopAll(*audio_);
    for (int channel : {1, 7, 32}) EXPECT_FALSE(audio_->isPlaying(channel)) << channel;
  }
}

TEST_P(AudioContract, VolumesClampAndOutliveTheSound) {
  struct Case {
    float set;
    float expected;
  };
  // Values outside 0 to 1 go to the nearer bound. NaN needs a case of its own: it compares false
  // with both bounds, so a plain clamp would let it through.
  const Case cases[] = {{-1.0f, 0.0f},
                        {0.25f, 0.25f},
                        {3.0f, 1.0f},
                        {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const Case& c : cases) {
    audio_->setVolume(3, c.set);
    EXPECT_FLOAT_EQ(audio_->volume(3), c.expected) << c.set;
    audio_->setMasterVolume(c.set);
    EXPECT_FLOAT_EQ(audio_->masterVolume(), c.expected) << c.set;
  }
  // The loop's last case left the master volume at 0, so the 0.4 and 1.0 read below also show that
  // a channel's volume is reported without the master volume mixed in.
  audio_->setVolume(3, 0.4f);
  ASSERT_EQ(playForever(3), 3);
  audio_->stop(3);
  EXPECT_FLOAT_EQ(audio_->volume(3), 0.4f);
  EXPECT_FLOAT_EQ(audio_->volume(4), 1.0f) << "channels start at full volume";
  EXPECT_FLOAT_EQ(audio_->volume(0), 0.0f) << "no such channel";
}

TEST_P(AudioContract, NothingPlaysForAnEmptySoundOrAMissingChannel) {
  struct Case {
    const char* what;
    SoundId sound;
    int channel;
  };
  const Case cases[] = {{"the empty sound", 0, 0},
                        {"the empty sound on a named channel", 0, 4},
                        {"a sound never loaded", 999, 0},
                        {"a channel past the last", sound_, Audio::kChannelCount + 1},
                        {"a negative channel", sound_, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(audio_->play(c.sound, c.channel, -1), 0) << c.what;
    // A refused play must not use up a channel, so the first one is still free after each case.
    EXPECT_EQ(audio_->findFreeChannel(), 1) << c.what;
  }
  EXPECT_FALSE(audio_->isPlaying(Audio::kChannelCount + 1));
  EXPECT_EQ(audio_->durationMs(0), 0.0);
}

TEST_P(AudioContract, FailedLoadGivesTheEmptySoundAndWarnsOnceByName) {
  fs::path garbage = dir_.path() / "garbage.caf";
  // The temporary stream is destroyed at the end of this statement, which closes the file, so the
  // text is on disk before load reads it.
  std::ofstream(garbage) << "this is not a sound";
  for (const fs::path& file : {dir_.path() / "missing.ogg", garbage}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(audio_->load(file), 0u) << file;
    EXPECT_EQ(audio_->load(file), 0u) << file;
    std::string log = ::testing::internal::GetCapturedStderr();
    // The log covers both loads. Finding the path once, then searching again from one character
    // further on, proves that it was named exactly once.
    size_t first = log.find(file.string());
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(file.string(), first + 1), std::string::npos) << "warned twice: " << log;
  }
}

TEST_P(AudioContract, FreeingASoundStopsOnlyItsChannels) {
  // A second sound on another channel shows that freeing goes by sound and leaves the rest
  // playing.
  SoundId other = audio_->load(writeCaf(dir_, "other.caf", 100));
  ASSERT_EQ(playForever(3), 3);
  ASSERT_EQ(audio_->play(other, 4, -1), 4);

  audio_->free(sound_);
  EXPECT_FALSE(audio_->isPlaying(3));
  EXPECT_EQ(audio_->soundOn(3), 0u);
  EXPECT_EQ(audio_->durationMs(sound_), 0.0);
  // sound_ still holds the old id here; after the free it must be refused like 0, even though
  // channels are idle.
  EXPECT_EQ(playForever(), 0) << "a freed sound is the empty sound";
  EXPECT_EQ(audio_->soundOn(4), other);
  audio_->free(sound_);  // twice is harmless
}

TEST_P(AudioContract, DurationsFollowTheFile) {
  struct Case {
    const char* file;
    int format;
    int rate;
    sf_count_t frames;
    double ms;
  };
  // The expected length is frames * 1000 / rate, for example 36000 * 1000 / 48000 = 750 ms. The
  // rates differ, so a back end that took one fixed rate for all files would fail.
  const Case cases[] = {{"short.caf", kCafFormat, 8000, 800, 100},
                        {"high-rate.caf", kCafFormat, 48000, 36000, 750},
                        {"plain.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 11025, 500},
                        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 88200, 2000}};
  for (const Case& c : cases) {
    fs::path file = writeTone(dir_.path() / c.file, c.format, c.rate, c.frames);
    if (file.empty()) continue;  // this libsndfile cannot write the format
    SoundId sound = audio_->load(file);
    ASSERT_NE(sound, 0u) << c.file;
    // The mixer resamples to the device rate, which may round by a frame or two.
    EXPECT_NEAR(audio_->durationMs(sound), c.ms, 0.5) << c.file;
  }
}

// The generator ends the test names in Silent or Mixer. GoogleTest accepts only letters, digits
// and underscores there, which binds the names given to the back ends.
INSTANTIATE_TEST_SUITE_P(AudioBackends, AudioContract, ::testing::Values(kSilent, kMixer),
                         [](const auto& info) { return info.param.name; });

// The silent back end on a virtual clock, moved as the frame loop would move it.
class AudioSilent : public ::testing::Test {
 protected:
  void SetUp() override {
    sound_ = audio_->load(writeCaf(dir_, "tone.caf", 100));
    // The end times in the tests below are worked out from exactly 100 ms, so a tolerance like
    // that of the contract test would not do.
    ASSERT_DOUBLE_EQ(audio_->durationMs(sound_), 100.0);
  }

  // The clock moves first, so that update sees the new time.
  void advance(double ms) {
    clock_.advance(ms);
    audio_->update();
  }

  TempDir dir_;
  Clock clock_ = Clock::makeVirtual(0);
  std::unique_ptr<Audio> audio_ = makeSilentAudio(clock_);
  SoundId sound_ = 0;
};

TEST_F(AudioSilent, SoundsEndAfterEveryRepeat) {
  struct Case {
    int loops;
    double stillPlayingAt;
    double endedAt;  // 0: never
  };
  // loops counts the repeats after the first play, so 2 means three plays of 100 ms, ending at
  // 300. The endless case is still checked after 1e7 ms, close to three hours.
  const Case cases[] = {{0, 99, 100}, {2, 299, 300}, {-1, 1e7, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(audio_->play(sound_, 0, c.loops), 1);
    advance(c.stillPlayingAt);
    EXPECT_TRUE(audio_->isPlaying(1)) << "loops " << c.loops;
    if (c.endedAt > 0) {
      advance(c.endedAt - c.stillPlayingAt);
      EXPECT_FALSE(audio_->isPlaying(1)) << "loops " << c.loops << " at " << c.endedAt;
      EXPECT_EQ(audio_->soundOn(1), 0u);
      EXPECT_EQ(audio_->findFreeChannel(), 1);
    }
    audio_->stop(0);
  }
}

TEST_F(AudioSilent, PauseHoldsBackTheEndOfSoundAndFade) {
  struct Case {
    const char* what;
    int loops;
    int fadeMs;  // 0: no fade, the sound's own length ends it
  };
  // Both cases end after 100 ms of unpaused time: 60 before the pause, then 39 and 1 after it,
  // while the 1000 ms in between do not count. The second sound loops endlessly, so only its fade
  // can end it.
  const Case cases[] = {{"a single play", 0, 0}, {"an endless loop fading out", -1, 100}};
  for (const Case& c : cases) {
    ASSERT_EQ(audio_->play(sound_, 3, c.loops), 3);
    if (c.fadeMs > 0) audio_->fadeOut(3, c.fadeMs);
    advance(60);
    audio_->pause(3);
    advance(1000);
    EXPECT_TRUE(audio_->isPaused(3)) << c.what;
    audio_->resume(3);
    advance(39);
    EXPECT_TRUE(audio_->isPlaying(3)) << c.what;
    EXPECT_FALSE(audio_->isPaused(3)) << c.what;
    advance(1);
    EXPECT_FALSE(audio_->isPlaying(3)) << c.what;
  }
}

TEST_F(AudioSilent, FadeOutStopsAtTheEarlierOfFadeEndAndSoundEnd) {
  struct Case {
    int loops;
    double fadeAt;
    int fadeMs;
    double endsAt;
  };
  // The endless loop ends with its fade, at 10 + 200 = 210. The single play ends by itself at 100,
  // long before its fade would at 550.
  const Case cases[] = {{-1, 10, 200, 210}, {0, 50, 500, 100}};
  for (const Case& c : cases) {
    audio_->setVolume(2, 0.8f);
    ASSERT_EQ(audio_->play(sound_, 2, c.loops), 2);
    // The clock runs on from case to case, so the end is measured from this start.
    double start = clock_.millis();
    advance(c.fadeAt);
    audio_->fadeOut(2, c.fadeMs);
    EXPECT_FLOAT_EQ(audio_->volume(2), 0.8f) << "the fade is not the channel's volume";
    // Stops 1 ms short of the end: in the first case 210 - 10 - 1 = 199 more, which is 209 after
    // the start.
    advance(c.endsAt - c.fadeAt - 1);
    EXPECT_TRUE(audio_->isPlaying(2)) << "fade at " << c.fadeAt;
    advance(1);
    EXPECT_FALSE(audio_->isPlaying(2)) << "fade at " << c.fadeAt;
    EXPECT_FLOAT_EQ(audio_->volume(2), 0.8f);
    EXPECT_DOUBLE_EQ(clock_.millis() - start, c.endsAt);
  }
}

TEST_F(AudioSilent, ASecondFadeDoesNotStretchTheFirst) {
  ASSERT_EQ(audio_->play(sound_, 1, -1), 1);
  audio_->fadeOut(1, 100);
  advance(50);
  // Asked for at 50 ms, this fade alone would end at 1050. The earlier end at 100 holds.
  audio_->fadeOut(1, 1000);
  advance(50);
  EXPECT_FALSE(audio_->isPlaying(1));
}

TEST_F(AudioSilent, EndIsSeenBeforeTheFrameUpdate) {
  ASSERT_EQ(audio_->play(sound_, 0, 0), 1);
  // Moves the clock without calling update, so the queries themselves must notice that the sound's
  // time has passed.
  clock_.advance(100);
  EXPECT_FALSE(audio_->isPlaying(1));
  EXPECT_EQ(audio_->findFreeChannel(), 1);
}

// The mixer back end itself: it really opens the (dummy) device and drives SDL_mixer's
// channels, one below ours.
class AudioMixer : public ::testing::Test {
 protected:
  // Only the file is prepared here; each test opens the mixer itself, because one of them depends
  // on when devices are opened and closed.
  void SetUp() override { file_ = writeCaf(dir_, "tone.caf", 100); }

  TempDir dir_;
  Clock clock_ = Clock::makeVirtual(0);
  fs::path file_;
};

TEST_F(AudioMixer, PlaysADecodedCafOnTheMappedChannel) {
  auto audio = makeDummyMixer(clock_);
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  // Mix_QuerySpec returns 0 when no device is open, which tells the real mixer from a fallback to
  // silence. The values it fills in are not used.
  ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0) << "fell back to silence";

  SoundId sound = audio->load(file_);
  ASSERT_NE(sound, 0u);
  audio->reserveChannels(2);
  audio->setVolume(3, 0.5f);
  ASSERT_EQ(audio->play(sound, 0, -1), 3);
  EXPECT_TRUE(audio->isPlaying(3));
  EXPECT_EQ(audio->soundOn(3), sound);
  // Our channel 3 is SDL_mixer's 2. Its channel 3 must be idle, or the shift by one would be
  // missing.
  EXPECT_NE(Mix_Playing(2), 0);
  EXPECT_EQ(Mix_Playing(3), 0);
  // Passing -1 reads the volume without changing it.
  EXPECT_EQ(Mix_Volume(2, -1), MIX_MAX_VOLUME / 2);

  audio->setMasterVolume(0.25f);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 4);
  audio->pause(3);  // straight after opening, when SDL's tick count may still be 0
  EXPECT_NE(Mix_Paused(2), 0);
  EXPECT_TRUE(audio->isPaused(3));
}

// The mixer itself is silent while the app is suspended: every one of its channels is paused,
// and afterwards only the app's own pause (the music switch off) remains.
TEST_F(AudioMixer, SuspensionPausesEveryMixerChannel) {
  auto audio = makeDummyMixer(clock_);
  const SoundId sound = audio->load(file_);
  for (const bool musicOn : {true, false}) {
    SCOPED_TRACE(musicOn ? "music on" : "music off");
    ASSERT_EQ(audio->play(sound, 1, -1), 1);
    ASSERT_EQ(audio->play(sound, 6, -1), 6);
    if (!musicOn) audio->pause(1);
    audio->setSuspended(true);
    // Given -1, Mix_Paused returns the number of paused channels. It is 2 in both rounds, as
    // channel 1 counts whether the app or the suspension paused it.
    EXPECT_EQ(Mix_Paused(-1), 2) << "every playing channel of the mixer is paused";
    EXPECT_NE(Mix_Paused(0), 0);
    audio->setSuspended(false);
    EXPECT_EQ(Mix_Paused(0) != 0, !musicOn);
    EXPECT_EQ(Mix_Paused(5), 0);
    audio->stop(0);
  }
}

// Waits in real time, since the mixer's fades run on its own thread; generous on purpose.
bool endsWithin(const Audio& audio, int channel, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (audio.isPlaying(channel)) {
    // The limit turns a fade that never ends into a failed check instead of a test that hangs.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST_F(AudioMixer, FadeOutEndsTheSoundEvenAtVolumeZero) {
  auto audio = makeDummyMixer(clock_);
  SoundId sound = audio->load(file_);
  for (float volume : {1.0f, 0.0f}) {
    audio->setVolume(4, volume);
    // The endless loop cannot run out by itself, so an end within the limit can come only from the
    // fade.
    ASSERT_EQ(audio->play(sound, 4, -1), 4);
    audio->fadeOut(4, 50);
    EXPECT_TRUE(endsWithin(*audio, 4, std::chrono::seconds(5))) << "volume " << volume;
    EXPECT_FLOAT_EQ(audio->volume(4), volume);
  }
}

TEST_F(AudioMixer, ASecondMixerWhileOneIsOpenCannotStopTheFirst) {
  auto first = makeDummyMixer(clock_);
  SoundId sound = first->load(file_);
  ASSERT_EQ(first->play(sound, 3, -1), 3);
  {
    auto second = makeDummyMixer(clock_);
    SoundId own = second->load(file_);
    EXPECT_EQ(second->play(own, 3, -1), 3);
    // Stops every channel of the second back end, which also plays on its own channel 3; the first
    // one's channel 3 must not be touched, nor its device closed when the second is destroyed.
    second->stop(0);
  }
  EXPECT_TRUE(first->isPlaying(3));
  // The first must be gone before the next is made: while its device was open, Mix_QuerySpec would
  // succeed anyway and prove nothing about opening again.
  first.reset();
  auto again = makeDummyMixer(clock_);
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  EXPECT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0) << "the device opens again";
}

}  // namespace
}  // namespace engine
