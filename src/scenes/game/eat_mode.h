// Eat mode, the workshop's step five: every touch takes a bite out of the ice cream.
//
// On entering, the ice-cream layer moves into a snapshot as large as the whole screen (the
// letterbox bars included), which takes the layer's place in the workshop root: in front of
// the table layer, behind the balloons. A touch that begins on it plays "lick", erases a
// bite-shaped hole into the picture and starts the "Eat" burst at the touch; the table layer
// and the background then show through the hole. Leaving puts the layer back whole.
//
// A bite is drawn once, through the snapshot's canvas, so a frame costs the same however
// many bites there are. The bites' places are kept, so that a full redraw (the application's
// resume) first draws the ice cream again and then replays every bite onto it in the same
// pass.
#pragma once

#include <memory>
#include <vector>

#include "app/context.h"
#include "engine/geometry.h"
#include "engine/particles.h"
#include "engine/snapshot.h"
#include "scenes/game/workshop_layers.h"

namespace scenes::game {

class EatMode {
 public:
  static constexpr const char* kParticleType = "Eat";
  static constexpr const char* kEmitter = "EatEmmiter";
  static constexpr const char* kBiteShape = "game/eat_shape.png";
  static constexpr float kBiteWidth = 40;
  static constexpr float kBiteHeight = 33;

  // `layers` and `particles` are the workshop's; both must outlive this object.
  EatMode(app::Context& context, const WorkshopLayers& layers, engine::Particles& particles);
  ~EatMode();
  EatMode(const EatMode&) = delete;
  EatMode& operator=(const EatMode&) = delete;

  // Defines the "Eat" particle type and puts the "EatEmmiter" emitter, attached to it, into
  // the effect layer. Called each time the workshop is entered (its particles are cleaned up
  // when it is left).
  void createParticles();

  // Moves the ice-cream layer into a new eat snapshot and starts taking bites. Nothing
  // happens while eat mode is already on. A layer that keeps a cached picture still up to
  // date gives the snapshot its first picture; call this before the layer stops caching.
  void enter();
  // Puts the ice-cream layer back into the workshop root at (0, 0) and drops the snapshot
  // with its bites. Nothing happens while eat mode is off.
  void leave();
  // Draws the ice cream and every bite taken so far into the snapshot again (on resume).
  void redraw();

  bool active() const { return snapshot_ != nullptr; }
  // The eat snapshot while eat mode is on, else null.
  const std::shared_ptr<engine::Snapshot>& snapshot() const { return snapshot_; }

 private:
  bool onTouch(engine::TouchEvent& event);
  void bite(engine::Point canvasPoint);
  // Queues a bite shape on the snapshot's canvas, at a point of the snapshot's content.
  void drawBiteShape(engine::Point contentPoint);
  void burstAt(engine::Point canvasPoint);

  app::Context& context_;
  const WorkshopLayers& layers_;
  engine::Particles& particles_;
  std::shared_ptr<engine::Snapshot> snapshot_;
  int touchListener_ = 0;
  std::vector<engine::Point> bites_;  // in the snapshot's content points, oldest first
};

}  // namespace scenes::game
