// The browser build's CAF reader (it has no libsndfile) against libsndfile itself: files that
// libsndfile writes are read to the same samples, and what it cannot read is refused.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/web/caf_reader.h"
#include "support/build_paths.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder and a writer that goes through libsndfile, so the reader under
// test is checked against files it had no part in making.
class CafReader : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("frostella_caf_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // With an error code passed in, a failed removal is ignored instead of throwing out of the
    // teardown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Writes a stepped wave through libsndfile (every 16-bit value class: negative, zero,
  // the extremes) and returns its samples as libsndfile reads them back.
  std::vector<short> write(const fs::path& file, int format, int rate, int channels, int frames) {
    SF_INFO info{};
    info.format = format;
    info.samplerate = rate;
    info.channels = channels;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    EXPECT_NE(out, nullptr) << sf_strerror(nullptr);
    std::vector<short> samples(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i) {
      // Every seventh sample is an extreme: index 0 gives 32767, 7 gives -32768, 14 gives 32767
      // again. The others follow a sine of amplitude 12000, which first turns negative at index
      // 63.
      samples[i] = i % 7 == 0 ? static_cast<short>(i % 2 ? -32768 : 32767)
                              : static_cast<short>(12000 * std::sin(0.05 * static_cast<double>(i)));
    }
    // Counts frames, not samples: 777 stereo frames take 1554 interleaved values from the vector.
    sf_writef_short(out, samples.data(), frames);
    // Closing completes the file on disk, so it has to come before anything reads or cuts it.
    sf_close(out);
    return samples;
  }

  fs::path dir_;
};

struct CafCase {
  const char* name;
  // Combined by OR with the container and sample format when the file is written.
  int endian;  // SF_ENDIAN_*
  int rate;
  int channels;
  int frames;
};

class CafFormats : public CafReader, public testing::WithParamInterface<CafCase> {};

TEST_P(CafFormats, ReadsWhatLibsndfileWrote) {
  const CafCase& c = GetParam();
  const fs::path file = dir_ / "sound.caf";
  const std::vector<short> written = write(file, SF_FORMAT_CAF | SF_FORMAT_PCM_16 | c.endian, c.rate, c.channels, c.frames);
  const engine::web::CafSound sound = engine::web::readCaf(file.string());
  ASSERT_EQ(sound.error, "");
  EXPECT_EQ(sound.sampleRate, c.rate);
  EXPECT_EQ(sound.channels, c.channels);
  EXPECT_EQ(std::vector<short>(sound.samples.begin(), sound.samples.end()), written);
}

// Both byte orders must give the same native samples. The empty case has a valid header and no
// frames, which must read as zero samples without an error.
INSTANTIATE_TEST_SUITE_P(Layouts, CafFormats,
                         testing::Values(CafCase{"big_endian_mono", SF_ENDIAN_BIG, 44100, 1, 1000},
                                         CafCase{"little_endian_stereo", SF_ENDIAN_LITTLE, 22050, 2, 777},
                                         CafCase{"empty", SF_ENDIAN_BIG, 8000, 1, 0}),
                         [](const testing::TestParamInfo<CafCase>& info) { return std::string(info.param.name); });

TEST_F(CafReader, TheGamesOwnSoundsReadAsLibsndfileReadsThem) {
  const fs::path file = fs::path(FROSTELLA_RESOURCE_DIR) / "ball.caf";
  SF_INFO info{};
  SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
  ASSERT_NE(in, nullptr);
  std::vector<short> expected(static_cast<size_t>(info.frames * info.channels));
  sf_readf_short(in, expected.data(), info.frames);
  sf_close(in);
  const engine::web::CafSound sound = engine::web::readCaf(file.string());
  ASSERT_EQ(sound.error, "");
  EXPECT_EQ(sound.sampleRate, info.samplerate);
  EXPECT_EQ(std::vector<short>(sound.samples.begin(), sound.samples.end()), expected);
}

TEST_F(CafReader, RefusesWhatItCannotRead) {
  write(dir_ / "float.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, 8000, 1, 10);
  write(dir_ / "wave.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 10);
  // The explicit length 12 keeps the zero bytes, at which a plain C string would end. The file
  // stops right after the chunk name "desc", so the description itself is absent.
  std::ofstream(dir_ / "header.caf", std::ios::binary) << std::string("caff\0\1\0\0desc", 12);
  struct Refused {
    const char* file;
    const char* error;
  };
  // The float file is a genuine CAF refused for its sample format alone; missing.caf is never
  // written, so opening it fails.
  for (const Refused& r : {Refused{"float.caf", "only 16-bit integer linear PCM is read here"},
                           Refused{"wave.wav", "not a CAF file"},
                           Refused{"header.caf", "no format description in the file"},
                           Refused{"missing.caf", "cannot open the file"}}) {
    const engine::web::CafSound sound = engine::web::readCaf((dir_ / r.file).string());
    EXPECT_EQ(sound.error, r.error) << r.file;
    EXPECT_TRUE(sound.samples.empty()) << r.file;
  }
}

TEST_F(CafReader, ATruncatedFileGivesTheWholeFramesItHolds) {
  const fs::path file = dir_ / "cut.caf";
  const std::vector<short> written = write(file, SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 8000, 2, 100);
  // Cut in the middle of a frame: the declared data size now runs past the end.
  fs::resize_file(file, fs::file_size(file) - 3);
  const engine::web::CafSound sound = engine::web::readCaf(file.string());
  ASSERT_EQ(sound.error, "");
  // 100 stereo frames are 400 bytes of samples; without the last 3, 397 remain, which is 99 whole
  // frames of 4 bytes and one stray byte. So 198 of the 200 samples are expected.
  ASSERT_EQ(sound.samples.size(), written.size() - 2);
  // Comparing from the start of the longer vector stays in range because the size was asserted
  // first.
  EXPECT_TRUE(std::equal(sound.samples.begin(), sound.samples.end(), written.begin()));
}

}  // namespace
