// The sliding puzzle's pictures: a tile with its frame, the window around the board with its
// close button, and the bar of level buttons under it. Builders only; what the pieces do
// over time belongs to the puzzle (puzzle.h).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/image.h"
#include "scenes/puzzle/board.h"
#include "ui/ui.h"

namespace scenes::puzzle {

// One tile: a piece of the picture under a frame of four corners and four edges.
struct Tile {
  static constexpr float kFramePiece = 20;  // a frame piece is 20 x 20

  int tile_index = 0;  // the piece of the picture it shows, which is also its home position
  bool empty_tile = false;
  engine::GroupPtr group;  // its top-left corner is the tile's place on the board
  std::shared_ptr<engine::SheetImage> picture;
  engine::GroupPtr borderGroup;
  engine::TransitionHandle border_transition = 0;
};

// Makes tile `index` (frame `index` of `sheet`) inside `parent`, at the parent's origin.
Tile buildTile(engine::Graphics& graphics, engine::Group& parent, const engine::ImageSheetPtr& sheet,
               int index, const BoardGeometry& geometry);

// The window around the board: its outer box is 0 to W + 80 by 0 to H + 80 in the board
// group, and its inner area is exactly the board.
struct Window {
  static constexpr float kPiece = 40;     // a window piece is 40 x 40
  static constexpr float kCloseSize = 44;
  static constexpr const char* kCloseNormal = "game/menu_close_11.png";
  static constexpr const char* kClosePressed = "game/menu_close_12.png";

  std::vector<std::shared_ptr<engine::Image>> pieces;
  ui::ButtonPtr closeButton;

  float outerWidth(const BoardGeometry& g) const { return g.width + 2 * kPiece; }
  float outerHeight(const BoardGeometry& g) const { return g.height + 2 * kPiece; }
  void destroy();
};

// A young child's finger needs a target of about this many canvas points each way: a button
// whose picture is smaller takes touches on a box this big around it.
inline constexpr float kLeastTouchPoints = 44;

// Makes the window's pieces and the close button (whose release calls `onClose`) in `board`,
// which is shown at `shownScale` on the canvas.
Window buildWindow(engine::Engine& engine, engine::Group& board, const BoardGeometry& geometry,
                   std::function<void()> onClose, float shownScale);

// The levels: the grid each one plays and its buttons' pictures.
struct Level {
  Grid grid;
  const char* normal;
  const char* selected;
  const char* pressed;
};
inline constexpr int kLevelCount = 3;
inline constexpr std::array<Level, kLevelCount> kLevels{{
    {{2, 3}, "minigame_button_11.png", "minigame_button_14.png", "minigame_button_13.png"},
    {{3, 4}, "minigame_button_21.png", "minigame_button_24.png", "minigame_button_23.png"},
    {{4, 5}, "minigame_button_31.png", "minigame_button_34.png", "minigame_button_33.png"},
}};

// Three level buttons under the window, each a normal and a selected button at the same place
// with exactly one of the two shown. Releasing either calls `onLevel` with the level (from 1).
class LevelBar {
 public:
  static constexpr float kButtonWidth = 82;
  static constexpr float kButtonHeight = 46;
  // The bar is laid out for a board this wide and scaled to the board it serves.
  static constexpr float kDesignWidth = 266;

  // Puts the bar into `content`, shown at `shownScale` on the canvas, with its top centre at
  // (0, top).
  LevelBar(engine::Engine& engine, engine::Group& content, const BoardGeometry& geometry, float top,
           std::function<void(int level)> onLevel, float shownScale);

  // Shows the selected button of `level` and the normal buttons of the others.
  void select(int level);
  void destroy();

  const engine::GroupPtr& group() const { return group_; }
  const ui::ButtonPtr& button(int level, bool selected) const;

 private:
  engine::GroupPtr group_;
  std::array<ui::ButtonPtr, kLevelCount> normal_;
  std::array<ui::ButtonPtr, kLevelCount> selected_;
};

// Every picture file of the window, the tiles' frames, the close button and the level bar.
std::vector<std::string> piecePictures();

}  // namespace scenes::puzzle
