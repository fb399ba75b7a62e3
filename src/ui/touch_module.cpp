/*
 * Draws each ripple from circles placed straight on the engine's stage, which start small and are
 * handed to the transition system to grow, fade and then remove themselves. The dot and the first
 * ring appear at once, the second ring from a timer. A shared list of weak references records the
 * pieces, so listing them does not prolong their lives.
 */
#include "ui/touch_module.h"

#include "engine/engine.h"
#include "engine/shapes.h"

namespace ui {

namespace {

constexpr float kStartScale = 0.3f;
constexpr double kDotMs = 550;
constexpr double kRingMs = 300;
constexpr double kSecondRingDelayMs = 50;
constexpr float kRingStrokeWidth = 5;
constexpr float kFirstRingScale = 1;
constexpr float kSecondRingScale = 0.65f;

using PieceList = std::vector<std::weak_ptr<engine::DisplayObject>>;

// Grows `piece` to `scale` while it fades out over `time`, then takes it off the screen.
void growAndFade(engine::Engine& engine, const std::shared_ptr<engine::Circle>& piece, float scale,
                 double time) {
  engine::Tween tween;
  tween.xScale = scale;
  tween.yScale = scale;
  tween.alpha = 0;
  engine::TweenOptions options;
  options.time = time;
  std::weak_ptr<engine::Circle> weak = piece;
  options.onComplete = [weak] {
    if (auto done = weak.lock()) done->removeSelf();
  };
  engine.transitions().to(piece, tween, options);
}

std::shared_ptr<engine::Circle> addPiece(engine::Engine& engine, PieceList& pieces,
                                         const RippleOptions& options, float radius) {
  auto piece = engine.stage().add<engine::Circle>(radius);
  piece->x = options.x;
  piece->y = options.y;
  piece->xScale = kStartScale;
  piece->yScale = kStartScale;
  piece->alpha = 1;
  pieces.push_back(piece);
  return piece;
}

// With the default size of 30 the first ring's radius grows from 9 to 30 and the second's from 9
// to 19.5, while the dot's goes from 4.5 to 15.
void addRing(engine::Engine& engine, PieceList& pieces, const RippleOptions& options, float scale) {
  auto ring = addPiece(engine, pieces, options, options.size);
  ring->fill = {options.colour.r, options.colour.g, options.colour.b, 0};
  ring->stroke = options.colour;
  ring->strokeWidth = kRingStrokeWidth;
  growAndFade(engine, ring, scale, kRingMs);
}

}  // namespace

void TouchModule::start(const RippleOptions& options) {
  // A new list, not a cleared one: an earlier ripple's waiting timer may still add its ring to the
  // old list.
  pieces_ = std::make_shared<PieceList>();
  auto dot = addPiece(engine_, *pieces_, options, options.size / 2);
  dot->fill = options.colour;
  growAndFade(engine_, dot, 1, kDotMs);
  addRing(engine_, *pieces_, options, kFirstRingScale);
  engine::Engine& engine = engine_;
  // The options are copied because the caller's may be gone when the timer fires; the engine is
  // held by reference and must still exist then.
  engine_.timers().performWithDelay(kSecondRingDelayMs,
                                    [&engine, pieces = pieces_, options](const engine::TimerEvent&) {
                                      addRing(engine, *pieces, options, kSecondRingScale);
                                    });
}

std::vector<engine::DisplayObjectPtr> TouchModule::pieces() const {
  std::vector<engine::DisplayObjectPtr> alive;
  if (!pieces_) return alive;
  for (const auto& weak : *pieces_) {
    // A piece can be off the screen yet still held elsewhere, so a live pointer alone is not
    // enough.
    if (auto piece = weak.lock(); piece && !piece->isRemoved()) alive.push_back(piece);
  }
  return alive;
}

}  // namespace ui
