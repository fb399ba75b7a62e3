// The puzzle's snapshot, opening and closing. The game itself (tiles, shuffle, moves and the
// win) is in play.cpp.
#include "scenes/puzzle/puzzle.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/log.h"

namespace scenes::puzzle {

namespace {

constexpr engine::Point kCanvasCentre{160, 240};
constexpr double kBackgroundFadeMs = 800;
constexpr float kPopInStartScale = 0.1f;
constexpr int kDefaultLevel = 1;
constexpr const char* kWinSound = "win";
constexpr const char* kSlideSound = "slide_short";
// When no snapshot could be read the board is laid out for a picture of the canvas, so that
// the puzzle still opens and closes as usual.
constexpr PictureSize kFallbackPicture{320, 480};

}  // namespace

Puzzle::Puzzle(app::Context& context) : context_(context), engine_(context.engine) {}

Puzzle::~Puzzle() {
  engine_.timers().cancel(fileTimer_);
  if (!isOpen()) return;
  takeDown();
  deleteSnapshotFile();
}

bool Puzzle::takeSnapshot(const engine::DisplayObject& object) {
  finishSnapshotFile();  // the file of a snapshot before, if it is still being written
  snapshotFile_ = std::to_string(static_cast<int64_t>(engine_.clock().millis())) + ".jpg";
  snapshotSize_ = {};
  snapshotPicture_.reset();
  // The board is cut from the captured picture itself, and the size is its own: the file,
  // encoded and written off the frame, is never read back.
  snapshotPicture_ = engine_.drawObjectAsSeen(object);
  if (!snapshotPicture_) return false;
  snapshotPicture_->setSmooth(true);  // the tiles are shown smaller
  const float density = engine_.graphics().contentScale();
  snapshotSize_ = {static_cast<float>(snapshotPicture_->width()) / density,
                   static_cast<float>(snapshotPicture_->height()) / density};
  // Its pixels are read back for the file at the next frame, not in this one, which already
  // draws the picture and the puzzle's opening.
  fileTimer_ = engine_.timers().performWithDelay(0, [this](const engine::TimerEvent&) { writeSnapshotFile(); });
  return true;
}

void Puzzle::writeSnapshotFile() {
  engine_.timers().cancel(fileTimer_);
  fileTimer_ = 0;
  if (!snapshotPicture_) return;
  std::shared_ptr<SDL_Surface> captured = engine_.readPicture(*snapshotPicture_);
  if (!captured) {
    engine::warn("the puzzle's picture could not be read for the temporary folder");
    return;
  }
  const auto file = engine_.files().path(snapshotFile_, engine::Folder::Temporary);
  snapshotWriter_.submit(
      [captured, file]() -> app::PictureWriter::Result {
        engine::unpremultiply(captured.get());  // a picture file holds straight colour
        if (!engine::Native::savePicture(captured.get(), file)) return std::nullopt;
        return file;
      },
      [](const app::PictureWriter::Result& written) {
        if (!written) engine::warn("the puzzle's picture could not be saved in the temporary folder");
      });
}

void Puzzle::finishSnapshotFile() {
  if (fileTimer_) writeSnapshotFile();
  snapshotWriter_.finish();
}

void Puzzle::startGame(std::optional<int> columns, std::optional<int> rows, std::optional<int> level,
                       const engine::GroupPtr& parent, CloseCallback onClose) {
  if (isOpen()) takeDown();
  if (onClose) onClose_ = std::move(onClose);
  if (columns && rows && Grid{*columns, *rows}.playable()) grid_ = {*columns, *rows};
  loadSounds();
  input_ = false;
  moves_ = 0;

  snapshotWriter_.deliver();
  // The picture captured by takeSnapshot(); without one, whatever the snapshot file holds.
  picture_ = snapshotPicture_ ? snapshotPicture_
                              : engine_.graphics().textureUncached(
                                    engine_.files().path(snapshotFile_, engine::Folder::Temporary).string());
  geometry_ = BoardGeometry::of(boardPicture(), grid_);

  buildRoot(parent);
  buildBoard();
  const int shown = level && *level >= 1 && *level <= kLevelCount ? *level : kDefaultLevel;
  levelBar_->select(shown);

  content_->xScale = content_->yScale = kContentScale;
  boardGroup_->xScale = boardGroup_->yScale = kPopInStartScale;
  boardGroup_->isVisible = true;
  popIn(true);
}

PictureSize Puzzle::boardPicture() const {
  const bool known = picture_ && snapshotSize_.width > 0 && snapshotSize_.height > 0;
  return known ? snapshotSize_ : kFallbackPicture;
}

void Puzzle::buildRoot(const engine::GroupPtr& parent) {
  root_ = engine::Group::create();
  // Without a group to open in, the puzzle opens on the stage.
  (parent ? parent : engine_.stagePtr())->insert(root_);
  background_ = engine_.graphics().newImage(root_.get(), kBackground, kBackgroundWidth, kBackgroundHeight);
  background_->alpha = 0;
  background_->isHitTestable = true;
  // Swallows every touch, so that nothing below the puzzle reacts while it is open.
  background_->swallowsTouches = true;
  backgroundFade_ = engine_.transitions().to(background_, {.alpha = 1.0f}, {.time = kBackgroundFadeMs});
  root_->x = kCanvasCentre.x;
  root_->y = kCanvasCentre.y;
  content_ = root_->add<engine::Group>();
}

void Puzzle::buildBoard() {
  // The board group is centred on the content's origin so that the pop-in grows from the
  // middle; the board layer inside it has its origin at the window's top-left corner.
  boardGroup_ = content_->add<engine::Group>();
  boardGroup_->isVisible = false;
  boardLayer_ = boardGroup_->add<engine::Group>();
  window_ = buildWindow(engine_, *boardLayer_, geometry_, [this] { close(); }, kContentScale);
  boardLayer_->x = -window_.outerWidth(geometry_) / 2;
  boardLayer_->y = -window_.outerHeight(geometry_) / 2;
  buildTiles();
  placeTiles();
  levelBar_ = std::make_unique<LevelBar>(engine_, *content_, geometry_, window_.outerHeight(geometry_) / 2,
                                         [this](int level) { restart(level); }, kContentScale);
}

void Puzzle::close() {
  if (!isOpen()) return;
  takeDown();
  deleteSnapshotFile();
  // Forgotten before it runs: the callback may open the puzzle again.
  CloseCallback callback = std::exchange(onClose_, nullptr);
  if (callback) callback();
}

void Puzzle::takeDown() {
  levelBar_->destroy();
  levelBar_.reset();
  destroyTiles();
  window_.destroy();
  for (engine::GroupPtr* group : {&boardLayer_, &boardGroup_, &content_}) {
    (*group)->removeSelf();
    group->reset();
  }
  engine_.transitions().cancel(backgroundFade_);
  background_->swallowsTouches = false;
  background_->removeSelf();
  background_.reset();
  root_->removeSelf();
  root_.reset();
  engine_.audio().stop(kChannel);
  freeSounds();
  picture_.reset();
  input_ = false;
}

void Puzzle::deleteSnapshotFile() {
  // Not before it is written, or the write would put it back afterwards.
  finishSnapshotFile();
  engine_.files().remove(snapshotFile_, engine::Folder::Temporary);
  snapshotPicture_.reset();
}

void Puzzle::loadSounds() {
  const std::string extension = context_.utils.get_sfx_suffix();
  auto load = [&](const char* base) {
    return engine_.audio().load(engine_.files().path(base + extension, engine::Folder::Resources));
  };
  freeSounds();
  winSound_ = load(kWinSound);
  slideSound_ = load(kSlideSound);
}

void Puzzle::freeSounds() {
  for (engine::SoundId* sound : {&winSound_, &slideSound_}) {
    if (*sound) engine_.audio().free(*sound);
    *sound = 0;
  }
}

void Puzzle::playOnChannel(engine::SoundId sound, float volume, int loops) {
  engine::Audio& audio = engine_.audio();
  audio.stop(kChannel);
  audio.setVolume(kChannel, volume);
  audio.play(sound, kChannel, loops);
}

}  // namespace scenes::puzzle
