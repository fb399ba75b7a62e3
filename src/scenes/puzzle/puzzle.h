// The sliding puzzle: a picture of the child's ice cream cut into tiles in a framed window.
//
// The workshop first calls takeSnapshot() on its root group, then startGame() with the grid,
// the level shown selected, the group to open in and a close callback. The puzzle pops in,
// shuffles itself by sliding tiles (a random walk of the empty slot seeded from the
// millisecond clock, so a virtual clock makes it repeatable) and then lets the child slide
// tiles next to the empty slot. When the picture is whole again the missing piece fades in,
// a white flash and the win sound follow, and the tiles' frames fade away. The level buttons
// restart it with a finer grid; the close button removes everything, deletes the snapshot
// file and calls the close callback.
//
// One puzzle is open at a time. Every animation and timer is held by a handle, so a restart
// or a close stops whatever runs.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/picture_writer.h"
#include "engine/shapes.h"
#include "scenes/puzzle/board.h"
#include "scenes/puzzle/pieces.h"

namespace scenes::puzzle {

class Puzzle {
 public:
  static constexpr int kChannel = 16;
  static constexpr float kContentScale = 0.8f;
  static constexpr const char* kInitialSnapshotFile = "puzzle.jpg";
  static constexpr const char* kBackground = "promotion_bg.png";
  static constexpr float kBackgroundWidth = 360;
  static constexpr float kBackgroundHeight = 570;

  using CloseCallback = std::function<void()>;

  explicit Puzzle(app::Context& context);
  // An open puzzle is taken down with everything it runs and its snapshot file is deleted;
  // the close callback is not called.
  ~Puzzle();
  Puzzle(const Puzzle&) = delete;
  Puzzle& operator=(const Puzzle&) = delete;

  // Captures a picture of `object` (the part of it on screen) and keeps it with its size in
  // points, for the board; the picture is also saved, off the frame, as a JPEG named after the
  // millisecond clock into the temporary folder. False when nothing could be captured.
  bool takeSnapshot(const engine::DisplayObject& object);
  // Waits until the snapshot file is written.
  void finishSnapshotFile();

  // Opens the puzzle inside `parent`. The grid is taken only when both sizes are given (and
  // at least 2 x 2), else the current one (2 x 3 at first) is kept; `level` (1 to 3, else 1)
  // is the level button shown selected; `onClose` is called once when the puzzle closes.
  // A puzzle already open is first taken down, without its close callback.
  void startGame(std::optional<int> columns, std::optional<int> rows, std::optional<int> level,
                 const engine::GroupPtr& parent, CloseCallback onClose);

  // What the level buttons do: selects `level` and plays its grid afresh.
  void restart(int level);
  // What the close button does: removes everything, stops the sounds, deletes the snapshot
  // file, then calls the close callback and forgets it. Nothing happens when it is closed.
  void close();

  // The state, for the workshop and for tests.
  bool isOpen() const { return root_ != nullptr; }
  bool inputEnabled() const { return input_; }
  int moves() const { return moves_; }
  Grid grid() const { return grid_; }
  // The tiles' positions; null while closed.
  const Board* board() const { return board_.get(); }
  const ShuffleWalk* shuffle() const { return shuffle_ ? &*shuffle_ : nullptr; }
  const BoardGeometry& geometry() const { return geometry_; }
  const std::string& snapshotFile() const { return snapshotFile_; }
  PictureSize snapshotSize() const { return snapshotSize_; }
  engine::SoundId winSound() const { return winSound_; }
  engine::SoundId slideSound() const { return slideSound_; }

  // The display tree: root (in the parent) > background, content > board group (centred,
  // scaled by the pop-in) > board (window pieces, close button, tiles, flash) and the level bar.
  const engine::GroupPtr& root() const { return root_; }
  const std::shared_ptr<engine::Image>& background() const { return background_; }
  const engine::GroupPtr& content() const { return content_; }
  const engine::GroupPtr& boardGroup() const { return boardGroup_; }
  const engine::GroupPtr& boardLayer() const { return boardLayer_; }
  // The tiles by tile index (from 1).
  const Tile& tile(int tileIndex) const { return tiles_.at(static_cast<size_t>(tileIndex - 1)); }
  const Window& window() const { return window_; }
  const LevelBar* levelBar() const { return levelBar_.get(); }
  const std::shared_ptr<engine::Rect>& flash() const { return flash_; }

 private:
  // Opening and closing.
  // The picture's size the board is laid out for.
  PictureSize boardPicture() const;
  void loadSounds();
  void freeSounds();
  void buildRoot(const engine::GroupPtr& parent);
  void buildBoard();
  void takeDown();
  void deleteSnapshotFile();
  // Reads the snapshot's pixels back and has them written as the snapshot file.
  void writeSnapshotFile();

  // The tiles.
  void buildTiles();
  void placeTiles();
  void destroyTiles();
  bool onTileTouch(int tileIndex, engine::TouchEvent& event);

  // The game's steps.
  void popIn(bool thenShuffle);
  void popInStep(size_t step, bool thenShuffle);
  void startShuffle();
  void shuffleStep();
  void moveTile(int tileIndex);
  void checkWin();
  void showMissingPiece();
  void flashAndCheer();
  void fadeFrames();

  void playOnChannel(engine::SoundId sound, float volume, int loops);
  engine::Point cellOrigin(int position) const;

  app::Context& context_;
  engine::Engine& engine_;

  // The snapshot.
  std::string snapshotFile_ = kInitialSnapshotFile;
  PictureSize snapshotSize_;
  engine::TexturePtr snapshotPicture_;  // captured by takeSnapshot(), until the puzzle closes
  engine::TexturePtr picture_;          // the snapshot the board is cut from while it is open
  app::PictureWriter snapshotWriter_;   // writes the snapshot file
  engine::TimerHandle fileTimer_ = 0;   // reads the snapshot back at the frame after it

  // The game.
  Grid grid_;
  BoardGeometry geometry_;
  std::unique_ptr<Board> board_;
  std::optional<ShuffleWalk> shuffle_;
  bool input_ = false;
  int moves_ = 0;
  engine::SoundId winSound_ = 0;
  engine::SoundId slideSound_ = 0;
  CloseCallback onClose_;

  // The display.
  engine::GroupPtr root_;
  std::shared_ptr<engine::Image> background_;
  engine::GroupPtr content_;
  engine::GroupPtr boardGroup_;
  engine::GroupPtr boardLayer_;
  Window window_;
  std::unique_ptr<LevelBar> levelBar_;
  engine::ImageSheetPtr sheet_;
  std::vector<Tile> tiles_;
  std::shared_ptr<engine::Rect> flash_;

  // What runs: every animation and timer, so that a restart or a close can stop it.
  engine::TransitionHandle backgroundFade_ = 0;
  std::array<engine::TransitionHandle, 3> popInSteps_{};
  engine::TransitionHandle shuffleSlide_ = 0;
  engine::TransitionHandle playerSlide_ = 0;
  engine::TransitionHandle missingPieceFade_ = 0;
  engine::TransitionHandle flashFade_ = 0;
  engine::TimerHandle winTimer_ = 0;
};

}  // namespace scenes::puzzle
