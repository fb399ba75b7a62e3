// The sliding puzzle: its board geometry, the shuffle's walk, the child's moves, the win with
// its missing piece, flash and sound, restarts at another level, and closing in every state.
#include "scenes/puzzle/puzzle.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/context.h"
#include "engine/image.h"
#include "engine/shapes.h"
#include "support/headless_engine.h"
#include "support/param_names.h"

namespace {

using engine::Point;
using engine::TouchPhase;
using scenes::puzzle::Board;
using scenes::puzzle::BoardGeometry;
using scenes::puzzle::Cell;
using scenes::puzzle::Grid;
using scenes::puzzle::kLevels;
using scenes::puzzle::LevelBar;
using scenes::puzzle::PictureSize;
using scenes::puzzle::Puzzle;
using scenes::puzzle::ShuffleWalk;
using scenes::puzzle::Tile;

// ---------------------------------------------------------------------------------------------
// Helpers on the rules alone.

// Whether a board can be solved: each slide swaps two entries (flipping the permutation's
// parity) and moves the empty slot one step (flipping the parity of its distance from home),
// so a board is reachable from the solved one exactly when the two parities agree.
bool solvable(const Board& board) {
  const int n = board.tileCount();
  int inversions = 0;
  for (int a = 1; a <= n; ++a) {
    for (int b = a + 1; b <= n; ++b) inversions += board.tileAt(a) > board.tileAt(b) ? 1 : 0;
  }
  const Cell empty = board.cellOf(board.emptyPosition());
  const Cell home = board.cellOf(n);
  const int distance = std::abs(empty.row - home.row) + std::abs(empty.col - home.col);
  return inversions % 2 == distance % 2;
}

std::vector<int> tilesOf(const Board& board) {
  std::vector<int> tiles;
  for (int position = 1; position <= board.tileCount(); ++position) tiles.push_back(board.tileAt(position));
  return tiles;
}

// The tiles to tap, in order, that solve a small board (breadth first over its states).
std::vector<int> solution(const Board& start) {
  std::map<std::vector<int>, std::pair<std::vector<int>, int>> cameFrom;  // state: previous, tile tapped
  std::deque<Board> queue{start};
  cameFrom[tilesOf(start)] = {{}, 0};
  while (!queue.empty()) {
    Board board = queue.front();
    queue.pop_front();
    if (board.solved()) {
      std::vector<int> taps;
      for (auto state = tilesOf(board); cameFrom.at(state).second != 0; state = cameFrom.at(state).first) {
        taps.insert(taps.begin(), cameFrom.at(state).second);
      }
      return taps;
    }
    const int empty = board.emptyPosition();
    for (int from : board.shuffleNeighbours(empty, std::nullopt)) {
      Board next = board;
      const int tapped = next.tileAt(from);
      next.swap(empty, from);
      if (cameFrom.emplace(tilesOf(next), std::pair{tilesOf(board), tapped}).second) queue.push_back(next);
    }
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// The board's geometry.

struct GeometryCase {
  const char* name;
  PictureSize picture;
  Grid grid;
  float boardWidth, boardHeight, tileWidth, tileHeight;
};

class PuzzleGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(PuzzleGeometry, FitsThePictureInsideTheRoomWithItsProportions) {
  const GeometryCase& c = GetParam();
  const BoardGeometry g = BoardGeometry::of(c.picture, c.grid);
  EXPECT_NEAR(g.width, c.boardWidth, 1e-3);
  EXPECT_NEAR(g.height, c.boardHeight, 1e-3);
  EXPECT_NEAR(g.tileWidth, c.tileWidth, 1e-3);
  EXPECT_NEAR(g.tileHeight, c.tileHeight, 1e-3);
  EXPECT_LE(g.width, 220 + 1e-3);
  EXPECT_LE(g.height, 380 + 1e-3);
  EXPECT_NEAR(g.width / g.height, c.picture.width / c.picture.height, 1e-4);
  // The last tile ends where the board ends, and its part of the picture where the picture ends.
  const Cell last{c.grid.rows, c.grid.columns};
  const Point corner = g.tileOrigin(last);
  EXPECT_NEAR(corner.x + g.tileWidth, 40 + g.width, 1e-3);
  EXPECT_NEAR(corner.y + g.tileHeight, 40 + g.height, 1e-3);
  EXPECT_NEAR(g.source(last).xMax, c.picture.width, 1e-3);
  EXPECT_NEAR(g.source(last).yMax, c.picture.height, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    PuzzlePictures, PuzzleGeometry,
    testing::Values(GeometryCase{"screen_level1", {320, 480}, {2, 3}, 220, 330, 110, 110},
                    GeometryCase{"screen_level2", {320, 480}, {3, 4}, 220, 330, 220.0f / 3, 82.5f},
                    GeometryCase{"screen_level3", {320, 480}, {4, 5}, 220, 330, 55, 66},
                    GeometryCase{"tall", {200, 800}, {2, 3}, 95, 380, 47.5f, 380.0f / 3},
                    GeometryCase{"wide", {600, 300}, {4, 5}, 220, 110, 55, 22}),
    [](const testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The rules of a move and of the shuffle's walk.

TEST(PuzzleBoard, OnlyATileSharingAnEdgeWithTheGapMayMove) {
  Board board({3, 4});
  board.swap(12, 8);  // the gap at row 3, column 2 (position 8)
  ASSERT_EQ(board.emptyPosition(), 8);
  struct Case {
    int position;
    std::optional<int> target;
  };
  for (const Case c : {Case{7, 8}, Case{9, 8}, Case{5, 8}, Case{11, 8},            // left, right, up, down
                       Case{4, {}}, Case{6, {}}, Case{10, {}}, Case{12, {}},        // diagonal
                       Case{2, {}}, Case{1, {}}}) {                                // farther away
    EXPECT_EQ(board.emptyNeighbourOf(c.position), c.target) << "tile at " << c.position;
  }
}

TEST(PuzzleBoard, TheShuffleLooksUpDownLeftRightAndNeverBack) {
  const Board board({3, 4});
  EXPECT_EQ(board.shuffleNeighbours(5, std::nullopt), (std::vector<int>{2, 8, 4, 6}));
  EXPECT_EQ(board.shuffleNeighbours(5, 8), (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(board.shuffleNeighbours(12, std::nullopt), (std::vector<int>{9, 11}));
  EXPECT_EQ(board.shuffleNeighbours(1, 4), (std::vector<int>{2}));
}

struct WalkCase {
  Grid grid;
  int moves;
};

class PuzzleShuffleWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(PuzzleShuffleWalk, MakesItsMovesNeverStraightBackAndLeavesASolvableBoard) {
  const WalkCase& c = GetParam();
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    Board board(c.grid);
    ShuffleWalk walk(seed, board.tileCount());
    EXPECT_EQ(walk.target(), c.moves);
    std::optional<int> cameFrom;
    while (!walk.finished()) {
      const int empty = board.emptyPosition();
      const int picked = walk.nextMove(board);
      ASSERT_TRUE(board.emptyNeighbourOf(picked).has_value()) << "seed " << seed;
      ASSERT_NE(std::optional<int>(picked), cameFrom) << "seed " << seed << " went straight back";
      board.swap(empty, picked);
      cameFrom = empty;
    }
    EXPECT_EQ(walk.done(), c.moves);
    EXPECT_TRUE(solvable(board)) << "seed " << seed;
  }
}

TEST_P(PuzzleShuffleWalk, IsTheSameWalkForTheSameSeed) {
  auto walkFrom = [&](uint32_t seed) {
    Board board(GetParam().grid);
    ShuffleWalk walk(seed, board.tileCount());
    while (!walk.finished()) {
      const int empty = board.emptyPosition();
      board.swap(empty, walk.nextMove(board));
    }
    return tilesOf(board);
  };
  EXPECT_EQ(walkFrom(1234), walkFrom(1234));
}

INSTANTIATE_TEST_SUITE_P(PuzzleGrids, PuzzleShuffleWalk,
                         testing::Values(WalkCase{{2, 3}, 15}, WalkCase{{3, 4}, 30}, WalkCase{{4, 5}, 50}),
                         [](const testing::TestParamInfo<WalkCase>& info) {
                           const Grid& grid = info.param.grid;
                           return "grid_" + std::to_string(grid.columns) + "x" + std::to_string(grid.rows);
                         });

// ---------------------------------------------------------------------------------------------
// The puzzle on screen, opened over a hand-made picture: left half red, right half blue, over
// a green backdrop wider than the screen (the picture is only what the screen shows).

class PuzzleTest : public testing::Test {
 protected:
  PuzzleTest() : context(*engine, {"play", false, {}}, log), puzzle(context) {
    parent = engine->stage().add<engine::Group>();
    rect({160, 240}, 560, 570, {0, 1, 0, 1});
    rect({80, 240}, 160, 480, {1, 0, 0, 1});
    rect({240, 240}, 160, 480, {0, 0, 1, 1});
    // Something below the puzzle that would notice a touch reaching it.
    parent->child(0)->addTouchListener([this](engine::TouchEvent& event) {
      if (event.phase == TouchPhase::Began) ++touchesBelow;
      return true;
    });
    childrenBefore = parent->numChildren();
  }

  void rect(Point centre, float w, float h, engine::Color fill) {
    auto shape = parent->add<engine::Rect>(w, h);
    shape->x = centre.x;
    shape->y = centre.y;
    shape->fill = fill;
  }

  // What the workshop does: a snapshot of its root, then the game at 2 x 3, level 1.
  void open() {
    ASSERT_TRUE(puzzle.takeSnapshot(*parent));
    puzzle.startGame(2, 3, 1, parent, [this] { ++closes; });
  }
  void runUntil(const std::function<bool()>& done, double maxMs = 8000) {
    for (double waited = 0; !done() && waited < maxMs; waited += engine::Engine::kFrameMs) engine->frame();
  }
  void untilPlayable() {
    runUntil([this] { return puzzle.inputEnabled(); });
    ASSERT_TRUE(puzzle.inputEnabled());
  }
  void touch(TouchPhase phase, Point at) {
    engine->queueTouch(phase, at);
    engine->frame();
  }
  void tapAt(Point at) {
    touch(TouchPhase::Began, at);
    touch(TouchPhase::Ended, at);
  }
  static Point centreOf(const engine::DisplayObject& object) {
    const engine::Bounds b = object.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  void tapTile(int tileIndex) { tapAt(centreOf(*puzzle.tile(tileIndex).group)); }
  // The tile at a position of the board.
  int tileAt(int position) const { return puzzle.board()->tileAt(position); }
  Point placeOf(int position) const { return puzzle.geometry().tileOrigin(puzzle.board()->cellOf(position)); }
  engine::Audio& audio() { return engine->audio(); }
  std::filesystem::path snapshotPath() {
    return engine->files().path(puzzle.snapshotFile(), engine::Folder::Temporary);
  }

  std::ostringstream log;
  test_support::HeadlessEngine engine;
  app::Context context;
  Puzzle puzzle;
  engine::GroupPtr parent;
  size_t childrenBefore = 0;
  int closes = 0;
  int touchesBelow = 0;
};

TEST_F(PuzzleTest, TakesTheSnapshotOfWhatTheScreenShowsIntoTheTemporaryFolder) {
  engine->runFor(1000);
  const auto named = std::to_string(static_cast<int64_t>(engine->clock().millis())) + ".jpg";
  ASSERT_TRUE(puzzle.takeSnapshot(*parent));
  EXPECT_EQ(puzzle.snapshotFile(), named);
  puzzle.finishSnapshotFile();  // written off the frame
  EXPECT_TRUE(std::filesystem::exists(snapshotPath()));
  EXPECT_FLOAT_EQ(puzzle.snapshotSize().width, 320);
  EXPECT_FLOAT_EQ(puzzle.snapshotSize().height, 480);
}

TEST_F(PuzzleTest, OpensInTheGivenGroupWithTheWindowAroundTheBoard) {
  open();
  ASSERT_TRUE(puzzle.isOpen());
  EXPECT_EQ(puzzle.root()->parent(), parent.get());
  EXPECT_EQ(parent->child(parent->numChildren() - 1), puzzle.root());
  EXPECT_FLOAT_EQ(puzzle.background()->alpha, 0);
  EXPECT_FLOAT_EQ(puzzle.content()->xScale, 0.8f);
  EXPECT_FLOAT_EQ(puzzle.boardGroup()->xScale, 0.1f);
  EXPECT_FALSE(puzzle.inputEnabled());
  // The window's box is the board and one piece around it, centred on the canvas.
  const engine::Bounds window = puzzle.window().pieces.front()->contentBounds();  // the inner well
  EXPECT_NEAR(window.xMin + window.xMax, 320, 0.5);
  EXPECT_NEAR(window.yMin + window.yMax, 480, 0.5);
  engine->runFor(900);
  EXPECT_FLOAT_EQ(puzzle.background()->alpha, 1);
  EXPECT_FLOAT_EQ(puzzle.boardGroup()->xScale, 1);
  const engine::Bounds well = puzzle.window().pieces.front()->contentBounds();
  EXPECT_NEAR(well.width(), 0.8 * 220, 0.5);
  EXPECT_NEAR(well.height(), 0.8 * 330, 0.5);
  // The pictures (the buttons' touch areas reach further).
  const engine::Bounds close = puzzle.window().closeButton->defaultImage->contentBounds();
  EXPECT_NEAR(close.xMax, well.xMax + 0.8 * 42, 0.5);  // on the top-right corner piece
  // The level bar hangs under the window, as wide as the board.
  const engine::Bounds first = puzzle.levelBar()->button(1, true)->defaultImage->contentBounds();
  const engine::Bounds last = puzzle.levelBar()->button(3, false)->defaultImage->contentBounds();
  EXPECT_NEAR(first.yMin, well.yMax + 0.8 * 40, 0.5);
  EXPECT_NEAR(last.xMax - first.xMin, well.width(), 0.5);
  EXPECT_TRUE(puzzle.levelBar()->button(1, true)->isVisible);
  EXPECT_FALSE(puzzle.levelBar()->button(1, false)->isVisible);
  EXPECT_TRUE(puzzle.levelBar()->button(2, false)->isVisible);
  // Touches on the backdrop stay with the puzzle.
  tapAt({10, 10});
  EXPECT_EQ(touchesBelow, 0);
}

TEST_F(PuzzleTest, EachTileShowsItsOwnPartOfThePicture) {
  open();
  untilPlayable();
  // Tile 1 is the picture's top left (red), tile 2 its top right (blue), wherever they are now.
  const engine::Engine::Pixel left = engine->pixelAt(centreOf(*puzzle.tile(1).picture));
  const engine::Engine::Pixel right = engine->pixelAt(centreOf(*puzzle.tile(2).picture));
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.g + left.b, 60);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r + right.g, 60);
}

TEST_F(PuzzleTest, ShufflesWithTheLoopingSlideSoundAndThenWaitsForTheChild) {
  open();
  runUntil([this] { return puzzle.shuffle() != nullptr; });
  ASSERT_NE(puzzle.shuffle(), nullptr);
  EXPECT_EQ(audio().soundOn(Puzzle::kChannel), puzzle.slideSound());
  EXPECT_FLOAT_EQ(audio().volume(Puzzle::kChannel), 0.4f);
  EXPECT_FALSE(puzzle.inputEnabled());
  untilPlayable();
  EXPECT_EQ(puzzle.shuffle()->done(), 15);
  EXPECT_FALSE(audio().isPlaying(Puzzle::kChannel));
  EXPECT_EQ(puzzle.moves(), 0);
  EXPECT_TRUE(solvable(*puzzle.board()));
  // Every visible tile stands where the board says; the empty one stays hidden, no win yet.
  for (int position = 1; position <= 6; ++position) {
    const Tile& tile = puzzle.tile(tileAt(position));
    if (tile.empty_tile) continue;
    EXPECT_FLOAT_EQ(tile.group->x, placeOf(position).x) << "position " << position;
    EXPECT_FLOAT_EQ(tile.group->y, placeOf(position).y) << "position " << position;
  }
  EXPECT_FLOAT_EQ(puzzle.tile(6).group->alpha, 0);
  EXPECT_EQ(puzzle.flash(), nullptr);
}

TEST_F(PuzzleTest, TheSameClockGivesTheSameShuffle) {
  open();
  untilPlayable();
  const std::vector<int> first = tilesOf(*puzzle.board());

  // Another run opened at the same moment shuffles alike; one opened later does not.
  auto shuffledAfter = [](double waitMs) {
    test_support::HeadlessEngine again;
    std::ostringstream otherLog;
    app::Context otherContext(*again, {"play", false, {}}, otherLog);
    Puzzle other(otherContext);
    again->runFor(waitMs);
    auto otherParent = again->stage().add<engine::Group>();
    otherParent->add<engine::Rect>(100, 100);
    other.takeSnapshot(*otherParent);
    other.startGame(2, 3, 1, otherParent, nullptr);
    again->runFor(3000);
    EXPECT_TRUE(other.inputEnabled());
    return tilesOf(*other.board());
  };
  EXPECT_EQ(shuffledAfter(0), first);
  EXPECT_NE(shuffledAfter(500), first);
}

TEST_F(PuzzleTest, ATapMovesOnlyATileNextToTheGap) {
  open();
  untilPlayable();
  const Board& board = *puzzle.board();
  const int empty = board.emptyPosition();
  const Cell gap = board.cellOf(empty);
  // A tile diagonal to the gap (there is always one on a 2 x 3 board), then the tile above or
  // below it, which shares an edge with the gap.
  const int diagonal = *board.positionAt({gap.row == 1 ? 2 : gap.row - 1, gap.col == 1 ? 2 : 1});
  const int beside = *board.positionAt({board.cellOf(diagonal).row, gap.col});
  const std::vector<int> before = tilesOf(board);

  const int diagonalTile = tileAt(diagonal);
  tapTile(diagonalTile);
  EXPECT_TRUE(puzzle.inputEnabled());
  EXPECT_EQ(tilesOf(board), before);
  engine->runFor(300);
  EXPECT_FLOAT_EQ(puzzle.tile(diagonalTile).group->x, placeOf(diagonal).x);
  EXPECT_EQ(puzzle.moves(), 0);

  const int movingTile = tileAt(beside);
  tapTile(movingTile);
  EXPECT_FALSE(puzzle.inputEnabled());  // during the slide
  EXPECT_EQ(puzzle.moves(), 1);
  EXPECT_EQ(board.positionOf(movingTile), empty);
  EXPECT_EQ(board.emptyPosition(), beside);
  EXPECT_FLOAT_EQ(puzzle.tile(6).group->x, placeOf(beside).x);  // the gap moves at once
  EXPECT_FLOAT_EQ(puzzle.tile(6).group->y, placeOf(beside).y);
  EXPECT_EQ(audio().soundOn(Puzzle::kChannel), puzzle.slideSound());
  EXPECT_FLOAT_EQ(audio().volume(Puzzle::kChannel), 1);
  engine->runFor(220);
  EXPECT_TRUE(puzzle.inputEnabled());
  EXPECT_FLOAT_EQ(puzzle.tile(movingTile).group->x, placeOf(empty).x);
  EXPECT_FLOAT_EQ(puzzle.tile(movingTile).group->y, placeOf(empty).y);
}

TEST_F(PuzzleTest, ATileMovesWhereverTheFingerIsLiftedButNotWhileInputIsOff) {
  open();
  // Pressed and released during the shuffle: nothing moves but the shuffle's own tiles.
  runUntil([this] { return puzzle.shuffle() != nullptr; });
  tapTile(tileAt(1));
  untilPlayable();
  EXPECT_EQ(puzzle.moves(), 0);

  const Board& board = *puzzle.board();
  const int first = board.shuffleNeighbours(board.emptyPosition(), std::nullopt).front();
  const int firstTile = tileAt(first);
  touch(TouchPhase::Began, centreOf(*puzzle.tile(firstTile).group));
  touch(TouchPhase::Moved, {300, 470});
  touch(TouchPhase::Ended, {300, 470});
  EXPECT_EQ(puzzle.moves(), 1);
  EXPECT_EQ(touchesBelow, 0);

  // During that slide another tile next to the new gap does not move.
  std::vector<int> others = board.shuffleNeighbours(board.emptyPosition(), first);
  ASSERT_FALSE(others.empty());
  const int secondTile = tileAt(others.front());
  tapTile(secondTile);
  EXPECT_EQ(puzzle.moves(), 1);
  EXPECT_EQ(board.positionOf(secondTile), others.front());
  engine->runFor(300);
  EXPECT_EQ(board.positionOf(secondTile), others.front());
}

// Plays the shuffled board to the end, tapping as a child would.
class PuzzleWonTest : public PuzzleTest {
 protected:
  void solve() {
    open();
    untilPlayable();
    for (int tile : solution(*puzzle.board())) {
      ASSERT_TRUE(puzzle.inputEnabled());
      tapTile(tile);
      runUntil([this] { return puzzle.inputEnabled() || puzzle.board()->solved(); }, 400);
      if (puzzle.board()->solved()) engine->runFor(250);
    }
    ASSERT_TRUE(puzzle.board()->solved());
  }
};

TEST_F(PuzzleWonTest, ShowsTheMissingPieceThenFlashesCheersAndFadesTheFrames) {
  solve();
  const Tile& missing = puzzle.tile(6);
  EXPECT_FALSE(puzzle.inputEnabled());
  EXPECT_FLOAT_EQ(missing.group->x, placeOf(6).x);  // in its home corner
  EXPECT_FLOAT_EQ(missing.group->y, placeOf(6).y);
  EXPECT_FLOAT_EQ(missing.group->alpha, 1);
  EXPECT_GT(missing.picture->alpha, 0);
  EXPECT_LT(missing.picture->alpha, 1);  // fading in
  EXPECT_EQ(puzzle.flash(), nullptr);

  runUntil([this] { return puzzle.flash() != nullptr; }, 600);
  ASSERT_NE(puzzle.flash(), nullptr);
  EXPECT_FLOAT_EQ(missing.picture->alpha, 1);
  EXPECT_NEAR(puzzle.flash()->width(), puzzle.geometry().width, 1e-3);
  EXPECT_FLOAT_EQ(puzzle.flash()->x, 40);
  EXPECT_EQ(audio().soundOn(Puzzle::kChannel), puzzle.winSound());
  EXPECT_FLOAT_EQ(audio().volume(Puzzle::kChannel), 0.6f);

  engine->runFor(550);
  EXPECT_EQ(puzzle.flash(), nullptr);
  EXPECT_FLOAT_EQ(puzzle.tile(1).borderGroup->alpha, 1);  // frames wait for the timer
  engine->runFor(1000);
  for (int tile = 1; tile <= 6; ++tile) EXPECT_FLOAT_EQ(puzzle.tile(tile).borderGroup->alpha, 0) << tile;

  // Solved for good: taps change nothing until a level is picked.
  const int moves = puzzle.moves();
  tapTile(tileAt(5));
  EXPECT_EQ(puzzle.moves(), moves);
  EXPECT_FALSE(puzzle.inputEnabled());
}

TEST_F(PuzzleWonTest, ALevelButtonPlaysAgainWithFramesAndNoFlash) {
  solve();
  engine->runFor(600);  // the flash is running
  tapAt(centreOf(*puzzle.levelBar()->button(1, true)));
  EXPECT_EQ(puzzle.flash(), nullptr);
  EXPECT_EQ(puzzle.moves(), 0);
  EXPECT_FALSE(audio().isPlaying(Puzzle::kChannel));
  untilPlayable();
  EXPECT_FLOAT_EQ(puzzle.tile(1).borderGroup->alpha, 1);
  EXPECT_FLOAT_EQ(puzzle.tile(6).group->alpha, 0);
  EXPECT_EQ(puzzle.shuffle()->done(), 15);
}

struct LevelCase {
  int level;
  Grid grid;
  int moves;
};

class PuzzleLevelButtons : public PuzzleTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(PuzzleLevelButtons, ALevelButtonDuringTheShuffleStartsItsOwnBoardOfTheSameSize) {
  const LevelCase& c = GetParam();
  open();
  const float width = puzzle.geometry().width, height = puzzle.geometry().height;
  runUntil([this] { return puzzle.shuffle() && puzzle.shuffle()->done() >= 4; });
  const engine::GroupPtr oldTile = puzzle.tile(1).group;
  tapAt(centreOf(*puzzle.levelBar()->button(c.level, c.level == 1)));  // the one shown

  EXPECT_TRUE(oldTile->isRemoved());
  EXPECT_EQ(puzzle.grid(), c.grid);
  EXPECT_EQ(puzzle.shuffle(), nullptr);  // the old walk stopped at once
  EXPECT_FALSE(audio().isPlaying(Puzzle::kChannel));
  EXPECT_NEAR(puzzle.geometry().width, width, 1e-3);
  EXPECT_NEAR(puzzle.geometry().height, height, 1e-3);
  for (int level = 1; level <= 3; ++level) {
    EXPECT_EQ(puzzle.levelBar()->button(level, true)->isVisible, level == c.level) << level;
    EXPECT_EQ(puzzle.levelBar()->button(level, false)->isVisible, level != c.level) << level;
  }
  // Solved and in place before the pop-in, each tile the grid's size.
  const int count = c.grid.tileCount();
  for (int position = 1; position <= count; ++position) {
    EXPECT_EQ(tileAt(position), position);
    EXPECT_FLOAT_EQ(puzzle.tile(position).group->x, placeOf(position).x);
    EXPECT_FLOAT_EQ(puzzle.tile(position).picture->width(), width / static_cast<float>(c.grid.columns));
  }
  untilPlayable();
  EXPECT_EQ(puzzle.shuffle()->done(), c.moves);
  EXPECT_TRUE(solvable(*puzzle.board()));
}

INSTANTIATE_TEST_SUITE_P(PuzzleLevels, PuzzleLevelButtons,
                         testing::Values(LevelCase{1, {2, 3}, 15}, LevelCase{2, {3, 4}, 30},
                                         LevelCase{3, {4, 5}, 50}),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                           return "level_" + std::to_string(info.param.level);
                         });

// The small buttons take touches on about 44 x 44 points around their pictures (a young
// child's finger), without their pictures moving and without reaching a neighbour's area.
enum class Target { Level2, Level3, Close };

struct TouchAreaTap {
  const char* name;
  Target target;
  // Where: this many points past the picture's edge (left or up when negative), on the
  // picture's centre line along the other axis.
  Point beyond;
  bool acts;
};

void PrintTo(const TouchAreaTap& c, std::ostream* out) { *out << c.name; }

class PuzzleTouchAreas : public PuzzleTest, public testing::WithParamInterface<TouchAreaTap> {
 protected:
  const ui::ButtonPtr& button(Target target) const {
    if (target == Target::Close) return puzzle.window().closeButton;
    return puzzle.levelBar()->button(target == Target::Level2 ? 2 : 3, false);
  }
  // A point `beyond` points past the picture's edge (0: its centre line).
  Point pointNear(Target target, Point beyond) const {
    const engine::Bounds p = button(target)->defaultImage->contentBounds();
    const float cx = (p.xMin + p.xMax) / 2, cy = (p.yMin + p.yMax) / 2;
    const float x = beyond.x > 0 ? p.xMax + beyond.x : beyond.x < 0 ? p.xMin + beyond.x : cx;
    const float y = beyond.y > 0 ? p.yMax + beyond.y : beyond.y < 0 ? p.yMin + beyond.y : cy;
    return {x, y};
  }
};

TEST_P(PuzzleTouchAreas, ATapJustInsideActsAndJustOutsideDoesNot) {
  const TouchAreaTap& c = GetParam();
  open();
  untilPlayable();
  const engine::Bounds picture = button(c.target)->defaultImage->contentBounds();
  tapAt(pointNear(c.target, c.beyond));
  if (c.target == Target::Close) {
    EXPECT_EQ(closes, c.acts ? 1 : 0);
    return;
  }
  EXPECT_EQ(closes, 0);
  const Grid chosen = kLevels[c.target == Target::Level2 ? 1 : 2].grid;
  EXPECT_EQ(puzzle.grid() == chosen, c.acts);
  // The picture kept its place and size.
  const engine::Bounds after = button(c.target)->defaultImage->contentBounds();
  EXPECT_FLOAT_EQ(after.xMin, picture.xMin);
  EXPECT_FLOAT_EQ(after.yMax, picture.yMax);
}

// The level pictures show about 52 x 29 points: 44 points high means 7 or so above and below.
// The close picture shows 35 points: its area reaches 9 points up and right, away from the
// board, and no further left or down than the picture.
const TouchAreaTap kTouchAreaTaps[] = {
    {"level_2_just_above_its_picture", Target::Level2, {0, -5}, true},
    {"level_2_just_below_its_picture", Target::Level2, {0, 5}, true},
    {"level_2_past_its_area_above", Target::Level2, {0, -9}, false},
    {"level_3_just_below_its_picture", Target::Level3, {0, 5}, true},
    {"level_3_past_its_area_below", Target::Level3, {0, 9}, false},
    {"close_just_above_its_picture", Target::Close, {0, -7}, true},
    {"close_just_right_of_its_picture", Target::Close, {7, 0}, true},
    {"close_past_its_area_on_the_right", Target::Close, {11, 0}, false},
    {"close_left_of_its_picture", Target::Close, {-2, 0}, false},
    {"close_below_its_picture", Target::Close, {0, 2}, false},
};

INSTANTIATE_TEST_SUITE_P(Taps, PuzzleTouchAreas, testing::ValuesIn(kTouchAreaTaps),
                         [](const testing::TestParamInfo<TouchAreaTap>& info) { return info.param.name; });

TEST_F(PuzzleTest, TouchAreasAreAtLeast44PointsAndKeepClearOfTheirNeighbours) {
  open();
  untilPlayable();
  auto areaOf = [](const ui::ButtonPtr& b) { return b->touchArea->contentBounds(); };
  auto overlap = [](const engine::Bounds& a, const engine::Bounds& b) {
    return std::max(0.0f, std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin)) *
           std::max(0.0f, std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin));
  };
  std::vector<engine::Bounds> levels;
  for (int level = 1; level <= 3; ++level) {
    for (const bool selected : {false, true}) {
      const ui::ButtonPtr& b = puzzle.levelBar()->button(level, selected);
      ASSERT_NE(b->touchArea, nullptr);
      const engine::Bounds area = areaOf(b), picture = b->defaultImage->contentBounds();
      EXPECT_GE(area.width(), 44 - 1e-3) << level;
      EXPECT_GE(area.height(), 44 - 1e-3) << level;
      EXPECT_NEAR(picture.height(), LevelBar::kButtonHeight * puzzle.geometry().width / LevelBar::kDesignWidth * 0.8, 1e-3);
      if (!selected) levels.push_back(area);
    }
  }
  EXPECT_EQ(overlap(levels[0], levels[1]), 0);
  EXPECT_EQ(overlap(levels[1], levels[2]), 0);
  const ui::ButtonPtr& close = puzzle.window().closeButton;
  const engine::Bounds closeArea = areaOf(close), closePicture = close->defaultImage->contentBounds();
  EXPECT_GE(closeArea.width(), 44 - 1e-3);
  EXPECT_GE(closeArea.height(), 44 - 1e-3);
  EXPECT_NEAR(closePicture.width(), 35.2, 1e-3);
  // Over a tile the close button's area reaches no further than its picture already did.
  for (int position = 1; position <= puzzle.grid().tileCount(); ++position) {
    const engine::Bounds tile = puzzle.tile(position).group->contentBounds();
    EXPECT_LE(overlap(closeArea, tile), overlap(closePicture, tile) + 1e-3) << position;
  }
}

// Closing at every stage: everything goes, nothing runs afterwards, the callback runs once.
enum class Stage { PopIn, Shuffle, PlayerSlide, WinFlash, FramesFading };

std::string stageName(const testing::TestParamInfo<Stage>& info) {
  constexpr std::array<const char*, 5> kNames{"PopIn", "Shuffle", "PlayerSlide", "WinFlash", "FramesFading"};
  return kNames.at(static_cast<size_t>(info.param));
}

class PuzzleClosing : public PuzzleWonTest, public testing::WithParamInterface<Stage> {
 protected:
  void reach(Stage stage) {
    switch (stage) {
      case Stage::PopIn:
        open();
        engine->runFor(200);
        break;
      case Stage::Shuffle:
        open();
        runUntil([this] { return puzzle.shuffle() && puzzle.shuffle()->done() >= 3; });
        break;
      case Stage::PlayerSlide: {
        open();
        untilPlayable();
        const Board& board = *puzzle.board();
        tapTile(board.tileAt(board.shuffleNeighbours(board.emptyPosition(), std::nullopt).front()));
        ASSERT_EQ(puzzle.moves(), 1);
        break;
      }
      case Stage::WinFlash:
        solve();
        runUntil([this] { return puzzle.flash() != nullptr; }, 600);
        ASSERT_NE(puzzle.flash(), nullptr);
        break;
      case Stage::FramesFading:
        solve();
        engine->runFor(1700);
        ASSERT_LT(puzzle.tile(1).borderGroup->alpha, 1);
        break;
    }
  }
};

TEST_P(PuzzleClosing, RemovesEverythingDeletesTheSnapshotAndCallsBackOnce) {
  reach(GetParam());
  const std::filesystem::path file = snapshotPath();
  puzzle.finishSnapshotFile();  // written off the frame
  ASSERT_TRUE(std::filesystem::exists(file));
  const engine::GroupPtr root = puzzle.root();
  const engine::GroupPtr firstTile = puzzle.tile(1).group;
  tapAt(centreOf(*puzzle.window().closeButton));

  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(puzzle.isOpen());
  EXPECT_TRUE(root->isRemoved());
  EXPECT_TRUE(firstTile->isRemoved());
  EXPECT_EQ(parent->numChildren(), childrenBefore);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(audio().isPlaying(Puzzle::kChannel));
  EXPECT_EQ(puzzle.board(), nullptr);

  puzzle.close();
  EXPECT_EQ(closes, 1);
  tapAt({160, 240});
  EXPECT_EQ(touchesBelow, 1);  // the workshop gets its touches back
}

TEST_P(PuzzleClosing, LeavesNothingRunningThatCouldReachTheNextGame) {
  reach(GetParam());
  tapAt(centreOf(*puzzle.window().closeButton));
  ASSERT_EQ(closes, 1);
  // Opened again at once, as the workshop may: whatever the old game had left running would
  // now act on the new one's tiles, board and sound.
  open();
  untilPlayable();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(puzzle.shuffle()->done(), 15);
  EXPECT_EQ(puzzle.moves(), 0);
  EXPECT_TRUE(solvable(*puzzle.board()));
  EXPECT_EQ(puzzle.flash(), nullptr);
  EXPECT_FALSE(audio().isPlaying(Puzzle::kChannel));
  engine->runFor(2000);
  for (int position = 1; position <= 6; ++position) {
    const Tile& tile = puzzle.tile(tileAt(position));
    EXPECT_FLOAT_EQ(tile.borderGroup->alpha, 1) << "position " << position;
    if (tile.empty_tile) continue;
    EXPECT_FLOAT_EQ(tile.group->x, placeOf(position).x) << "position " << position;
    EXPECT_FLOAT_EQ(tile.group->y, placeOf(position).y) << "position " << position;
  }
  EXPECT_FLOAT_EQ(puzzle.tile(6).group->alpha, 0);
}

INSTANTIATE_TEST_SUITE_P(PuzzleStages, PuzzleClosing,
                         testing::Values(Stage::PopIn, Stage::Shuffle, Stage::PlayerSlide, Stage::WinFlash,
                                         Stage::FramesFading),
                         stageName);

// The started puzzle as the child sees it, over a picture like the workshop's. With
// FROSTELLA_SHOT_DIR set, each level's screen is saved there to be looked at.
class PuzzleScreen : public testing::TestWithParam<int> {};

TEST_P(PuzzleScreen, ShowsTheFramedPictureOverTheBackdrop) {
  const int level = GetParam();
  std::ostringstream log;
  test_support::HeadlessEngine engine;
  app::Context context(*engine, {"play", false, {}}, log);
  Puzzle puzzle(context);
  auto root = engine->stage().add<engine::Group>();
  engine::Graphics& graphics = engine->graphics();
  auto place = [&](const char* file, float w, float h, Point at) {
    auto image = graphics.newImage(root.get(), file, w, h);
    image->x = at.x;
    image->y = at.y;
  };
  place("game/background.png", 560, 570, {160, 240});
  place("game/background-table.png", 360, 186, {160, 387});
  place("menu/ice-cream.png", 204, 228, {160, 250});
  place("logo_small.png", 125, 110, {62, 55});
  ASSERT_TRUE(puzzle.takeSnapshot(*root));
  puzzle.startGame(2, 3, 1, root, nullptr);
  if (level != 1) puzzle.restart(level);
  engine->runFor(5000);
  ASSERT_TRUE(puzzle.inputEnabled());

  // Outside the window the backdrop covers the workshop; inside, the tiles show the picture
  // and the empty slot shows the window's well.
  const BoardGeometry& g = puzzle.geometry();
  const Point corner = g.tileOrigin(puzzle.board()->cellOf(puzzle.board()->emptyPosition()));
  const Point slot = puzzle.boardLayer()->localToContent({corner.x + g.tileWidth / 2, corner.y + g.tileHeight / 2});
  const engine::Engine::Pixel well = engine->pixelAt(slot);
  const engine::Engine::Pixel backdrop = engine->pixelAt({8, 240});
  EXPECT_GT(well.r + well.g + well.b, 600);  // cream
  EXPECT_NE(well.r + well.g + well.b, backdrop.r + backdrop.g + backdrop.b);
  if (const char* folder = std::getenv("FROSTELLA_SHOT_DIR")) {
    const std::string name = level == 1 ? "puzzle.png" : "puzzle_level" + std::to_string(level) + ".png";
    EXPECT_TRUE(engine->saveScreen(std::filesystem::path(folder) / name));
  }
}

INSTANTIATE_TEST_SUITE_P(PuzzleLevels, PuzzleScreen, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) { return "level_" + std::to_string(info.param); });

}  // namespace
