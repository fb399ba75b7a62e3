/*
 * Turns a request path into a real file under the root, lets a precompressed copy stand in for it,
 * and then settles the status: 304 from the validators, 416 or 206 from the byte ranges, else 200.
 * The body is only described here, as a list of pieces that httplib pulls later, so the open file
 * is shared with the content provider and outlives the call. Size, modification time and body come
 * from that one descriptor. A refused path returns false before the response is touched, so the
 * endpoints can still answer it. Concurrent answers share the tag cache, which is guarded by a
 * mutex.
 */
#include "page_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <memory>
#include <regex>
#include <vector>

#include <openssl/evp.h>

#include "byte_ranges.h"

namespace maker_server {

namespace {

constexpr const char* kNoCache = "no-cache";
// With "immutable" a browser does not ask again even on a reload, so this fits only files whose
// name changes whenever their bytes do.
constexpr const char* kKeptForAYear = "public, max-age=31536000, immutable";
constexpr size_t kReadBytes = 64 * 1024;

// An open file, closed when the last answer that reads it is gone.
struct OpenFile {
  int fd = -1;
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
};

// One candidate for the body, the plain file or a compressed copy. Size and times belong to that
// very file, so the length, the ranges and the ETag all count its encoded bytes.
struct Representation {
  std::shared_ptr<OpenFile> file;
  std::filesystem::path path;
  uint64_t size = 0;
  long long modifiedNs = 0;
  time_t modified = 0;
  std::string encoding;  // "br", "gzip" or empty
};

std::optional<Representation> openRegular(const std::filesystem::path& path, const std::string& encoding) {
  auto file = std::make_shared<OpenFile>();
  // The path arrives already resolved by inside(), so a symlink as its last component means the
  // name changed since then, and O_NOFOLLOW makes the open fail.
  file->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  struct stat info {};
  // The checks look at the descriptor, not at the name again, so they hold for the file that will
  // be read. An early return closes it through OpenFile.
  if (file->fd < 0 || fstat(file->fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return Representation{file, path, static_cast<uint64_t>(info.st_size),
                        static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
                        info.st_mtim.tv_sec, encoding};
}

std::string lower(std::string text) {
  // tolower is defined only for unsigned char values and EOF, hence the parameter type: a plain
  // char may be negative for bytes past 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Whether an Accept-Encoding value accepts `coding` (by name or "*", with a q above 0).
bool accepts(const std::string& header, const std::string& coding) {
  bool named = false;
  bool accepted = false;
  bool anyAccepted = false;
  size_t start = 0;
  while (start <= header.size()) {
    const size_t comma = std::min(header.find(',', start), header.size());
    std::string item = lower(header.substr(start, comma - start));
    start = comma + 1;
    item.erase(std::remove_if(item.begin(), item.end(), [](char c) { return c == ' ' || c == '\t'; }), item.end());
    const size_t semicolon = item.find(';');
    const std::string name = item.substr(0, semicolon);
    bool positive = true;
    if (semicolon != std::string::npos) {
      const size_t q = item.find("q=", semicolon);
      if (q != std::string::npos) {
        const std::string value = item.substr(q + 2);
        // The weight is not parsed as a number: one digit from 1 to 9 makes it positive. "0.5"
        // accepts, while "0", "0.000" and an empty value refuse.
        positive = !value.empty() && std::any_of(value.begin(), value.end(), [](char c) { return c >= '1' && c <= '9'; });
      }
    }
    if (name == coding) {
      named = true;
      accepted = positive;
    } else if (name == "*") {
      anyAccepted = positive;
    }
  }
  // An entry by name outranks "*", wherever either stands. With "gzip;q=0, *" gzip is refused, as
  // it is named with a zero weight, and br is accepted through the star.
  return named ? accepted : anyAccepted;
}

std::string httpDate(time_t when) {
  tm parts{};
  gmtime_r(&when, &parts);
  std::array<char, 64> text{};
  const size_t length = strftime(text.data(), text.size(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return std::string(text.data(), length);
}

std::optional<time_t> readHttpDate(const std::string& text) {
  tm parts{};
  // Only this one date form is read, and to its very end; for other text the caller gets nothing
  // and treats the file as changed. timegm reads the parts as UTC, where mktime would apply the
  // local time zone.
  const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
  if (!end || *end != '\0') return std::nullopt;
  return timegm(&parts);
}

// Whether an If-None-Match value names `tag` (weakly, as that header compares) or is "*".
bool namesTag(const std::string& header, const std::string& tag) {
  size_t start = 0;
  while (start < header.size()) {
    // Splitting at commas and dropping blanks cannot damage our own tags, which hold only hex
    // digits between their quotes.
    const size_t comma = std::min(header.find(',', start), header.size());
    std::string item = header.substr(start, comma - start);
    start = comma + 1;
    item.erase(std::remove_if(item.begin(), item.end(), [](char c) { return c == ' ' || c == '\t'; }), item.end());
    if (item.starts_with("W/")) item.erase(0, 2);
    if (item == "*" || item == tag) return true;
  }
  return false;
}

// The body of an answer in pieces: text of its own, or bytes of the file.
struct Piece {
  std::string text;
  uint64_t first = 0;
  uint64_t length = 0;  // of the file's bytes, when `text` is empty
  uint64_t size() const { return text.empty() ? length : text.size(); }
};

// The provider keeps no position: each call finds its piece from the offset alone and writes from
// that piece only, and httplib asks again with the advanced offset. With 90 bytes of text before
// 100 file bytes starting at 500, offset 120 skips the text, leaves 30, and reads 70 bytes from
// 530.
void sendPieces(httplib::Response& response, std::shared_ptr<OpenFile> file, std::vector<Piece> pieces,
                const std::string& type) {
  uint64_t total = 0;
  for (const Piece& piece : pieces) total += piece.size();
  if (total == 0) {
    response.set_content("", type);  // an empty file: a length of 0, no provider to ask
    return;
  }
  response.set_content_provider(
      total, type,
      [file = std::move(file), pieces = std::move(pieces)](size_t offset, size_t, httplib::DataSink& sink) {
        uint64_t at = offset;
        for (const Piece& piece : pieces) {
          if (at >= piece.size()) {
            at -= piece.size();
            continue;
          }
          if (!piece.text.empty()) return sink.write(piece.text.data() + at, piece.text.size() - at);
          // One call holds at most 64 KiB: a piece of 150000 bytes goes out as 65536, 65536 and
          // 18928, if each read is full.
          std::vector<char> bytes(std::min<uint64_t>(kReadBytes, piece.length - at));
          const ssize_t read = pread(file->fd, bytes.data(), bytes.size(), static_cast<off_t>(piece.first + at));
          if (read <= 0) return false;  // the file shrank: the connection closes
          return sink.write(bytes.data(), static_cast<size_t>(read));
        }
        return false;
      });
}

std::string contentRange(const ByteRange& range, uint64_t size) {
  return "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" + std::to_string(size);
}

}  // namespace

std::string pageTypeOf(const std::filesystem::path& file) {
  static const std::map<std::string, std::string> kTypes{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".wasm", "application/wasm"},
      {".data", "application/octet-stream"},
      {".txt", "text/plain; charset=utf-8"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".ogg", "audio/ogg"},
      {".mp3", "audio/mpeg"},
      {".wav", "audio/wav"},
      {".caf", "audio/x-caf"},
  };
  // Only the last extension counts, so "app.js.br" would get the fallback type. answer() therefore
  // passes the plain file's path even when it sends a compressed copy.
  const auto found = kTypes.find(lower(file.extension().string()));
  return found == kTypes.end() ? "application/octet-stream" : found->second;
}

bool contentNamed(const std::string& fileName) {
  // The digits must be lowercase, and just one extension may follow them:
  // "app.0123456789abcdef.js" matches, "app.0123456789abcdef.js.map" does not and is revalidated
  // on use.
  static const std::regex kContentName(R"(\.[0-9a-f]{16}\.[A-Za-z0-9]+$)");
  return std::regex_search(fileName, kContentName);
}

std::optional<PageFolder> PageFolder::open(const std::filesystem::path& folder) {
  std::error_code error;
  // The root is stored with its symlinks resolved, because inside() compares it with resolved
  // paths component by component.
  const auto root = std::filesystem::canonical(folder, error);
  if (error || !std::filesystem::is_directory(root, error)) return std::nullopt;
  return PageFolder(root);
}

std::optional<std::filesystem::path> PageFolder::inside(const std::filesystem::path& relative) const {
  std::error_code error;
  const auto real = std::filesystem::canonical(root_ / relative, error);
  if (error) return std::nullopt;
  // Compares whole components, not characters: for the root /srv/page, the file /srv/page2/a
  // differs at "page2", though its text begins the same. A path that ends together with the root
  // is the root itself and is refused.
  const auto [rootEnd, realAt] = std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
  if (rootEnd != root_.end() || realAt == real.end()) return std::nullopt;
  if (!std::filesystem::is_regular_file(real, error)) return std::nullopt;
  return real;
}

// The lock covers the lookup and the store but not the hashing, so a large file does not hold up
// other answers. Two threads may then hash the same file at once, and the later store replaces the
// earlier. An edit that keeps both size and modification time keeps the old tag.
std::string PageFolder::tagOf(const std::filesystem::path& file, uintmax_t size, long long modified) const {
  {
    std::lock_guard lock(mutex_);
    const auto found = tags_.find(file);
    if (found != tags_.end() && found->second.size == size && found->second.modified == modified) {
      return found->second.tag;
    }
  }
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
  OpenFile in;
  in.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<char> bytes(kReadBytes);
  for (ssize_t read = 0; in.fd >= 0 && (read = ::read(in.fd, bytes.data(), bytes.size())) > 0;) {
    EVP_DigestUpdate(context.get(), bytes.data(), static_cast<size_t>(read));
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(context.get(), digest.data(), &length);
  static const char* kHex = "0123456789abcdef";
  std::string tag = "\"";
  // Half of the SHA-256 digest is used: 16 bytes become 32 hex digits, and the quotes are part of
  // the tag.
  for (unsigned int i = 0; i < 16 && i < length; ++i) tag += {kHex[digest[i] >> 4], kHex[digest[i] & 15]};
  tag += '"';
  std::lock_guard lock(mutex_);
  tags_[file] = {size, modified, tag};
  return tag;
}

bool PageFolder::answer(const httplib::Request& request, httplib::Response& response) const {
  const bool head = request.method == "HEAD";
  if ((request.method != "GET" && !head) || request.path.empty() || request.path.front() != '/') return false;
  std::string relative = request.path.substr(1);
  // "/docs/" becomes docs/index.html, but "/docs" names a folder, which inside() refuses, so it
  // goes on to the endpoints without a redirect.
  if (relative.empty() || relative.back() == '/') relative += "index.html";
  // A NUL would end the name early at c_str(), so the file opened could differ from the path
  // checked.
  if (relative.find('\0') != std::string::npos || relative.find('\\') != std::string::npos) return false;
  for (const auto& segment : std::filesystem::path(relative)) {
    // "//a" leaves the absolute path "/a", and joining that to root_ would discard the root; its
    // first segment "/" stops it here.
    if (segment.empty() || segment == "." || segment == ".." || segment == "/") return false;
  }
  const auto real = inside(relative);
  if (!real) return false;
  auto plain = openRegular(*real, "");
  if (!plain) return false;

  // The precompressed copies beside the file, by the client's preference of ours: br, gzip.
  const std::string acceptEncoding = request.get_header_value("Accept-Encoding");
  std::optional<Representation> chosen;
  bool compressedCopies = false;
  for (const auto& [suffix, coding] : {std::pair{".br", "br"}, std::pair{".gz", "gzip"}}) {
    const auto copy = inside(relative + suffix);
    if (!copy) continue;
    // Noted even when this client accepts no copy: a cache must learn from Vary that the plain
    // answer, too, depends on Accept-Encoding.
    compressedCopies = true;
    // The order of the list decides, not the client's weights: "gzip, br;q=0.1" still gets br. A
    // br copy that fails to open leaves the choice empty, so gzip gets its turn.
    if (!chosen && accepts(acceptEncoding, coding)) chosen = openRegular(*copy, coding);
  }
  Representation& sent = chosen ? *chosen : *plain;

  const std::string type = pageTypeOf(*real);
  const std::string tag = tagOf(sent.path, sent.size, sent.modifiedNs);
  const std::string modified = httpDate(sent.modified);
  response.set_header("Cache-Control", contentNamed(real->filename().string()) ? kKeptForAYear : kNoCache);
  response.set_header("ETag", tag);
  response.set_header("Last-Modified", modified);
  response.set_header("Accept-Ranges", "bytes");
  response.set_header("X-Content-Type-Options", "nosniff");
  if (compressedCopies) response.set_header("Vary", "Accept-Encoding");
  if (!sent.encoding.empty()) response.set_header("Content-Encoding", sent.encoding);

  bool unchanged = false;
  // If-None-Match settles the matter alone when present; the date, with its whole seconds, is
  // consulted only without it.
  if (request.has_header("If-None-Match")) {
    unchanged = namesTag(request.get_header_value("If-None-Match"), tag);
  } else if (request.has_header("If-Modified-Since")) {
    const auto since = readHttpDate(request.get_header_value("If-Modified-Since"));
    unchanged = since && sent.modified <= *since;
  }
  if (unchanged) {
    response.status = 304;
    return true;
  }

  RangeAnswer ranges;
  if (request.has_header("Range")) {
    const std::string ifRange = request.get_header_value("If-Range");
    // If-Range must repeat our ETag or date exactly. Otherwise the client's part is of other
    // bytes, and the Range header is left unread.
    if (ifRange.empty() || ifRange == tag || ifRange == modified) {
      ranges = readRanges(request.get_header_value("Range"), sent.size);
    }
  }
  if (ranges.kind == RangeAnswer::Unsatisfiable) {
    response.status = 416;
    response.set_header("Content-Range", "bytes */" + std::to_string(sent.size));
    return true;
  }
  std::vector<Piece> pieces;
  std::string bodyType = type;
  if (ranges.kind == RangeAnswer::Whole) {
    response.status = 200;
    pieces.push_back({{}, 0, sent.size});
  } else if (ranges.parts.size() == 1) {
    response.status = 206;
    response.set_header("Content-Range", contentRange(ranges.parts.front(), sent.size));
    pieces.push_back({{}, ranges.parts.front().first, ranges.parts.front().length()});
  } else {
    response.status = 206;
    // Skips the opening quote of the tag and takes 16 of its digits, so the same bytes give the
    // same boundary.
    const std::string boundary = "frostella-" + tag.substr(1, 16) + "-parts";
    bodyType = "multipart/byteranges; boundary=" + boundary;
    for (const ByteRange& part : ranges.parts) {
      // The leading line break belongs to the delimiter, so nothing has to follow a part's file
      // bytes. Two ranges make five pieces: two headers, two stretches of the file and the closing
      // delimiter.
      pieces.push_back({"\r\n--" + boundary + "\r\nContent-Type: " + type + "\r\nContent-Range: " +
                        contentRange(part, sent.size) + "\r\n\r\n"});
      pieces.push_back({{}, part.first, part.length()});
    }
    pieces.push_back({"\r\n--" + boundary + "--\r\n"});
  }
  (void)head;  // HEAD: httplib sends the headers and the length, never the body
  sendPieces(response, sent.file, std::move(pieces), bodyType);
  return true;
}

}  // namespace maker_server
