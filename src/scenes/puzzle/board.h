// The sliding puzzle's rules, without any drawing: the grid and where each tile is, the
// moves a tap may make, the shuffle's random walk of the empty slot, the win, and the board's
// size on screen worked out from the picture.
//
// Positions and tiles are numbered from 1, row by row from the top left; rows and columns
// count from 1. Tile i belongs at position i; the tile whose home is the last position is the
// empty one.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "engine/geometry.h"

namespace scenes::puzzle {

struct Grid {
  int columns = 2;
  int rows = 3;

  int tileCount() const { return columns * rows; }
  // The smallest grid the rules work on: every slot then has at least two neighbours, so the
  // shuffle always finds a tile to move without going straight back.
  bool playable() const { return columns >= 2 && rows >= 2; }
  bool operator==(const Grid&) const = default;
};

struct Cell {
  int row = 1;
  int col = 1;
  bool operator==(const Cell&) const = default;
};

class Board {
 public:
  // A solved board: position i holds tile i.
  explicit Board(Grid grid);

  Grid grid() const { return grid_; }
  int tileCount() const { return grid_.tileCount(); }
  int emptyTile() const { return tileCount(); }

  int tileAt(int position) const { return tiles_.at(static_cast<size_t>(position - 1)); }
  int positionOf(int tile) const { return positions_.at(static_cast<size_t>(tile - 1)); }
  int emptyPosition() const { return positionOf(emptyTile()); }
  Cell cellOf(int position) const;
  // The position of a cell, or nothing for a cell outside the grid.
  std::optional<int> positionAt(Cell cell) const;

  // Where the shuffle may move the empty slot from `position`: its neighbours in the order
  // up, down, left, right, leaving out `previous` (where the slot has just come from).
  std::vector<int> shuffleNeighbours(int position, std::optional<int> previous) const;
  // Where a tapped tile at `position` may go: the first of its neighbours, in the order left,
  // right, up, down, that holds the empty tile.
  std::optional<int> emptyNeighbourOf(int position) const;

  // Exchanges the tiles at two positions.
  void swap(int first, int second);
  bool solved() const;

 private:
  // The neighbours of a position in the order of the given steps, inside the grid only.
  std::vector<int> neighbours(int position, const std::vector<Cell>& steps) const;

  Grid grid_;
  std::vector<int> tiles_;      // the tile at each position
  std::vector<int> positions_;  // the position of each tile
};

// The shuffle: a random walk of the empty slot that never steps straight back.
class ShuffleWalk {
 public:
  static constexpr double kMovesPerTile = 2.5;
  static int targetMoves(int tileCount);

  ShuffleWalk(uint32_t seed, int tileCount);

  int target() const { return target_; }
  int done() const { return done_; }
  bool finished() const { return done_ >= target_; }

  // Picks the position whose tile slides into the empty slot next and counts the move. The
  // caller swaps the two on the board once the slide is over, before asking for the next.
  int nextMove(const Board& board);

 private:
  std::mt19937 random_;
  int target_;
  int done_ = 0;
  std::optional<int> previous_;
};

// The size of the picture the puzzle is cut from, in points.
struct PictureSize {
  float width = 0;
  float height = 0;
};

// The board on screen for one picture and grid. The board's size depends only on the picture:
// it is the picture scaled down to fit the room the window leaves.
struct BoardGeometry {
  // Where the board starts inside the window: the window's frame is one piece wide.
  static constexpr float kOrigin = 40;
  // The picture fits into the canvas less this room, in width and in height (220 x 380).
  static constexpr float kRoom = 100;
  static constexpr float kFitWidth = 320 - kRoom;
  static constexpr float kFitHeight = 480 - kRoom;

  static BoardGeometry of(PictureSize picture, Grid grid);

  float sourceWidth = 0;  // one tile's part of the picture, in the picture's points
  float sourceHeight = 0;
  float fit = 1;          // picture points per board point
  float tileWidth = 0;    // one tile on the board
  float tileHeight = 0;
  float width = 0;        // the whole board
  float height = 0;

  // The top-left corner of a cell in the board group.
  engine::Point tileOrigin(Cell cell) const;
  // A tile's part of the picture, in the picture's points.
  engine::Bounds source(Cell cell) const;
};

}  // namespace scenes::puzzle
