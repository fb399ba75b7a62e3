// Reads the workshop's own pictures ahead, while the menu idles, so that the first step into
// the workshop (and its puzzle's first opening) does not stall on reading them (the
// background alone takes some 20 ms).
//
// The files are decoded by the engine's job runner, one after another, as work ahead (where
// the platform has no thread to decode on, nothing is read ahead, since that would only move
// the stall into the menu's frames); each frame hands the decoded ones to the picture cache,
// where the workshop then finds them. Pictures already
// cached are skipped, so only the first menu of a run reads anything. Destroying the preload
// waits for the one picture being decoded and drops the rest.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "app/context.h"
#include "engine/job_runner.h"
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
  bool done() const { return next_ >= files_.size() && !jobs_.busy(); }

 private:
  // Hands the picture read to the cache, which starts reading the next one.
  void onFrame();
  // Starts reading the next picture not cached yet; whether one was started.
  bool readNext();

  app::Context& context_;
  std::vector<std::string> files_;
  size_t next_ = 0;
  engine::ListenerId frameListener_ = 0;
  // Last, so that it is gone (the picture being decoded finished, the rest dropped) first.
  engine::JobRunner jobs_;
};

}  // namespace scenes::game
