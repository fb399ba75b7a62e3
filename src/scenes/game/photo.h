// The workshop's photo and its hand-off to the sliding puzzle, both in step five.
//
// The photo button keeps the finished ice cream: once storage may be written, the buttons
// step aside, the small logo appears in the corner, the screen is captured for the photo
// library with the banner hidden, the camera sounds and a white flash fades out. The picture
// is encoded and written off the frame; once it is on the disk a "Success" alert tells the
// child's parent where it went (or, when it could not be written, a "Photo not saved" alert
// says so). Where the device first asks for the
// storage permission, the photo is taken again by itself as soon as the permission arrives.
//
// The puzzle button hands a picture of the workshop (logo included, buttons not) to the
// sliding puzzle, which then opens inside the workshop root.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/context.h"
#include "app/lib_permissions.h"
#include "app/photo_library.h"
#include "engine/image.h"
#include "engine/shapes.h"
#include "scenes/game/workshop_layers.h"

namespace scenes::game {

// The two calls into the sliding puzzle, in the order they are made.
struct PuzzleHandOff {
  using CloseCallback = std::function<void()>;
  // The puzzle keeps a picture of `root` as it is drawn now.
  std::function<void(const engine::GroupPtr& root)> takeSnapshot;
  // Opens the puzzle with `columns` x `rows` tiles and `level` shown selected, inside
  // `parent`; `onClose` is called when the child closes it.
  std::function<void(int columns, int rows, int level, const engine::GroupPtr& parent, CloseCallback onClose)>
      startGame;
};

class Photo {
 public:
  static constexpr const char* kLogoFile = "logo_small.png";
  static constexpr float kLogoWidth = 125;
  static constexpr float kLogoHeight = 110;
  static constexpr double kLogoFromLeft = 62;  // right of the visible area's left edge
  static constexpr double kLogoY = 55;         // laid out from the top, through calcY
  static constexpr double kFlashFadeMs = 800;
  static constexpr const char* kCameraSound = "camera";
  static constexpr const char* kSuccessTitle = "Success";
  static constexpr const char* kMessageKey = "gallery_save_message";
  // Said instead of "Success" when the photo could not be written (a full disk, say).
  static constexpr const char* kFailureTitle = "Photo not saved";
  static constexpr const char* kFailureMessage =
      "The picture of your Ice Cream could not be saved to the Photo library. "
      "Please make some space on the device and try again.";
  static constexpr int kPuzzleColumns = 2;
  static constexpr int kPuzzleRows = 3;
  static constexpr int kPuzzleLevel = 1;
  static constexpr const char* kPuzzleClosedHook = "minigame_puzzle";

  // `buttons` are the ones that step aside for a picture (photo, puzzle, home, back and
  // balloons; null ones are skipped). `layers`, `library` and `permissions` must outlive this
  // object. Listens for the storage-permission event until it is destroyed; destroying it
  // also cancels a photo retry that has not fired yet.
  Photo(app::Context& context, const WorkshopLayers& layers, app::PhotoLibrary& library,
        app::LibPermissions& permissions, std::vector<engine::DisplayObjectPtr> buttons);
  ~Photo();
  Photo(const Photo&) = delete;
  Photo& operator=(const Photo&) = delete;

  // The photo button. Does nothing yet when the storage permission is being asked for.
  void takePhoto();

  // Where the puzzle button leads; until it is set the puzzle button does nothing.
  void setPuzzle(PuzzleHandOff puzzle) { puzzle_ = std::move(puzzle); }
  // The puzzle button: ignored while the puzzle is open.
  void startPuzzle();
  // The workshop's puzzle-running flag: set when the puzzle opens, cleared when it closes.
  bool puzzleRunning() const { return puzzleRunning_; }
  void clearPuzzleRunning() { puzzleRunning_ = false; }

  // What tests look at.
  bool retryPending() const;
  const std::shared_ptr<engine::Rect>& flash() const { return flash_; }
  // The file of the last photo saved, or nothing when the last save failed (or none was made,
  // or the first is still being written).
  const std::optional<std::filesystem::path>& lastPhoto() const { return lastPhoto_; }

 private:
  // Hides the buttons, remembering which were shown; showButtons() puts them back so.
  void hideButtons();
  void showButtons();
  std::shared_ptr<engine::Image> addLogo(engine::Group& into);
  void capture();
  void announce(const std::optional<std::filesystem::path>& saved);
  void startFlash();
  void removeFlash();
  void onPermissionEvent(const engine::Json& payload);
  void closePuzzle();

  app::Context& context_;
  const WorkshopLayers& layers_;
  app::PhotoLibrary& library_;
  app::LibPermissions& permissions_;
  std::vector<engine::DisplayObjectPtr> buttons_;
  std::vector<bool> shownBefore_;
  PuzzleHandOff puzzle_;
  bool puzzleRunning_ = false;
  std::shared_ptr<engine::Rect> flash_;
  engine::TransitionHandle flashFade_ = 0;
  engine::TimerHandle retry_ = 0;
  engine::ListenerId permissionListener_ = 0;
  std::optional<std::filesystem::path> lastPhoto_;
  // The puzzle may call its close callback late; the callback checks this is still alive.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace scenes::game
