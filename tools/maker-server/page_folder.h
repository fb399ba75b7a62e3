// The browser edition's page, served from a folder beside the endpoints, so that the game and
// the maker's servers share one origin (the page asks the servers at its own address). The
// answers carry what a production server sends (tools/web/nginx has the same rules):
//
// - only regular files whose real path lies inside the folder (a symlink out of it, "..",
//   a folder or a device are not served, and such a path goes on to the endpoints);
// - the type a browser insists on (application/wasm streams, a manifest is read by its type);
// - an ETag made from the bytes (so a rebuilt but unchanged file stays 304 Not Modified) and
//   Last-Modified; If-None-Match and If-Modified-Since answer 304;
// - "Cache-Control: no-cache" for every file but the content-named ones
//   (NAME.<16 hex digits>.EXT), which are kept a year and never asked for again;
// - F.br or F.gz, when they lie beside F and the request accepts br or gzip, with
//   Content-Encoding and "Vary: Accept-Encoding";
// - a few byte ranges (Range, If-Range), 416 for more or overlapping ones;
// - bodies read from the file as they are sent, never the whole file in memory.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <httplib.h>

namespace maker_server {

class PageFolder {
 public:
  // Nothing when `folder` is not a folder.
  static std::optional<PageFolder> open(const std::filesystem::path& folder);

  // Answers a GET or HEAD of a file of the folder; false when the request names none.
  bool answer(const httplib::Request& request, httplib::Response& response) const;

  PageFolder(PageFolder&& other) noexcept : root_(std::move(other.root_)) {}

 private:
  explicit PageFolder(std::filesystem::path root) : root_(std::move(root)) {}

  // The real path of a regular file inside the folder for `relative`, or nothing.
  std::optional<std::filesystem::path> inside(const std::filesystem::path& relative) const;
  // The ETag of a file by its bytes, kept while its size and time stay the same.
  std::string tagOf(const std::filesystem::path& file, uintmax_t size, long long modified) const;

  std::filesystem::path root_;
  struct Tag {
    uintmax_t size;
    long long modified;
    std::string tag;
  };
  mutable std::mutex mutex_;
  mutable std::map<std::filesystem::path, Tag> tags_;
};

// The type a page file is sent with, by its extension.
std::string pageTypeOf(const std::filesystem::path& file);
// True for a content-named file: its name ends in ".<16 hex digits>.<extension>".
bool contentNamed(const std::string& fileName);

}  // namespace maker_server
