// Reads the workshop's own pictures ahead, while the menu idles, so that the first step into
// the workshop (and its puzzle's first opening) does not stall on reading them (the
// background alone takes some 20 ms).
//
// The files are decoded on a thread of their own, one after another; each frame hands the
// decoded ones to the picture cache, where the workshop then finds them. Pictures already
// cached are skipped, so only the first menu of a run reads anything. Destroying the preload
// waits for the one picture being decoded and drops the rest.
#pragma once

#include <SDL.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/context.h"
#include "engine/surface.h"

namespace scenes::game {

class WorkshopPreload {
 public:
  // The pictures the workshop shows as soon as it is entered, largest first, then those of
  // its sliding puzzle.
  static std::vector<std::string> firstPictures(const app::Context& context);

  explicit WorkshopPreload(app::Context& context);
  ~WorkshopPreload();
  WorkshopPreload(const WorkshopPreload&) = delete;
  WorkshopPreload& operator=(const WorkshopPreload&) = delete;

  // Whether every picture is in the cache.
  bool done() const { return next_ >= files_.size() && !reading_.valid(); }

 private:
  // Hands the picture read to the cache and starts reading the next one.
  void onFrame();
  void readNext();

  app::Context& context_;
  std::vector<std::string> files_;
  size_t next_ = 0;
  std::string readingFile_;
  std::future<engine::SurfacePtr> reading_;  // its picture is freed with it, read or not
  engine::ListenerId frameListener_ = 0;
};

}  // namespace scenes::game
