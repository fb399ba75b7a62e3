#include "picture_bombs.h"

#include <zlib.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace maker_server {

namespace {

void putBigEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void putChunk(std::string& out, const char* type, const std::string& data) {
  putBigEndian(out, static_cast<uint32_t>(data.size()), 4);
  std::string typed = std::string(type, 4) + data;
  out += typed;
  putBigEndian(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                static_cast<uInt>(typed.size()))), 4);
}

std::string deflateZeroRows(int width, int height) {
  const std::vector<Bytef> row(static_cast<size_t>(width) * 4 + 1, 0);  // filter byte, then pixels
  z_stream stream{};
  deflateInit(&stream, Z_BEST_COMPRESSION);
  std::string out;
  std::vector<Bytef> buffer(1 << 16);
  for (int y = 0; y < height; ++y) {
    stream.next_in = const_cast<Bytef*>(row.data());
    stream.avail_in = static_cast<uInt>(row.size());
    const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      deflate(&stream, flush);
      out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && stream.avail_in > 0));
  }
  deflateEnd(&stream);
  return out;
}

}  // namespace

std::string pngBomb(int width, int height) {
  // Made once per size: compressing a gigabyte of zeros takes a while.
  static std::mutex mutex;
  static std::map<std::pair<int, int>, std::string> made;
  std::lock_guard lock(mutex);
  if (auto found = made.find({width, height}); found != made.end()) return found->second;
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  putBigEndian(header, static_cast<uint32_t>(width), 4);
  putBigEndian(header, static_cast<uint32_t>(height), 4);
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", deflateZeroRows(width, height));
  putChunk(png, "IEND", "");
  return made.emplace(std::make_pair(width, height), std::move(png)).first->second;
}

std::string jpegBomb(int width, int height) {
  std::string jpeg = "\xff\xd8";
  // A comment fills the file to the size of a plausible small picture.
  jpeg += "\xff\xfe";
  putBigEndian(jpeg, 2 + 1800, 2);
  jpeg += std::string(1800, ' ');
  // One quantisation table of ones.
  jpeg += "\xff\xdb";
  putBigEndian(jpeg, 2 + 65, 2);
  jpeg.push_back('\0');
  jpeg += std::string(64, '\x01');
  // Baseline frame: 8 bits, the claimed size, one grey component.
  jpeg += "\xff\xc0";
  putBigEndian(jpeg, 2 + 9, 2);
  jpeg.push_back('\x08');
  putBigEndian(jpeg, static_cast<uint32_t>(height), 2);
  putBigEndian(jpeg, static_cast<uint32_t>(width), 2);
  jpeg += std::string("\x01\x01\x11\x00", 4);
  // Huffman tables with one code each: DC "difference 0", AC "end of block".
  for (const char* table : {"\x00", "\x10"}) {
    jpeg += "\xff\xc4";
    putBigEndian(jpeg, 2 + 1 + 16 + 1, 2);
    jpeg.push_back(*table);
    jpeg.push_back('\x01');
    jpeg += std::string(15, '\0');
    jpeg.push_back('\0');
  }
  jpeg += "\xff\xda";
  putBigEndian(jpeg, 2 + 6, 2);
  jpeg += std::string("\x01\x01\x00\x00\x3f\x00", 6);
  jpeg += std::string(64, '\0');  // a few blocks of grey; the rest of the scan is missing
  jpeg += "\xff\xd9";
  return jpeg;
}

}  // namespace maker_server
