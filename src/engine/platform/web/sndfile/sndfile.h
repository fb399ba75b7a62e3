// The few calls of libsndfile the audio back ends make, for the browser build, which has no
// libsndfile: reading CAF linear PCM (engine/platform/web/caf_reader.h). Other files are
// refused with a reason; the mixer reads Ogg and WAV itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/platform/web/caf_reader.h"

using sf_count_t = int64_t;

struct SF_INFO {
  sf_count_t frames = 0;
  int samplerate = 0;
  int channels = 0;
  int format = 0;
  int sections = 0;
  int seekable = 0;
};

struct SNDFILE {
  engine::web::CafSound sound;
  size_t nextSample = 0;
};

constexpr int SFM_READ = 0x10;

inline std::string& sfLastError() {
  static std::string error;
  return error;
}

inline SNDFILE* sf_open(const char* path, int, SF_INFO* info) {
  auto* file = new SNDFILE{engine::web::readCaf(path)};  // owned by the caller until sf_close
  if (!file->sound.error.empty()) {
    sfLastError() = file->sound.error;
    delete file;
    return nullptr;
  }
  info->samplerate = static_cast<int>(file->sound.sampleRate + 0.5);
  info->channels = file->sound.channels;
  info->frames = static_cast<sf_count_t>(file->sound.samples.size() / static_cast<size_t>(info->channels));
  return file;
}

inline int sf_close(SNDFILE* file) {
  delete file;
  return 0;
}

inline const char* sf_strerror(SNDFILE*) { return sfLastError().c_str(); }

inline sf_count_t sf_readf_short(SNDFILE* file, short* out, sf_count_t frames) {
  const size_t channels = static_cast<size_t>(file->sound.channels);
  const size_t left = (file->sound.samples.size() - file->nextSample) / channels;
  const size_t count = std::min(left, static_cast<size_t>(frames));
  std::copy_n(file->sound.samples.begin() + static_cast<std::ptrdiff_t>(file->nextSample), count * channels, out);
  file->nextSample += count * channels;
  return static_cast<sf_count_t>(count);
}
