/*
 * Lists the pictures that the workshop and its puzzle show first and feeds them into the picture
 * cache one at a time. The constructor drops names already cached and starts the first read; after
 * that, each finished job stores its texture and calls readNext() for the following file. Decoding
 * runs in the job runner, while textures are made in the delivery, which onFrame() drives. Once
 * done() holds, the frame listener takes itself off.
 */
#include "scenes/game/preload.h"

#include <SDL_image.h>

#include <utility>

#include "scenes/game/catalogue.h"
#include "scenes/puzzle/pieces.h"
#include "scenes/puzzle/puzzle.h"

namespace scenes::game {

namespace {

constexpr const char* kFirstItem = "waffel_cup_1";

std::string picture(const std::string& file) { return std::string(Catalogue::kFolder) + file; }

}  // namespace

std::vector<std::string> WorkshopPreload::firstPictures(const app::Context&) {
  std::vector<std::string> files = {picture("background.png"), picture("background-table.png"),
                                    picture("topmenu_bg.png"), picture("topmenu_back_14.png"),
                                    picture("topmenu_next_14.png"), picture("topmenu_icobg_11.png"),
                                    picture("topmenu_icobg_12.png")};
  const Catalogue& catalogue = Catalogue::instance();
  if (const auto first = catalogue.positionOf(kFirstItem)) files.push_back(picture(catalogue.at(*first).out_image));
  // The navigator of step one.
  for (size_t group : catalogue.groupsOfStep(1)) files.push_back(picture(catalogue.at(group).image_file_name));
  for (const char* button : {"back", "next", "balloons", "minigame", "photo", "home", "flip"}) {
    for (const char* state : {"_11.png", "_12.png"}) files.push_back(picture(std::string("button_") + button + state));
  }
  // Then the sliding puzzle's, so that its first opening does not read them either.
  files.push_back(puzzle::Puzzle::kBackground);
  for (std::string& file : puzzle::piecePictures()) files.push_back(std::move(file));
  return files;
}

WorkshopPreload::WorkshopPreload(app::Context& context) : context_(context) {
  const engine::Graphics& graphics = context_.engine.graphics();
  for (std::string& file : firstPictures(context_)) {
    if (!graphics.hasTexture(file)) files_.push_back(std::move(file));
  }
  // The listener is added only once a first read has started; with an empty list, no drawing or a
  // refused job it would have nothing to deliver.
  if (files_.empty() || !context_.engine.canDraw() || !readNext()) return;
  frameListener_ = context_.engine.events().addFrameListener([this](const engine::FrameEvent&) { onFrame(); });
}

WorkshopPreload::~WorkshopPreload() {
  if (frameListener_) context_.engine.events().removeListener(frameListener_);
}

bool WorkshopPreload::readNext() {
  engine::Graphics& graphics = context_.engine.graphics();
  while (next_ < files_.size() && graphics.hasTexture(files_[next_])) ++next_;
  if (next_ >= files_.size()) return false;
  struct Read {
    std::string file;
    engine::SurfacePtr surface;
  };
  // Both lambdas share this record, so the surface outlives the job and reaches the delivery. The
  // path is worked out when the job is made, which keeps the graphics object out of the decoding.
  auto read = std::make_shared<Read>();
  read->file = files_[next_];
  const bool started = jobs_.submitAhead(
      [read, path = graphics.pictureFile(read->file)] { read->surface.reset(IMG_Load(path.c_str())); },
      [this, read] {
        engine::Graphics& cache = context_.engine.graphics();
        // A file that cannot be read is left to the workshop, which says so as it always does.
        if (read->surface) {
          cache.keepTexture(read->file, engine::Texture::fromSurface(cache.renderer(), read->surface.get()));
        }
        read->surface.reset();
        readNext();
      });
  // Moves on only past a file whose read began, so next_ already names the following file when the
  // delivery calls readNext().
  if (started) ++next_;
  return started;
}

void WorkshopPreload::onFrame() {
  jobs_.deliver();
  if (done()) {
    context_.engine.events().removeListener(frameListener_);
    // Zero tells the destructor that the listener is already gone.
    frameListener_ = 0;
  }
}

}  // namespace scenes::game
