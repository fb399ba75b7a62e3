#include "picture_bombs.h"

#include <zlib.h>

#include <cstdint>
#include <algorithm>
#include <map>
#include <tuple>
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

// Writes a deflate stream bit by bit, least significant bit first, as the format packs them.
class BitWriter {
 public:
  void put(uint32_t bits, int count) {
    for (int i = 0; i < count; ++i) putBit((bits >> i) & 1);
  }
  // A Huffman code goes most significant bit first.
  void putCode(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) putBit((code >> i) & 1);
  }
  void putBit(uint32_t bit) {
    if (used_ == 0) out_.push_back('\0');
    out_.back() = static_cast<char>(out_.back() | (bit << used_));
    used_ = (used_ + 1) % 8;
  }
  size_t size() const { return out_.size(); }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
  int used_ = 0;
};

// A zlib stream of `zeros` zero bytes (at least 1) written with the fixed codes of deflate:
// a literal zero, then copies of 258 bytes from one back, 13 bits each.
std::string zlibZeros(uint64_t zeros) {
  BitWriter bits;
  bits.put(1, 1);  // the last block
  bits.put(1, 2);  // fixed codes
  bits.putCode(0x30, 8);  // literal 0
  uint64_t written = 1;
  auto copy = [&bits](int length) {
    // Length codes 257..279 take 7 bits (0000001..), 280..287 8 bits (11000000..); the
    // lengths used here: 258 (code 285) and 3..10 (codes 257..264, no extra bits).
    if (length == 258) {
      bits.putCode(0xc5, 8);
    } else {
      bits.putCode(static_cast<uint32_t>(length - 2), 7);  // 257 + (length - 3), as 7 bits from 0
    }
    bits.putCode(0, 5);  // distance code 0: one back
  };
  while (zeros - written >= 258) {
    copy(258);
    written += 258;
  }
  while (zeros - written >= 3) {
    const int length = static_cast<int>(std::min<uint64_t>(10, zeros - written));
    copy(length);
    written += static_cast<uint64_t>(length);
  }
  while (written < zeros) {
    bits.putCode(0x30, 8);
    ++written;
  }
  bits.putCode(0, 7);  // end of block
  std::string out = "\x78\x01";
  out += bits.take();
  // Adler-32 of zeros: the first sum stays 1, the second adds 1 per byte.
  const uint32_t adler = static_cast<uint32_t>((zeros % 65521) << 16) | 1u;
  putBigEndian(out, adler, 4);
  return out;
}

}  // namespace

std::string pngPadded(int width, int height, size_t dataBytes) {
  static std::mutex mutex;
  static std::map<std::tuple<int, int, size_t>, std::string> made;
  std::lock_guard lock(mutex);
  if (auto found = made.find({width, height, dataBytes}); found != made.end()) return found->second;
  const uint64_t rows = static_cast<uint64_t>(height) * (static_cast<uint64_t>(width) * 4 + 1);
  // 13 bits carry 258 zeros.
  const uint64_t zeros = std::max<uint64_t>(rows, static_cast<uint64_t>(dataBytes) * 8 / 13 * 258);
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  putBigEndian(header, static_cast<uint32_t>(width), 4);
  putBigEndian(header, static_cast<uint32_t>(height), 4);
  header += std::string("\x08\x06\x00\x00\x00", 5);
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", zlibZeros(zeros));
  putChunk(png, "IEND", "");
  return made.emplace(std::make_tuple(width, height, dataBytes), std::move(png)).first->second;
}

std::string jpegScans(int width, int height, int scans) {
  std::string jpeg = "\xff\xd8";
  jpeg += "\xff\xdb";
  putBigEndian(jpeg, 2 + 65, 2);
  jpeg.push_back('\0');
  jpeg += std::string(64, '\x01');
  // Progressive frame: 8 bits, one grey component.
  jpeg += "\xff\xc2";
  putBigEndian(jpeg, 2 + 9, 2);
  jpeg.push_back('\x08');
  putBigEndian(jpeg, static_cast<uint32_t>(height), 2);
  putBigEndian(jpeg, static_cast<uint32_t>(width), 2);
  jpeg += std::string("\x01\x01\x11\x00", 4);
  // A DC table whose one code (a single 0 bit) means "no change", and an AC table whose one
  // code means "the next 2^14 blocks end here" (EOBRUN, 14 extra bits).
  for (const auto& [table, symbol] : {std::pair<char, char>{'\x00', '\x00'}, {'\x10', '\xe0'}}) {
    jpeg += "\xff\xc4";
    putBigEndian(jpeg, 2 + 1 + 16 + 1, 2);
    jpeg.push_back(table);
    jpeg.push_back('\x01');
    jpeg += std::string(15, '\0');
    jpeg.push_back(symbol);
  }
  const uint64_t blocks = static_cast<uint64_t>((width + 7) / 8) * static_cast<uint64_t>((height + 7) / 8);
  // The first DC scan: one 0 bit a block, padded with ones.
  jpeg += "\xff\xda";
  putBigEndian(jpeg, 2 + 6, 2);
  jpeg += std::string("\x01\x01\x00\x00\x00\x00", 6);
  jpeg += std::string(static_cast<size_t>(blocks / 8), '\0');
  if (blocks % 8) jpeg.push_back(static_cast<char>(0xff >> (blocks % 8)));
  // The band scans: coefficient 1 alone, every block ended by runs of 2^14 blocks (15 zero
  // bits each, so no byte needs stuffing), padded with ones.
  const uint64_t runBits = (blocks + 16383) / 16384 * 15;
  std::string band(static_cast<size_t>((runBits + 7) / 8), '\0');
  if (runBits % 8) band.back() = static_cast<char>(0xff >> (runBits % 8));
  for (int i = 0; i < scans; ++i) {
    jpeg += "\xff\xda";
    putBigEndian(jpeg, 2 + 6, 2);
    jpeg += std::string("\x01\x01\x00\x01\x01\x00", 6);
    jpeg += band;
  }
  jpeg += "\xff\xd9";
  return jpeg;
}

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
