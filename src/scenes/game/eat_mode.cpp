#include "scenes/game/eat_mode.h"

#include "engine/cached_group.h"
#include "engine/image.h"

namespace scenes::game {

namespace {

// The snapshot is centred on the canvas centre; the ice-cream layer inside it is shifted back
// by as much, so that everything stays where it was on screen.
constexpr float kCentreX = 160;
constexpr float kCentreY = 240;

// The eating burst: a short puff of coloured dots flying out in every direction.
constexpr float kBurstRate = 20;          // particles per second
constexpr double kBurstDurationMs = 200;
constexpr double kBurstDelayMs = 0;
constexpr int kPointShapeCode = 0;

engine::ParticleProperties eatParticles() {
  engine::ParticleProperties p;
  // colored_dot_1 is listed twice, so it is twice as likely as colored_dot_2.
  p.images = {"game/colored_dot_1.png", "game/colored_dot_2.png", "game/colored_dot_1.png"};
  p.width = 10;
  p.height = 10;
  p.speed = 45;
  p.speedVariation = 10;
  p.directionVariation = 360;
  p.alphaStart = 1;
  p.alphaVariation = 0;
  p.fadeInSpeed = 0;
  p.fadeOutSpeed = -0.2f;
  p.fadeOutDelayMs = 150;
  p.scaleStart = 0.3f;
  p.scaleVariation = 0.3f;
  p.scaleInSpeed = 0.1f;
  p.weight = 0;
  p.rotationVariation = 360;
  p.rotationChange = 45;
  p.shape = engine::emissionShapeFromCode(kPointShapeCode);
  p.discardOffScreen = true;
  p.lifeTimeMs = 250;
  p.followEmitterRotation = true;
  return p;
}

}  // namespace

EatMode::EatMode(app::Context& context, const WorkshopLayers& layers, engine::Particles& particles)
    : context_(context), layers_(layers), particles_(particles) {}

EatMode::~EatMode() {
  // The listener points back here; the snapshot itself goes with the workshop's view.
  if (snapshot_ && touchListener_) snapshot_->removeTouchListener(touchListener_);
}

void EatMode::createParticles() {
  particles_.createParticleType(kParticleType, eatParticles());
  // The emitter draws nothing of its own; it stays visible so that its particles show.
  engine::EmitterPtr emitter = particles_.createEmitter(kEmitter, 0, 0, 0, false);
  layers_.effectLayer->insert(emitter);
  particles_.attachParticleType(kEmitter, kParticleType, kBurstRate, kBurstDurationMs, kBurstDelayMs);
}

void EatMode::enter() {
  if (active()) return;
  const engine::Letterbox& screen = context_.engine.letterbox();
  snapshot_ = std::make_shared<engine::Snapshot>(context_.engine.graphics(), screen.visibleWidth(),
                                                 screen.visibleHeight());
  snapshot_->x = kCentreX;
  snapshot_->y = kCentreY;
  engine::Group& root = *layers_.root;
  root.insert(root.indexOf(layers_.iceCreamLayer.get()), snapshot_);
  layers_.iceCreamLayer->x = -kCentreX;
  layers_.iceCreamLayer->y = -kCentreY;
  snapshot_->group().insert(layers_.iceCreamLayer);
  // The layer's own picture, when it is up to date, is already what the snapshot would draw:
  // copied, it spares drawing every decoration again in the frame of the step.
  if (const auto cached = std::dynamic_pointer_cast<engine::CachedGroup>(layers_.iceCreamLayer)) {
    snapshot_->startFrom(*cached);
  } else {
    snapshot_->invalidate();
  }
  touchListener_ = snapshot_->addTouchListener([this](engine::TouchEvent& event) { return onTouch(event); });
}

void EatMode::leave() {
  if (!active()) return;
  snapshot_->removeTouchListener(touchListener_);
  touchListener_ = 0;
  // The layer leaves the snapshot before the snapshot is removed, which would take its whole
  // content down with it.
  engine::Group& root = *layers_.root;
  layers_.iceCreamLayer->x = 0;
  layers_.iceCreamLayer->y = 0;
  root.insert(root.indexOf(snapshot_.get()), layers_.iceCreamLayer);
  snapshot_->removeSelf();
  snapshot_.reset();
  bites_.clear();
}

void EatMode::redraw() {
  if (!active()) return;
  // A full redraw clears the picture and draws the group, then whatever the canvas holds on
  // top of it, so replaying every bite there brings them all back in that one pass. Marks
  // still waiting on the canvas are dropped first, or they would be drawn twice.
  snapshot_->canvas().removeAll();
  for (const engine::Point& place : bites_) drawBiteShape(place);
  snapshot_->invalidate();
}

bool EatMode::onTouch(engine::TouchEvent& event) {
  // One touch, one bite: only its beginning bites, however far the finger then goes.
  if (event.phase == engine::TouchPhase::Began) bite({event.x, event.y});
  return true;
}

void EatMode::bite(engine::Point canvasPoint) {
  context_.playSound("lick");
  // The snapshot's content has its origin at the snapshot's centre.
  const engine::Point place = snapshot_->contentToLocal(canvasPoint);
  bites_.push_back(place);
  drawBiteShape(place);
  burstAt(canvasPoint);
}

void EatMode::drawBiteShape(engine::Point contentPoint) {
  auto shape = context_.engine.graphics().newImage(&snapshot_->canvas(), kBiteShape, kBiteWidth, kBiteHeight);
  shape->x = contentPoint.x;
  shape->y = contentPoint.y;
  shape->blendMode = engine::BlendMode::Erase;
  snapshot_->invalidateCanvas();
}

void EatMode::burstAt(engine::Point canvasPoint) {
  engine::EmitterPtr emitter = particles_.emitter(kEmitter);
  if (!emitter || !emitter->parent()) return;
  const engine::Point place = emitter->parent()->contentToLocal(canvasPoint);
  emitter->x = place.x;
  emitter->y = place.y;
  emitter->start();
  emitter->toFront();
}

}  // namespace scenes::game
