// Pictures that came from outside (a server's download) are checked before anything shows or
// keeps them: a file counts as a picture only when it is a whole PNG or JPEG, as far as its
// structure tells without decoding it, and the size its header claims fits the place that
// shows it. Nothing here decodes: a small file can claim a picture of gigabytes, and the
// header is all it takes to refuse it. Decoding happens apart (picture_decoder.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The largest picture a place may show, in pixels: each side and the whole area.
struct PictureBound {
  int maxWidth = 2048;
  int maxHeight = 2048;
  int64_t maxPixels = int64_t{2048} * 2048;
  // The most pixels the picture is drawn at: a decoded picture larger than this is scaled
  // down to fit it (keeping its proportions) before anything keeps it, so that a large
  // picture shown small costs what a small one does. 0: kept as decoded.
  int fitWidth = 0;
  int fitHeight = 0;
};

struct PictureSize {
  int width = 0;
  int height = 0;
};

// What the header says: the size of a PNG (its IHDR) or a JPEG (its first SOFn frame); none
// for anything else, or a file cut off before its size.
std::optional<PictureSize> readPictureSize(const std::filesystem::path& file);

struct PictureCheck {
  bool ok = false;
  PictureSize size;
  std::string error;  // why it is refused: "not a picture", "cut off", "16384x16384 is too large"
};

// The most scans a JPEG may have: a progressive encoder writes about ten; each scan costs a
// decoder a pass over the whole picture, so a file of thousands of tiny scans takes seconds.
inline constexpr int kMaxJpegScans = 64;

// The header's size within `bound`, and the file whole: a PNG's chunks up to IEND, a JPEG that
// ends with its end marker. A PNG's image data must be no more than its size can need (far
// more only makes a decoder inflate what no row takes), and a JPEG may have at most
// kMaxJpegScans scans.
PictureCheck checkPictureFile(const std::filesystem::path& file, const PictureBound& bound = {});
bool isPictureFile(const std::filesystem::path& file, const PictureBound& bound = {});

// Replaces `target` with `incoming` when `incoming` is a picture within `bound`; otherwise, or
// when the rename fails, removes `incoming`. True when `target` was replaced.
bool acceptPictureFile(const std::filesystem::path& incoming, const std::filesystem::path& target,
                       const PictureBound& bound = {});

}  // namespace engine
