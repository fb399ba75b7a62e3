// The photo library: where the workshop's photos are kept.
//
// On the desktop it is a folder: "Frostella" inside the user's pictures folder
// ($XDG_PICTURES_DIR, else ~/Pictures), or a folder the program is given (--photos). Each
// photo is a new PNG named after the time it was taken; a name already there gets a number,
// so an earlier photo is never overwritten. The picture is written in full under a hidden
// name and flushed to the disk, and only then given its name: the library never shows an
// empty or half-written photo, whether the disk fills up or the game is killed mid-save.
// Every step is checked, and a photo that could not be saved says why on standard error.
//
// saveScreenInBackground() captures the screen on the frame and leaves the encoding and the
// writing to a thread of the library's own; the library waits for that photo before it goes,
// so quitting while a photo is being written still keeps it whole.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/picture_writer.h"
#include "engine/events.h"

struct SDL_Surface;

namespace engine {
class Engine;
class Texture;
}

namespace app {

class PhotoLibrary {
 public:
  static constexpr const char* kFolderName = "Frostella";
  static constexpr const char* kNamePrefix = "Frostella_";
  static constexpr const char* kExtension = ".png";
  // How many numbered names are tried for photos taken in the same second.
  static constexpr int kMaxNumberedNames = 1000;

  using Saved = std::function<void(const std::optional<std::filesystem::path>&)>;

  // Photos go into `folder`; an empty one means defaultFolder().
  explicit PhotoLibrary(engine::Engine& engine, std::filesystem::path folder = {});
  // Waits for the photos being written.
  ~PhotoLibrary();
  PhotoLibrary(const PhotoLibrary&) = delete;
  PhotoLibrary& operator=(const PhotoLibrary&) = delete;

  // "Frostella" inside $XDG_PICTURES_DIR (when it is an absolute path) or ~/Pictures; empty
  // when neither can be found.
  static std::filesystem::path defaultFolder();

  const std::filesystem::path& folder() const { return folder_; }

  // Saves the picture as a new photo and returns its path, or nothing when it could not be
  // saved. Headless runs print "PLATFORM: photo saved <path>" (or "photo not saved <folder>").
  std::optional<std::filesystem::path> save(SDL_Surface* picture);
  // Captures what the screen shows now and saves it as above.
  std::optional<std::filesystem::path> saveScreen();
  // Captures what the screen shows now, and encodes and saves it off the event thread; `saved`
  // is called on the event thread, at a frame after the photo is written (or could not be),
  // with what save() would have returned. A headless frame that waits for HTTP waits for the
  // photo too, so that there the result comes in the frame of the capture.
  void saveScreenInBackground(Saved saved);
  // Whether a photo is being written (or its result not yet handed over).
  bool saving() const { return !captured_.empty() || writer_.busy(); }
  // Waits for the photos being written and hands over their results.
  void finishSaving();

 private:
  // A photo drawn at a frame, its pixels still to be read back.
  struct Captured {
    std::shared_ptr<engine::Texture> screen;
    std::string stem;
    Saved saved;
    int frame = 0;
  };
  void report(const std::optional<std::filesystem::path>& saved) const;
  // Reads back the photos drawn before `beforeFrame` and hands them to the writer.
  void readCaptured(int beforeFrame);

  engine::Engine& engine_;
  std::filesystem::path folder_;
  std::vector<Captured> captured_;
  PictureWriter writer_;
  engine::ListenerId frameListener_ = 0;
};

}  // namespace app
