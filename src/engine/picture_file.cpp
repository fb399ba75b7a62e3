#include "engine/picture_file.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine {

namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kJpegSignature = "\xff\xd8\xff";
constexpr uint32_t kPngIhdrLength = 13;
// A JPEG may carry a few bytes of padding after its end marker.
constexpr std::streamoff kJpegTrailerSlack = 16;

uint32_t bigEndian(const unsigned char* bytes, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

enum class Kind { None, Png, Jpeg };

Kind kindOf(std::ifstream& in) {
  std::string head(kPngSignature.size(), '\0');
  if (!in.read(head.data(), static_cast<std::streamsize>(head.size()))) return Kind::None;
  if (head.starts_with(kPngSignature)) return Kind::Png;
  if (head.starts_with(kJpegSignature)) return Kind::Jpeg;
  return Kind::None;
}

std::optional<PictureSize> pngSize(std::ifstream& in) {
  std::array<unsigned char, 8 + kPngIhdrLength> ihdr{};
  in.seekg(static_cast<std::streamoff>(kPngSignature.size()));
  if (!in.read(reinterpret_cast<char*>(ihdr.data()), ihdr.size())) return std::nullopt;
  if (bigEndian(ihdr.data(), 4) != kPngIhdrLength || std::string_view(reinterpret_cast<char*>(&ihdr[4]), 4) != "IHDR") {
    return std::nullopt;
  }
  const uint32_t width = bigEndian(&ihdr[8], 4), height = bigEndian(&ihdr[12], 4);
  // The format allows up to 2^31 - 1 a side.
  if (width > 0x7fffffff || height > 0x7fffffff) return std::nullopt;
  return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

// Frame headers are C0 to CF, except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
// coding conditions).
bool isFrameMarker(unsigned char marker) {
  return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

std::optional<PictureSize> jpegSize(std::ifstream& in) {
  in.clear();
  in.seekg(2);
  for (;;) {
    unsigned char marker[2];
    if (!in.read(reinterpret_cast<char*>(marker), 2) || marker[0] != 0xff) return std::nullopt;
    if (marker[1] == 0xff) {  // fill bytes before a marker
      in.seekg(-1, std::ios::cur);
      continue;
    }
    // Markers without a length: TEM, RSTn; SOI again or EOI before a frame means no picture.
    if (marker[1] == 0x01 || (marker[1] >= 0xd0 && marker[1] <= 0xd7)) continue;
    if (marker[1] == 0xd8 || marker[1] == 0xd9 || marker[1] == 0xda) return std::nullopt;
    unsigned char length[2];
    if (!in.read(reinterpret_cast<char*>(length), 2)) return std::nullopt;
    const uint32_t segment = bigEndian(length, 2);
    if (segment < 2) return std::nullopt;
    if (isFrameMarker(marker[1])) {
      unsigned char frame[5];  // precision, height, width
      if (segment < 2 + sizeof frame || !in.read(reinterpret_cast<char*>(frame), sizeof frame)) return std::nullopt;
      return PictureSize{static_cast<int>(bigEndian(&frame[3], 2)), static_cast<int>(bigEndian(&frame[1], 2))};
    }
    in.seekg(static_cast<std::streamoff>(segment - 2), std::ios::cur);
  }
}

// Every chunk lies inside the file, and the last one read is IEND. `imageData` is the length
// of all IDAT chunks together.
bool pngWhole(std::ifstream& in, std::streamoff fileSize, uint64_t& imageData) {
  std::streamoff at = static_cast<std::streamoff>(kPngSignature.size());
  imageData = 0;
  in.clear();
  while (at + 12 <= fileSize) {
    unsigned char chunk[8];
    in.seekg(at);
    if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) return false;
    const std::streamoff length = bigEndian(chunk, 4);
    const std::streamoff end = at + 12 + length;
    if (end > fileSize) return false;
    const std::string_view type(reinterpret_cast<char*>(&chunk[4]), 4);
    if (type == "IEND") return true;
    if (type == "IDAT") imageData += static_cast<uint64_t>(length);
    at = end;
  }
  return false;
}

// The most image data a PNG of its size and pixel format can need: its rows inflated, plus
// what deflate adds to data it cannot compress and some slack. Data far beyond that only
// makes a decoder inflate what no row takes (a few pixels with megabytes of deflated zeros).
uint64_t pngDataNeed(std::ifstream& in, PictureSize size) {
  unsigned char format[5];  // bit depth, colour type, compression, filter, interlace
  in.clear();
  in.seekg(static_cast<std::streamoff>(kPngSignature.size()) + 16);
  if (!in.read(reinterpret_cast<char*>(format), sizeof format)) return 0;
  const int channels = format[1] == 2 ? 3 : format[1] == 4 ? 2 : format[1] == 6 ? 4 : 1;
  const uint64_t bits = static_cast<uint64_t>(channels) * std::max<int>(format[0], 1);
  const uint64_t row = (static_cast<uint64_t>(size.width) * bits + 7) / 8 + 1;
  // Interlaced: seven passes, each row with its own filter byte and rounding.
  const uint64_t rows = static_cast<uint64_t>(size.height) * row + (format[4] ? 14 * static_cast<uint64_t>(size.height) : 0);
  constexpr uint64_t kSlack = 32 * 1024;
  return rows + rows / 32 + kSlack;
}

// The scans of a JPEG (its SOS segments), counting at most `most + 1`; -1 when its markers
// do not follow one another as they must.
int jpegScans(std::ifstream& in, std::streamoff fileSize, int most) {
  in.clear();
  in.seekg(2);
  std::vector<char> buffer(1 << 16);
  std::streamoff bufferAt = 2, bufferEnd = 2;
  auto byteAt = [&](std::streamoff at) -> int {
    if (at >= fileSize) return -1;
    if (at < bufferAt || at >= bufferEnd) {
      in.clear();
      in.seekg(at);
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      bufferAt = at;
      bufferEnd = at + in.gcount();
      if (bufferEnd <= at) return -1;
    }
    return static_cast<unsigned char>(buffer[static_cast<size_t>(at - bufferAt)]);
  };
  int scans = 0;
  std::streamoff at = 2;
  for (;;) {
    if (byteAt(at) != 0xff) return -1;
    int marker = byteAt(at + 1);
    while (marker == 0xff) marker = byteAt(++at + 1);
    if (marker < 0) return -1;
    at += 2;
    if (marker == 0xd9) return scans;
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;
    const int high = byteAt(at), low = byteAt(at + 1);
    if (high < 0 || low < 0) return -1;
    const std::streamoff length = (high << 8) | low;
    if (length < 2) return -1;
    at += length;
    if (marker != 0xda) continue;
    if (++scans > most) return scans;
    // The scan's coded data: up to the next marker that is not a stuffed 0xff or a restart.
    for (;;) {
      const int byte = byteAt(at);
      if (byte < 0) return -1;
      if (byte == 0xff) {
        const int next = byteAt(at + 1);
        if (next != 0x00 && !(next >= 0xd0 && next <= 0xd7)) break;
        at += 2;
        continue;
      }
      ++at;
    }
  }
}

bool jpegWhole(std::ifstream& in, std::streamoff fileSize) {
  const std::streamoff from = std::max<std::streamoff>(2, fileSize - kJpegTrailerSlack);
  std::string tail(static_cast<size_t>(fileSize - from), '\0');
  in.clear();
  in.seekg(from);
  if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return false;
  return tail.find("\xff\xd9") != std::string::npos;
}

std::string sizeText(PictureSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

}  // namespace

std::optional<PictureSize> readPictureSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  switch (kindOf(in)) {
    case Kind::Png:
      return pngSize(in);
    case Kind::Jpeg:
      return jpegSize(in);
    case Kind::None:
      break;
  }
  return std::nullopt;
}

PictureCheck checkPictureFile(const std::filesystem::path& file, const PictureBound& bound) {
  PictureCheck check;
  std::ifstream in(file, std::ios::binary);
  const Kind kind = kindOf(in);
  if (kind == Kind::None) {
    check.error = "not a picture";
    return check;
  }
  const auto size = kind == Kind::Png ? pngSize(in) : jpegSize(in);
  if (!size || size->width <= 0 || size->height <= 0) {
    check.error = "no picture size in its header";
    return check;
  }
  check.size = *size;
  if (size->width > bound.maxWidth || size->height > bound.maxHeight ||
      int64_t{size->width} * size->height > bound.maxPixels) {
    check.error = sizeText(*size) + " is larger than " + sizeText({bound.maxWidth, bound.maxHeight});
    return check;
  }
  std::error_code error;
  const auto fileSize = static_cast<std::streamoff>(std::filesystem::file_size(file, error));
  uint64_t imageData = 0;
  if (error || !(kind == Kind::Png ? pngWhole(in, fileSize, imageData) : jpegWhole(in, fileSize))) {
    check.error = "cut off";
    return check;
  }
  if (kind == Kind::Png) {
    if (const uint64_t need = pngDataNeed(in, *size); imageData > need) {
      check.error = sizeText(*size) + " with " + std::to_string(imageData) + " bytes of image data, far more than it needs";
      return check;
    }
  } else {
    const int scans = jpegScans(in, fileSize, kMaxJpegScans);
    if (scans < 0) {
      check.error = "broken JPEG markers";
      return check;
    }
    if (scans > kMaxJpegScans) {
      check.error = "more than " + std::to_string(kMaxJpegScans) + " JPEG scans";
      return check;
    }
  }
  check.ok = true;
  return check;
}

bool isPictureFile(const std::filesystem::path& file, const PictureBound& bound) {
  return checkPictureFile(file, bound).ok;
}

bool acceptPictureFile(const std::filesystem::path& incoming, const std::filesystem::path& target,
                       const PictureBound& bound) {
  std::error_code error;
  if (isPictureFile(incoming, bound)) {
    std::filesystem::rename(incoming, target, error);
    if (!error) return true;
  }
  std::filesystem::remove(incoming, error);
  return false;
}

}  // namespace engine
