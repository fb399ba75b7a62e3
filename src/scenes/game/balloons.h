// The balloons of step five: coloured balloons rise from below the screen in a changing wind,
// bump into each other, and pop when touched. Each release schedules twelve at random moments
// within 1.5 s while fewer than 120 are about; a static bar above the canvas takes away every
// balloon that reaches it, and one that leaves the world (flung past the end of the bar, say)
// is taken away too.
//
// Balloons are dynamic circles of the workshop's physics world, whose gravity pulls upward.
// A popped balloon leaves a burst for 30 ms with a static body a little larger than the
// balloon, which shoves its neighbours away.
//
// The workshop releases balloons on the step into step five and on each press of the balloons
// button, and clears them on the step back to four and when the scene is exited. Destroying
// the balloons clears them and takes the ceiling bar away. The physics world must outlive them.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "app/context.h"
#include "engine/image.h"
#include "engine/physics.h"
#include "engine/shapes.h"
#include "engine/timers.h"
#include "scenes/game/workshop_layers.h"

namespace scenes::game {

class Balloons {
 public:
  static constexpr int kPerRelease = 12;
  static constexpr int kMaxCount = 120;          // no release while this many are about
  static constexpr int kLatestSpawnMs = 1500;    // spawn delays are 0 ..this
  static constexpr engine::Point kStartGravity{0.1f, -1};  // metres/s²: to the right, upward

  // Sets the world's gravity to kStartGravity and puts the ceiling bar into `sceneView`, in
  // front of what it holds. Balloons go into `layers.balloonLayer`.
  Balloons(app::Context& context, engine::Physics& physics, const WorkshopLayers& layers,
           engine::Group& sceneView);
  ~Balloons();
  Balloons(const Balloons&) = delete;
  Balloons& operator=(const Balloons&) = delete;

  // Schedules twelve balloons (unless kMaxCount or more are about) and starts the wind again.
  void release();
  // Removes every balloon, cancels those still to come and stops the wind.
  void clear();

  // Balloons released and not yet gone, counted from the moment they are scheduled.
  int count() const { return count_; }
  // Balloons on screen now, in spawning order.
  std::vector<std::shared_ptr<engine::Image>> balloons() const;
  // Entries spawned since the last clear, popped and lifted ones included.
  size_t spawnedCount() const { return list_.size(); }
  size_t pendingSpawns() const { return spawnTimers_.size(); }
  const std::shared_ptr<engine::Rect>& ceiling() const { return ceiling_; }

 private:
  // An entry of the balloon list; `image` is null once the balloon is gone.
  struct Balloon {
    std::shared_ptr<engine::Image> image;
    float size = 1;  // the size factor s, also the pop scale
  };

  void startWind();
  void blowWind();
  void spawn();
  bool onBalloonTouch(size_t index, const engine::TouchEvent& event);
  void pop(size_t index);
  void showBurst(engine::Point at, float size);
  void reachCeiling(const engine::DisplayObject& other);
  // Takes away the balloons outside the world.
  void takeStrays();
  // Stops listening on the balloon, removes it and marks its entry gone.
  void take(size_t index);
  void removeBursts();

  app::Context& context_;
  engine::Physics& physics_;
  engine::Group& layer_;
  std::shared_ptr<engine::Rect> ceiling_;
  std::vector<Balloon> list_;
  std::map<const engine::DisplayObject*, size_t> indexOf_;
  int count_ = 0;
  std::vector<engine::TimerHandle> spawnTimers_;
  engine::TimerHandle windTimer_ = 0;
  int windSign_ = 1;
  std::map<engine::TimerHandle, std::shared_ptr<engine::Image>> bursts_;
  engine::Bounds world_;
  engine::ListenerId frameListener_ = 0;
};

}  // namespace scenes::game
