// The puzzle's game: the tiles, the pop-in, the shuffle, the child's moves, the win and the
// restart at another level.
#include <array>
#include <cstdint>

#include "scenes/puzzle/puzzle.h"

namespace scenes::puzzle {

namespace {

// The pop-in grows past full size, dips a little below it and settles. The last scale has to be 1,
// because the board group keeps it. The count matches the three handle slots in popInSteps_, which
// popInStep fills by index.
constexpr std::array<float, 3> kPopInScales{1.1f, 0.97f, 1.0f};
constexpr double kPopInStepMs = 150;
constexpr double kShuffleSlideMs = 75;
constexpr double kPlayerSlideMs = 200;
constexpr float kShuffleVolume = 0.4f;
constexpr float kSlideVolume = 1.0f;
constexpr float kWinVolume = 0.6f;
constexpr int kLoopForever = -1;
constexpr double kMissingPieceFadeMs = 500;
constexpr double kFlashFadeMs = 500;
constexpr double kFramesDelayMs = 1000;
constexpr double kFramesFadeMs = 500;

engine::Tween moveTo(engine::Point p) { return {.x = p.x, .y = p.y}; }
engine::Tween scaleTo(float scale) { return {.xScale = scale, .yScale = scale}; }
engine::Tween fadeTo(float alpha) { return {.alpha = alpha}; }

}  // namespace

// Frames are cut in the order of positions on a new board, so frame i shows the picture at cell i,
// the home of tile i. The geometry has to be up to date before this runs, since the frames come
// from it.
void Puzzle::buildTiles() {
  board_ = std::make_unique<Board>(grid_);
  const PictureSize picture = boardPicture();
  std::vector<engine::Bounds> frames;
  for (int position = 1; position <= board_->tileCount(); ++position) {
    frames.push_back(geometry_.source(board_->cellOf(position)));
  }
  // Texture pixels per point of the laid-out picture: a texture 640 pixels wide for a picture of
  // 320 points gives 2. Without a texture it stays at 1.
  const float density = picture_ ? static_cast<float>(picture_->width()) / picture.width : 1.0f;
  sheet_ = std::make_shared<engine::ImageSheet>(picture_, std::move(frames), density);
  for (int index = 1; index <= board_->tileCount(); ++index) {
    Tile tile = buildTile(engine_.graphics(), *boardLayer_, sheet_, index, geometry_);
    // The empty tile is built like the others but hidden and without a touch listener.
    // showMissingPiece later reveals it to complete the picture.
    if (index == board_->emptyTile()) {
      tile.empty_tile = true;
      tile.group->alpha = 0;
    } else {
      // The listener keeps the tile's index and not its address, because tiles_ may move its
      // elements as it grows.
      tile.group->addTouchListener([this, index](engine::TouchEvent& event) { return onTileTouch(index, event); });
    }
    tiles_.push_back(std::move(tile));
  }
}

void Puzzle::placeTiles() {
  for (int position = 1; position <= board_->tileCount(); ++position) {
    const engine::Point at = cellOrigin(position);
    const Tile& tile = tiles_.at(static_cast<size_t>(board_->tileAt(position) - 1));
    tile.group->x = at.x;
    tile.group->y = at.y;
  }
}

// Cancels whatever runs before the board and tiles go, because the callbacks of the slides and
// fades read both. The flash is removed by hand, since cancelling its fade also drops the callback
// that would have removed it.
void Puzzle::destroyTiles() {
  engine::Transitions& transitions = engine_.transitions();
  transitions.cancel(flashFade_);
  if (flash_) flash_->removeSelf();
  flash_.reset();
  for (engine::TransitionHandle step : popInSteps_) transitions.cancel(step);
  transitions.cancel(shuffleSlide_);
  transitions.cancel(playerSlide_);
  transitions.cancel(missingPieceFade_);
  engine_.timers().cancel(winTimer_);
  for (Tile& tile : tiles_) {
    transitions.cancel(tile.border_transition);
    tile.group->removeTouchListeners();
    tile.group->removeSelf();
  }
  tiles_.clear();
  board_.reset();
  shuffle_.reset();
  sheet_.reset();
}

// Keeps the window and level bar and replaces the tiles. Level 2, for example, takes kLevels[1], a
// 3 by 4 grid. The grid is set before the geometry, and the geometry before the tiles that are cut
// from it. The new grid also stays for a later startGame without sizes.
void Puzzle::restart(int level) {
  if (!isOpen() || level < 1 || level > kLevelCount) return;
  levelBar_->select(level);
  engine_.audio().stop(kChannel);
  input_ = false;
  moves_ = 0;
  destroyTiles();
  grid_ = kLevels[static_cast<size_t>(level - 1)].grid;
  geometry_ = BoardGeometry::of(boardPicture(), grid_);
  buildTiles();
  placeTiles();
  popIn(true);
}

engine::Point Puzzle::cellOrigin(int position) const { return geometry_.tileOrigin(board_->cellOf(position)); }

bool Puzzle::onTileTouch(int tileIndex, engine::TouchEvent& event) {
  switch (event.phase) {
    case engine::TouchPhase::Began:
      // The focus keeps the touch with this tile when the finger leaves it, so the release arrives
      // here too.
      engine_.touches().setFocus(tiles_.at(static_cast<size_t>(tileIndex - 1)).group, event.id);
      break;
    case engine::TouchPhase::Moved:
      break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Cancelled:
      // Wherever the finger is now: the tile it touched is the one that moves.
      engine_.touches().clearFocus(event.id);
      // Input is checked at the release, so a press that began during a slide still counts if the
      // slide is over by then.
      if (input_) moveTile(tileIndex);
      break;
  }
  return true;
}

void Puzzle::popIn(bool thenShuffle) { popInStep(0, thenShuffle); }

// Runs one scale and starts the next from its completion: steps 0, 1 and 2 take 450 ms together,
// then the shuffle begins if asked for. Each step has its own handle slot, so destroyTiles can
// stop the chain at any point.
void Puzzle::popInStep(size_t step, bool thenShuffle) {
  popInSteps_.at(step) = engine_.transitions().to(
      boardGroup_, scaleTo(kPopInScales.at(step)),
      {.time = kPopInStepMs, .onComplete = [this, step, thenShuffle] {
         if (step + 1 < kPopInScales.size()) {
           popInStep(step + 1, thenShuffle);
         } else if (thenShuffle) {
           startShuffle();
         }
       }});
}

void Puzzle::startShuffle() {
  const auto seed = static_cast<uint32_t>(static_cast<int64_t>(engine_.clock().millis()));
  shuffle_.emplace(seed, board_->tileCount());
  playOnChannel(slideSound_, kShuffleVolume, kLoopForever);
  shuffleStep();
}

// One move of the walk; the next begins when this one's slide is over. The empty tile is
// invisible, so only its place on the board follows.
void Puzzle::shuffleStep() {
  // The end of the walk stops the looping slide sound and gives the child control for the first
  // time on this board.
  if (shuffle_->finished()) {
    engine_.audio().stop(kChannel);
    input_ = true;
    return;
  }
  const int empty = board_->emptyPosition();
  const int picked = shuffle_->nextMove(*board_);
  const Tile& moving = tiles_.at(static_cast<size_t>(board_->tileAt(picked) - 1));
  shuffleSlide_ = engine_.transitions().to(moving.group, moveTo(cellOrigin(empty)),
                                           {.time = kShuffleSlideMs, .onComplete = [this, empty, picked] {
                                              // The board changes after the slide, so both
                                              // positions are captured by value. The swap makes
                                              // `picked` the empty position that the next step
                                              // starts from.
                                              board_->swap(empty, picked);
                                              shuffleStep();
                                            }});
}

// Unlike the shuffle, this swaps the board at once and lets the picture catch up. Input is off
// meanwhile, so a second tap can't start from a half-finished slide. A tile with no empty
// neighbour gives input back immediately and counts as no move.
void Puzzle::moveTile(int tileIndex) {
  input_ = false;
  const int from = board_->positionOf(tileIndex);
  const std::optional<int> to = board_->emptyNeighbourOf(from);
  if (!to) {
    input_ = true;
    return;
  }
  const Tile& tapped = tiles_.at(static_cast<size_t>(tileIndex - 1));
  const Tile& empty = tiles_.at(static_cast<size_t>(board_->emptyTile() - 1));
  const engine::Point emptyPlace = cellOrigin(*to);
  const engine::Point tappedPlace = cellOrigin(from);
  board_->swap(from, *to);
  playerSlide_ = engine_.transitions().to(tapped.group, moveTo(emptyPlace),
                                          {.time = kPlayerSlideMs, .onComplete = [this] {
                                             // Input comes back before the win check, because a
                                             // win turns it off again; the other order would leave
                                             // a finished puzzle playable.
                                             input_ = true;
                                             checkWin();
                                           }});
  // The invisible empty tile jumps to the vacated cell, so on a win it already lies in its home
  // place when it appears.
  empty.group->x = tappedPlace.x;
  empty.group->y = tappedPlace.y;
  ++moves_;
  playOnChannel(slideSound_, kSlideVolume, 0);
}

void Puzzle::checkWin() {
  if (board_->solved()) showMissingPiece();
}

// The empty tile becomes the missing piece and fades in; input stays off until a restart.
void Puzzle::showMissingPiece() {
  input_ = false;
  const Tile& missing = tiles_.at(static_cast<size_t>(board_->emptyTile() - 1));
  // The hiding passes from the group to the picture, so that the picture alone fades in.
  missing.picture->alpha = 0;
  missing.group->alpha = 1;
  missingPieceFade_ = engine_.transitions().to(missing.picture, fadeTo(1),
                                               {.time = kMissingPieceFadeMs, .onComplete = [this] { flashAndCheer(); }});
}

void Puzzle::flashAndCheer() {
  flash_ = boardLayer_->add<engine::Rect>(geometry_.width, geometry_.height);
  flash_->anchorX = 0;
  flash_->anchorY = 0;
  flash_->x = BoardGeometry::kOrigin;
  flash_->y = BoardGeometry::kOrigin;
  flash_->setFillColor(1, 1, 1);
  flashFade_ = engine_.transitions().to(flash_, fadeTo(0), {.time = kFlashFadeMs, .onComplete = [this] {
                                                              if (flash_) flash_->removeSelf();
                                                              flash_.reset();
                                                            }});
  playOnChannel(winSound_, kWinVolume, 0);
  // The delay counts from the start of the flash: the flash is gone after 500 ms, the frames begin
  // to fade at 1000 ms and are gone at 1500 ms.
  winTimer_ = engine_.timers().performWithDelay(kFramesDelayMs, [this](const engine::TimerEvent&) { fadeFrames(); });
}

// Without their frames the tiles show the picture without seams.
void Puzzle::fadeFrames() {
  for (Tile& tile : tiles_) {
    tile.border_transition = engine_.transitions().to(tile.borderGroup, fadeTo(0), {.time = kFramesFadeMs});
  }
}

}  // namespace scenes::puzzle
