/*
 * Releases batches of balloons that rise under an upward pull and a changing sideways wind, until
 * each is popped by a touch, reaches the ceiling bar or strays out of the world. release() only
 * schedules; spawn() later builds the picture, its body and its touch listener. Every single
 * removal goes through take(), which empties the balloon's slot in `list_` but keeps the slot,
 * because touch listeners and `indexOf_` refer to balloons by index. Only clear() drops the slots,
 * together with the timers and bursts that would otherwise call back.
 */
#include "scenes/game/balloons.h"

#include <random>
#include <string>

namespace scenes::game {

namespace {

// The ceiling bar: left edge at x -1000 and top at y -100, so that it spans the canvas and
// 1000 points beyond either side, above the visible area.
constexpr float kCeilingLeft = -1000;
constexpr float kCeilingTop = -100;
constexpr float kCeilingWidth = 2320;
constexpr float kCeilingHeight = 10;
// The numbers after the type are density, friction and bounce.
constexpr engine::BodyOptions kCeilingBody{engine::BodyType::Static, 1, 0.3f, 0.2f};

constexpr float kBalloonWidth = 70;
constexpr float kBalloonHeight = 90;
constexpr float kBalloonRadius = 35;  // fits the round part of the picture
constexpr int kColours = 7;
constexpr float kBalloonFriction = 0;
constexpr float kBalloonBounce = 0.95f;
// Random ranges, in whole numbers as drawn: density and size in tenths.
constexpr int kMinDensityTenths = 1, kMaxDensityTenths = 40;
constexpr int kMinSizeTenths = 6, kMaxSizeTenths = 10;
// Half a balloon's width beyond either side of the 320-point canvas, so a full-size balloon can
// start just out of sight.
constexpr int kMinX = -35, kMaxX = 355;
constexpr int kMinBottomY = 515, kMaxBottomY = 600;  // below the visible bottom edge
constexpr int kMaxTiltDegrees = 5;

constexpr double kWindPeriodMs = 1000;
constexpr int kWindChanges = 10;
constexpr int kMaxWindTenths = 10;

constexpr double kPopVolumePerSize = 0.5;
constexpr float kBurstWidth = 125;
constexpr float kBurstHeight = 118;
constexpr int kBurstPictures = 2;
// At full size the burst's radius is 35 x 1.2 = 42 against the balloon's 35.
constexpr float kBurstGrowth = 1.2f;  // the burst's body is this much larger than the balloon
constexpr engine::BodyOptions kBurstBody{engine::BodyType::Static, 1, 0, 0.95f};
constexpr double kBurstMs = 30;

// The world a balloon may be in: as wide as the ceiling bar, from a little above the bar to a
// little below where balloons start. One flung past the end of the bar would rise for ever.
constexpr float kBeyondWorld = 500;

// Both ends can be drawn.
int randomWhole(std::mt19937& random, int from, int to) {
  return std::uniform_int_distribution<int>(from, to)(random);
}

}  // namespace

Balloons::Balloons(app::Context& context, engine::Physics& physics, const WorkshopLayers& layers,
                   engine::Group& sceneView)
    : context_(context), physics_(physics), layer_(*layers.balloonLayer) {
  physics_.setGravity(kStartGravity);
  ceiling_ = sceneView.add<engine::Rect>(kCeilingWidth, kCeilingHeight);
  // Shapes are placed by their centre: the left edge of -1000 becomes x 160, and the top edge of
  // -100 becomes y -95.
  ceiling_->x = kCeilingLeft + kCeilingWidth / 2;
  ceiling_->y = kCeilingTop + kCeilingHeight / 2;
  ceiling_->setFillColor(0, 0, 0);
  if (engine::Body* bar = physics_.addBody(ceiling_, engine::BodyShape::box(kCeilingWidth, kCeilingHeight),
                                           kCeilingBody)) {
    bar->onCollision = [this](const engine::Collision& collision) { reachCeiling(*collision.other); };
  }
  // Runs from x -1000 to 1320, and from y -600 down to 500 points below the lowest start.
  world_ = {kCeilingLeft, kCeilingTop - kBeyondWorld, kCeilingLeft + kCeilingWidth,
            static_cast<float>(context_.calcYBottom(kMaxBottomY)) + kBeyondWorld};
  frameListener_ = context_.engine.events().addFrameListener([this](const engine::FrameEvent&) { takeStrays(); });
}

// The frame listener, the timers and the bar's listener all hold `this`, so each is taken down
// here.
Balloons::~Balloons() {
  context_.engine.events().removeListener(frameListener_);
  clear();
  // The bar's collision listener points here; the world may run on without us.
  physics_.removeBody(*ceiling_);
  ceiling_->removeSelf();
}

void Balloons::release() {
  // Tested once per batch, not per balloon: with one place left a whole batch still goes out, so
  // the count can pass the limit by up to kPerRelease - 1.
  if (count_ >= kMaxCount) return;
  engine::Timers& timers = context_.engine.timers();
  for (int i = 0; i < kPerRelease; ++i) {
    const int delay = randomWhole(context_.engine.random(), 0, kLatestSpawnMs);
    // Counted when scheduled rather than when spawned, so that quick repeated releases also see
    // the balloons still waiting.
    ++count_;
    spawnTimers_.push_back(timers.performWithDelay(delay, [this](const engine::TimerEvent& event) {
      // A fired timer leaves the list, so clear() cancels only those still pending.
      std::erase(spawnTimers_, event.handle);
      spawn();
    }));
  }
  startWind();
}

void Balloons::startWind() {
  engine::Timers& timers = context_.engine.timers();
  // A new release starts the ten changes afresh instead of running a second wind beside the first.
  // After the last change the wind keeps its final strength.
  timers.cancel(windTimer_);
  windTimer_ = timers.performWithDelay(kWindPeriodMs, [this](const engine::TimerEvent&) { blowWind(); },
                                       kWindChanges);
}

// Turns the wind about and gives it a new strength; the pull upward stays.
void Balloons::blowWind() {
  // With the sign at 1 and a draw of 7, the sideways pull becomes -0.7. A draw of 0 means a calm
  // second, but the sign has still turned.
  windSign_ = -windSign_;
  const int tenths = randomWhole(context_.engine.random(), 0, kMaxWindTenths);
  physics_.setGravity({static_cast<float>(windSign_ * tenths) / 10, kStartGravity.y});
}

void Balloons::spawn() {
  std::mt19937& random = context_.engine.random();
  // Drawn in tenths, giving densities from 0.1 to 4.0 and, below, sizes from 0.6 to 1.0.
  const float density = static_cast<float>(randomWhole(random, kMinDensityTenths, kMaxDensityTenths)) / 10;
  const float size = static_cast<float>(randomWhole(random, kMinSizeTenths, kMaxSizeTenths)) / 10;
  const int colour = randomWhole(random, 1, kColours);
  const int x = randomWhole(random, kMinX, kMaxX);
  const int bottomY = randomWhole(random, kMinBottomY, kMaxBottomY);

  const std::string file = "balloon_" + std::to_string(colour) + ".png";
  auto balloon = context_.engine.graphics().newImage(nullptr, file, kBalloonWidth, kBalloonHeight);
  balloon->x = static_cast<float>(x);
  balloon->y = static_cast<float>(context_.calcYBottom(bottomY));
  balloon->xScale = balloon->yScale = size;
  balloon->rotation = static_cast<float>(randomWhole(random, -kMaxTiltDegrees, kMaxTiltDegrees));

  // The index stays valid until clear(), since take() never shifts the slots; the touch listener
  // below relies on that.
  const size_t index = list_.size();
  list_.push_back({balloon, size});
  // Collisions report only the object that was hit, and this map leads from it back to the slot.
  indexOf_[balloon.get()] = index;
  layer_.insert(balloon);
  // The body has to be scaled by hand to match the picture: size 0.6 gives a radius of 21.
  physics_.addBody(balloon, engine::BodyShape::circle(kBalloonRadius * size),
                   {engine::BodyType::Dynamic, density, kBalloonFriction, kBalloonBounce});
  balloon->addTouchListener([this, index](engine::TouchEvent& event) { return onBalloonTouch(index, event); });
}

// The balloon takes the touch for itself, so that nothing behind it (the ice cream being
// eaten) sees any phase of it.
bool Balloons::onBalloonTouch(size_t index, const engine::TouchEvent& event) {
  engine::Touches& touches = context_.engine.touches();
  if (event.phase == engine::TouchPhase::Began) {
    // Must come before pop(), which empties this slot's image.
    touches.setFocus(list_[index].image, event.id);
    pop(index);
  } else if (event.phase == engine::TouchPhase::Ended || event.phase == engine::TouchPhase::Cancelled) {
    touches.clearFocus(event.id);
  }
  return true;
}

void Balloons::pop(size_t index) {
  // A copy, because take() resets the slot's image while the burst still needs its position and
  // size.
  const Balloon balloon = list_[index];
  if (!balloon.image) return;
  // Set before the sound is played; a balloon of size 0.8 pops at volume 0.4.
  if (context_.sounds) context_.sounds->volumes["pop"] = kPopVolumePerSize * balloon.size;
  context_.playSound("pop");
  // The balloon's body goes first, so the burst's body does not collide with the balloon it
  // replaces.
  take(index);
  showBurst({balloon.image->x, balloon.image->y}, balloon.size);
}

void Balloons::showBurst(engine::Point at, float size) {
  const int picture = randomWhole(context_.engine.random(), 1, kBurstPictures);
  const std::string file = "balloon-pop_" + std::to_string(picture) + ".png";
  auto burst = context_.engine.graphics().newImage(&layer_, file, kBurstWidth, kBurstHeight);
  burst->x = at.x;
  burst->y = at.y;
  burst->xScale = burst->yScale = size;
  // A fixed, bouncy circle larger than the balloon was, which pushes neighbouring balloons away
  // while it lasts.
  physics_.addBody(burst, engine::BodyShape::circle(kBalloonRadius * size * kBurstGrowth), kBurstBody);
  const engine::TimerHandle timer =
      context_.engine.timers().performWithDelay(kBurstMs, [this](const engine::TimerEvent& event) {
        auto found = bursts_.find(event.handle);
        if (found == bursts_.end()) return;
        found->second->removeSelf();
        bursts_.erase(found);
      });
  // Keyed by timer, so the callback finds its own burst and removeBursts() can cancel those still
  // showing.
  bursts_[timer] = burst;
}

void Balloons::reachCeiling(const engine::DisplayObject& other) {
  auto found = indexOf_.find(&other);
  // Bodies that are not balloons, such as bursts, are not in the map and are ignored. A balloon
  // taken here makes no sound and no burst.
  if (found != indexOf_.end()) take(found->second);
}

void Balloons::takeStrays() {
  for (size_t index = 0; index < list_.size(); ++index) {
    const auto& image = list_[index].image;
    // Tests the picture's centre. Taking a balloon inside the loop is fine because the list keeps
    // its length.
    if (image && !world_.contains({image->x, image->y})) take(index);
  }
}

void Balloons::take(size_t index) {
  Balloon& balloon = list_[index];
  // A balloon already taken is skipped; without this, `count_` would drop twice for it.
  if (!balloon.image) return;
  balloon.image->removeTouchListeners();
  balloon.image->removeSelf();
  physics_.removeBody(*balloon.image);
  // The key is the image's address, so it must go before the reset, which makes that address
  // unknown here and free for reuse by a later image.
  indexOf_.erase(balloon.image.get());
  balloon.image.reset();
  // Makes room for release() again.
  --count_;
}

void Balloons::clear() {
  // Covers the balloons still waiting to spawn as well, whose timers are cancelled next.
  count_ = 0;
  engine::Timers& timers = context_.engine.timers();
  for (engine::TimerHandle timer : spawnTimers_) timers.cancel(timer);
  spawnTimers_.clear();
  timers.cancel(windTimer_);
  windTimer_ = 0;
  for (Balloon& balloon : list_) {
    if (!balloon.image) continue;
    // The listeners carry slot indexes that mean nothing once the list is emptied.
    balloon.image->removeTouchListeners();
    balloon.image->removeSelf();
    physics_.removeBody(*balloon.image);
  }
  list_.clear();
  indexOf_.clear();
  removeBursts();
}

void Balloons::removeBursts() {
  for (auto& [timer, burst] : bursts_) {
    context_.engine.timers().cancel(timer);
    physics_.removeBody(*burst);
    burst->removeSelf();
  }
  // Emptied after the loop, as erasing inside it would invalidate the iteration.
  bursts_.clear();
}

// Emptied slots are left out, so a position in the result is not a slot index.
std::vector<std::shared_ptr<engine::Image>> Balloons::balloons() const {
  std::vector<std::shared_ptr<engine::Image>> shown;
  for (const Balloon& balloon : list_) {
    if (balloon.image) shown.push_back(balloon.image);
  }
  return shown;
}

}  // namespace scenes::game
