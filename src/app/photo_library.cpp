#include "app/photo_library.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "engine/engine.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPicturesFolder = "Pictures";

// "20251223_140000", in local time, as the person taking the photo reads the clock.
std::string timeStamp(int64_t epochSeconds) {
  const std::time_t time = static_cast<std::time_t>(epochSeconds);
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
  return text;
}

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

}  // namespace

PhotoLibrary::PhotoLibrary(engine::Engine& engine, fs::path folder)
    : engine_(engine), folder_(folder.empty() ? defaultFolder() : std::move(folder)) {}

fs::path PhotoLibrary::defaultFolder() {
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && fs::path(pictures).is_absolute()) {
    return fs::path(pictures) / kFolderName;
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / kPicturesFolder / kFolderName;
  }
  return {};
}

std::optional<fs::path> PhotoLibrary::save(SDL_Surface* picture) {
  const std::optional<fs::path> saved = write(picture);
  const engine::PlatformLog& platform = engine_.native().platform();
  if (saved) {
    platform.line("photo saved " + saved->string());
  } else {
    platform.line("photo not saved " + folder_.string());
  }
  return saved;
}

std::optional<fs::path> PhotoLibrary::saveScreen() {
  const std::unique_ptr<SDL_Surface, SurfaceFree> screen(engine_.captureScreen());
  return save(screen.get());
}

std::optional<fs::path> PhotoLibrary::write(SDL_Surface* picture) {
  if (!picture || folder_.empty()) return std::nullopt;
  std::error_code error;
  fs::create_directories(folder_, error);
  if (!fs::is_directory(folder_, error)) return std::nullopt;
  const std::optional<fs::path> reserved = reserveName();
  if (!reserved) return std::nullopt;
  // The picture is written beside the reserved name and renamed over it in one step.
  if (!engine::Native::savePicture(picture, *reserved)) {
    fs::remove(*reserved, error);
    return std::nullopt;
  }
  return reserved;
}

std::optional<fs::path> PhotoLibrary::reserveName() const {
  const std::string stem = kNamePrefix + timeStamp(engine_.clock().epochSeconds());
  for (int number = 1; number <= kMaxNumberedNames; ++number) {
    std::string name = stem;
    if (number > 1) name.append("_").append(std::to_string(number));
    const fs::path candidate = folder_ / name.append(kExtension);
    // O_EXCL makes taking the name and checking that it was free one step.
    const int file = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file >= 0) {
      ::close(file);
      return candidate;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace app
