// The photo library: where the workshop's photos are kept.
//
// On the desktop it is a folder: "Frostella" inside the user's pictures folder
// ($XDG_PICTURES_DIR, else ~/Pictures), or a folder the program is given (--photos). Each
// photo is a new PNG named after the time it was taken; a name already there gets a number,
// so an earlier photo is never overwritten. The picture is written in full under a hidden
// name and flushed to the disk, and only then given its name: the library never shows an
// empty or half-written photo, whether the disk fills up or the game is killed mid-save.
// Every step is checked, and a photo that could not be saved says why on standard error.
#pragma once

#include <filesystem>
#include <optional>

struct SDL_Surface;

namespace engine {
class Engine;
}

namespace app {

class PhotoLibrary {
 public:
  static constexpr const char* kFolderName = "Frostella";
  static constexpr const char* kNamePrefix = "Frostella_";
  static constexpr const char* kExtension = ".png";
  // How many numbered names are tried for photos taken in the same second.
  static constexpr int kMaxNumberedNames = 1000;

  // Photos go into `folder`; an empty one means defaultFolder().
  explicit PhotoLibrary(engine::Engine& engine, std::filesystem::path folder = {});

  // "Frostella" inside $XDG_PICTURES_DIR (when it is an absolute path) or ~/Pictures; empty
  // when neither can be found.
  static std::filesystem::path defaultFolder();

  const std::filesystem::path& folder() const { return folder_; }

  // Saves the picture as a new photo and returns its path, or nothing when it could not be
  // saved. Headless runs print "PLATFORM: photo saved <path>" (or "photo not saved <folder>").
  std::optional<std::filesystem::path> save(SDL_Surface* picture);
  // Captures what the screen shows now and saves it as above.
  std::optional<std::filesystem::path> saveScreen();

 private:
  std::optional<std::filesystem::path> write(SDL_Surface* picture);

  engine::Engine& engine_;
  std::filesystem::path folder_;
};

}  // namespace app
