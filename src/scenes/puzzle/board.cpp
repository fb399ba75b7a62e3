/*
 * Keeps the sliding puzzle's state and works out its moves and measurements. Board holds two lists
 * that are inverses of each other, tile by position and position by tile, and swap is what changes
 * them. ShuffleWalk only reads the board and names the next position; the caller makes the swap
 * before asking again. BoardGeometry is independent of both and turns picture and grid into sizes.
 */
#include "scenes/puzzle/board.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace scenes::puzzle {

namespace {

// Steps are row, then column. The order decides which neighbour a random pick means, so changing
// it changes the shuffle a seed gives.
const std::vector<Cell> kShuffleOrder{{-1, 0}, {1, 0}, {0, -1}, {0, 1}};  // up, down, left, right
const std::vector<Cell> kTapOrder{{0, -1}, {0, 1}, {-1, 0}, {1, 0}};      // left, right, up, down

}  // namespace

Board::Board(Grid grid)
    : grid_(grid), tiles_(static_cast<size_t>(grid.tileCount())), positions_(tiles_.size()) {
  std::iota(tiles_.begin(), tiles_.end(), 1);
  std::iota(positions_.begin(), positions_.end(), 1);
}

Cell Board::cellOf(int position) const {
  return {(position - 1) / grid_.columns + 1, (position - 1) % grid_.columns + 1};
}

// Without the column check a step could wrap: with 2 columns, row 1 column 3 would give position
// 3, the start of row 2.
std::optional<int> Board::positionAt(Cell cell) const {
  if (cell.row < 1 || cell.row > grid_.rows || cell.col < 1 || cell.col > grid_.columns) return std::nullopt;
  return (cell.row - 1) * grid_.columns + cell.col;
}

std::vector<int> Board::neighbours(int position, const std::vector<Cell>& steps) const {
  const Cell from = cellOf(position);
  std::vector<int> found;
  for (const Cell& step : steps) {
    if (auto next = positionAt({from.row + step.row, from.col + step.col})) found.push_back(*next);
  }
  return found;
}

std::vector<int> Board::shuffleNeighbours(int position, std::optional<int> previous) const {
  std::vector<int> found = neighbours(position, kShuffleOrder);
  if (previous) std::erase(found, *previous);
  return found;
}

std::optional<int> Board::emptyNeighbourOf(int position) const {
  for (int next : neighbours(position, kTapOrder)) {
    if (tileAt(next) == emptyTile()) return next;
  }
  return std::nullopt;
}

// After the exchange a and b name the tiles now at first and second, so the inverse list is
// updated from them.
void Board::swap(int first, int second) {
  int& a = tiles_.at(static_cast<size_t>(first - 1));
  int& b = tiles_.at(static_cast<size_t>(second - 1));
  std::swap(a, b);
  positions_.at(static_cast<size_t>(a - 1)) = first;
  positions_.at(static_cast<size_t>(b - 1)) = second;
}

bool Board::solved() const {
  for (int position = 1; position <= tileCount(); ++position) {
    if (tileAt(position) != position) return false;
  }
  return true;
}

int ShuffleWalk::targetMoves(int tileCount) {
  // Rounds up: 6 tiles give 15 moves, 9 give 22.5 and so 23.
  return static_cast<int>(std::ceil(tileCount * kMovesPerTile));
}

ShuffleWalk::ShuffleWalk(uint32_t seed, int tileCount) : random_(seed), target_(targetMoves(tileCount)) {}

// Needs a playable grid, or choices could be empty. From a solved 2 by 3 board the slot at 6 may
// go to 4 or 5; after 4 is chosen and swapped, 6 is left out and 2 or 3 remain.
int ShuffleWalk::nextMove(const Board& board) {
  const int empty = board.emptyPosition();
  const std::vector<int> choices = board.shuffleNeighbours(empty, previous_);
  std::uniform_int_distribution<size_t> pick(0, choices.size() - 1);
  const int chosen = choices[pick(random_)];
  previous_ = empty;
  ++done_;
  return chosen;
}

BoardGeometry BoardGeometry::of(PictureSize picture, Grid grid) {
  BoardGeometry g;
  g.sourceWidth = picture.width / static_cast<float>(grid.columns);
  g.sourceHeight = picture.height / static_cast<float>(grid.rows);
  // The larger ratio makes both sides fit: 440 by 380 gives max(2, 1) = 2 and a board of 220 by
  // 190. A picture smaller than the room gets a fit below 1 and is enlarged.
  g.fit = std::max(picture.width / kFitWidth, picture.height / kFitHeight);
  g.tileWidth = g.sourceWidth / g.fit;
  g.tileHeight = g.sourceHeight / g.fit;
  g.width = static_cast<float>(grid.columns) * g.tileWidth;
  g.height = static_cast<float>(grid.rows) * g.tileHeight;
  return g;
}

engine::Point BoardGeometry::tileOrigin(Cell cell) const {
  return {kOrigin + static_cast<float>(cell.col - 1) * tileWidth, kOrigin + static_cast<float>(cell.row - 1) * tileHeight};
}

engine::Bounds BoardGeometry::source(Cell cell) const {
  const float left = static_cast<float>(cell.col - 1) * sourceWidth;
  const float top = static_cast<float>(cell.row - 1) * sourceHeight;
  return {left, top, left + sourceWidth, top + sourceHeight};
}

}  // namespace scenes::puzzle
