/*
 * Checks run from cheapest to costliest: the response's own fields first, then the file's leading
 * bytes, and only then the engine call that takes the file to its target. The first check to fail
 * supplies the returned reason, so a 404 is reported as its status even if its body is no picture.
 */
#include "crosspromo/picture_download.h"

#include <fstream>
#include <string_view>
#include <system_error>

#include "engine/picture_file.h"

namespace crosspromo {

namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kJpegSignature = "\xff\xd8\xff";
constexpr std::string_view kGzipSignature = "\x1f\x8b";

std::string contentType(const engine::HttpResponse& response) {
  const auto found = response.headers.find("content-type");
  return found == response.headers.end() || found->second.empty() ? "none" : found->second;
}

// What the file starts as, when that is not a picture; empty when it starts as one.
std::string notAPicture(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(kPngSignature.size(), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cut to the bytes really read: otherwise an empty file would leave eight zero bytes here and be
  // reported as "not a PNG or JPEG picture" instead of "an empty body".
  head.resize(static_cast<size_t>(in.gcount()));
  if (head.starts_with(kPngSignature) || head.starts_with(kJpegSignature)) return "";
  if (head.empty()) return "an empty body";
  if (head.starts_with(kGzipSignature)) return "a gzip body, not a picture";
  return "not a PNG or JPEG picture";
}

}  // namespace

std::string keepDownloadedPicture(const engine::HttpResponse& response, const std::filesystem::path& target) {
  if (!response.ok) return response.error.empty() ? "the transfer failed" : response.error;
  if (response.status < 200 || response.status > 299) return "status " + std::to_string(response.status);
  if (response.file.empty()) return "nothing was written";
  if (const std::string what = notAPicture(response.file); !what.empty()) {
    // A failed removal is ignored, so the caller still gets the reason the picture was refused.
    std::error_code ignored;
    std::filesystem::remove(response.file, ignored);
    return what + " (content type " + contentType(response) + ")";
  }
  if (!engine::acceptPictureFile(response.file, target)) {
    return "a picture that cannot be decoded or kept (content type " + contentType(response) + ")";
  }
  return "";
}

}  // namespace crosspromo
