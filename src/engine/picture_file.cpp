/*
 * Decides whether a file holds a usable picture and moves it into place if so. The leading bytes
 * are compared first, and SDL_image decodes the file only when they match.
 */
#include "engine/picture_file.h"

#include <SDL_image.h>

#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kJpegSignature = "\xff\xd8\xff";

}  // namespace

bool isPictureFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(kPngSignature.size(), '\0');
  // A file shorter than eight bytes fails here, even if it starts like a JPEG.
  if (!in.read(head.data(), static_cast<std::streamsize>(head.size()))) return false;
  if (!head.starts_with(kPngSignature) && !head.starts_with(kJpegSignature)) return false;
  SDL_Surface* surface = IMG_Load(file.c_str());
  if (!surface) return false;
  const bool sized = surface->w > 0 && surface->h > 0;
  SDL_FreeSurface(surface);
  return sized;
}

bool acceptPictureFile(const std::filesystem::path& incoming, const std::filesystem::path& target) {
  std::error_code error;
  if (isPictureFile(incoming)) {
    std::filesystem::rename(incoming, target, error);
    if (!error) return true;
  }
  // Reached for a non-picture and for a failed rename; a failed removal goes unreported.
  std::filesystem::remove(incoming, error);
  return false;
}

}  // namespace engine
