// Reads Core Audio Format files of linear PCM (16-bit integer samples, either byte order):
// the ".caf" sounds of the iOS editions, which SDL_mixer cannot read. The browser build has no
// libsndfile; this is all of it that the game's sounds need.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine::web {

struct CafSound {
  double sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved, host byte order
  std::string error;             // set when the file could not be read
};

namespace caf_detail {

inline uint64_t bigEndian(const unsigned char* at, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | at[i];
  return value;
}

}  // namespace caf_detail

inline CafSound readCaf(const std::string& path) {
  using caf_detail::bigEndian;
  CafSound sound;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    sound.error = "cannot open the file";
    return sound;
  }
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 8 || std::memcmp(file.data(), "caff", 4) != 0) {
    sound.error = "not a CAF file";
    return sound;
  }
  bool littleEndian = false, haveFormat = false;
  size_t at = 8;
  while (at + 12 <= file.size()) {
    const unsigned char* chunk = file.data() + at;
    const uint64_t declared = bigEndian(chunk + 4, 8);
    const size_t left = file.size() - at - 12;
    // A data chunk of unknown size (-1) runs to the end of the file.
    const size_t size = declared > left ? left : static_cast<size_t>(declared);
    const unsigned char* body = chunk + 12;
    if (std::memcmp(chunk, "desc", 4) == 0 && size >= 32) {
      uint64_t rateBits = bigEndian(body, 8);
      std::memcpy(&sound.sampleRate, &rateBits, sizeof sound.sampleRate);
      const bool linearPcm = std::memcmp(body + 8, "lpcm", 4) == 0;
      const uint64_t flags = bigEndian(body + 12, 4);
      sound.channels = static_cast<int>(bigEndian(body + 24, 4));
      const uint64_t bits = bigEndian(body + 28, 4);
      if (!linearPcm || (flags & 1) != 0 || bits != 16) {
        sound.error = "only 16-bit integer linear PCM is read here";
        return sound;
      }
      littleEndian = (flags & 2) != 0;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && size >= 4) {
      if (!haveFormat || sound.channels <= 0 || !(sound.sampleRate > 0)) break;
      const unsigned char* sample = body + 4;  // after the edit count
      const size_t count = (size - 4) / 2 / static_cast<size_t>(sound.channels) * static_cast<size_t>(sound.channels);
      sound.samples.resize(count);
      for (size_t i = 0; i < count; ++i, sample += 2) {
        const unsigned value = littleEndian ? sample[0] | sample[1] << 8 : sample[0] << 8 | sample[1];
        sound.samples[i] = static_cast<int16_t>(value);
      }
      return sound;
    }
    at += 12 + size;
  }
  sound.error = haveFormat ? "no sound data in the file" : "no format description in the file";
  return sound;
}

}  // namespace engine::web
