#include "app/photo_library.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/staged_file.h"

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

// Encodes `picture` and gives it the first free name "<stem>[_N].png" in `folder`. Touches
// nothing but its arguments and the disk, so that it can run on the writer's thread.
std::optional<fs::path> writePhoto(const fs::path& folder, SDL_Surface* picture, const std::string& stem) {
  if (!picture || folder.empty()) return std::nullopt;
  std::error_code error;
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder, error)) {
    engine::warn("photo not saved: " + folder.string() + " is not a folder that can be made");
    return std::nullopt;
  }
  const std::optional<std::string> bytes = engine::Native::encodePicture(picture, false);
  if (!bytes) {
    engine::warn("photo not saved: the picture could not be encoded");
    return std::nullopt;
  }
  // Written in full, on the disk, before it takes a name of the library's.
  engine::StagedFile staged(folder, *bytes, engine::StagedFile::Durability::Flushed);
  if (!staged.ok()) {
    engine::warn("photo not saved: " + staged.problem());
    return std::nullopt;
  }
  for (int number = 1; number <= PhotoLibrary::kMaxNumberedNames; ++number) {
    std::string name = stem;
    if (number > 1) name.append("_").append(std::to_string(number));
    const fs::path candidate = folder / name.append(PhotoLibrary::kExtension);
    // Taking the name fails when another photo has it, which is never overwritten.
    const int taken = staged.publishAs(candidate);
    if (taken == 0) return candidate;
    if (taken != EEXIST) {
      engine::warn("photo not saved: " + staged.problem());
      return std::nullopt;
    }
  }
  engine::warn("photo not saved: every name for photos of this second is taken in " + folder.string());
  return std::nullopt;
}

}  // namespace

PhotoLibrary::PhotoLibrary(engine::Engine& engine, fs::path folder)
    : engine_(engine), folder_(folder.empty() ? defaultFolder() : std::move(folder)) {
  // What a run killed in the middle of a photo left behind.
  if (!folder_.empty()) engine::StagedFile::removeLeftovers(folder_);
  frameListener_ = engine_.events().addFrameListener([this](const engine::FrameEvent& frame) {
    if (engine_.framesWaitForWork()) {
      finishSaving();
    } else {
      // The pixels of a photo are read back at the frame after its capture, which has
      // already drawn the screen twice.
      readCaptured(frame.frame);
      writer_.deliver();
    }
  });
}

PhotoLibrary::~PhotoLibrary() {
  engine_.events().removeListener(frameListener_);
  finishSaving();
}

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
  const std::optional<fs::path> saved =
      writePhoto(folder_, picture, kNamePrefix + timeStamp(engine_.clock().epochSeconds()));
  report(saved);
  return saved;
}

void PhotoLibrary::report(const std::optional<fs::path>& saved) const {
  const engine::PlatformLog& platform = engine_.native().platform();
  if (saved) {
    platform.line("photo saved " + saved->string());
    engine_.native().offerFile(*saved);
  } else {
    platform.line("photo not saved " + folder_.string());
  }
}

std::optional<fs::path> PhotoLibrary::saveScreen() {
  return save(engine_.captureScreen().get());
}

void PhotoLibrary::saveScreenInBackground(Saved saved) {
  // The screen is drawn now, on the frame: the photo is what the screen shows at the press.
  captured_.push_back({engine_.drawScreenPicture(), kNamePrefix + timeStamp(engine_.clock().epochSeconds()),
                       std::move(saved), engine_.frameCount()});
}

void PhotoLibrary::readCaptured(int beforeFrame) {
  while (!captured_.empty() && captured_.front().frame < beforeFrame) {
    Captured photo = std::move(captured_.front());
    captured_.erase(captured_.begin());
    std::shared_ptr<SDL_Surface> pixels = photo.screen ? engine_.captureScreen(*photo.screen) : nullptr;
    photo.screen.reset();
    writer_.submit([folder = folder_, pixels = std::move(pixels), stem = std::move(photo.stem)] {
                     return writePhoto(folder, pixels.get(), stem);
                   },
                   [this, saved = std::move(photo.saved)](const std::optional<fs::path>& path) {
                     report(path);
                     if (saved) saved(path);
                   });
  }
}

void PhotoLibrary::finishSaving() {
  readCaptured(std::numeric_limits<int>::max());
  writer_.finish();
}

}  // namespace app
