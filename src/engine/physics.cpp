/*
 * Runs a Box2D world once a frame and keeps display objects and bodies in agreement. Time flows
 * from onFrame() to step(), which copies moved objects into the world, advances it, copies the
 * results back and only then calls the collision listeners. The map owns each Body under its
 * object's address, while the b2Body belongs to the world and points back to the Body through its
 * user data, so the two must be created and removed together.
 */
#include "engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <numbers>

#include "engine/engine.h"

namespace engine {

namespace {

// Box2D's recommended solver passes per step.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

// At 30 points per metre, 60 points become 2 metres.
b2Vec2 toMetres(Point p) { return {p.x / Physics::kPointsPerMetre, p.y / Physics::kPointsPerMetre}; }
Point toPoints(const b2Vec2& v) { return {v.x * Physics::kPointsPerMetre, v.y * Physics::kPointsPerMetre}; }

// Gives the Body that addBody() stored in the user data, or null if none was set.
Body* bodyOfFixture(b2Fixture* fixture) {
  return reinterpret_cast<Body*>(fixture->GetBody()->GetUserData().pointer);
}

}  // namespace

// Collects the pairs that begin to touch during a step; they are reported after it, when the
// world may be changed again.
class Physics::ContactRecorder : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override {
    const Body* a = bodyOfFixture(contact->GetFixtureA());
    const Body* b = bodyOfFixture(contact->GetFixtureB());
    // The pairs hold shared pointers, so both objects stay alive until their collision has been
    // reported.
    if (a && b) pairs.emplace_back(a->object(), b->object());
  }
  std::vector<ContactPair> pairs;
};

Body::Body(Key, DisplayObjectPtr object, BodyType type, b2Body* body)
    : object_(std::move(object)), type_(type), body_(body) {}

Point Body::velocity() const { return toPoints(body_->GetLinearVelocity()); }

// Box2D ignores a velocity set on a static body.
void Body::setVelocity(Point pointsPerSecond) {
  body_->SetLinearVelocity(toMetres(pointsPerSecond));
  body_->SetAwake(true);
}

void Body::pullFromObject() {
  const DisplayObject& o = *object_;
  // Exact comparison works because pushToObject() writes the same floats to both sides. Without
  // this exit every body would be placed anew and woken at each step, and none could ever sleep.
  if (o.x == placedX_ && o.y == placedY_ && o.rotation == placedRotation_) return;
  body_->SetTransform(toMetres({o.x, o.y}), o.rotation / kDegreesPerRadian);
  // SetTransform() does not wake a sleeping body, which would otherwise hang where it was put.
  body_->SetAwake(true);
  placedX_ = o.x;
  placedY_ = o.y;
  placedRotation_ = o.rotation;
}

void Body::pushToObject() {
  if (type_ == BodyType::Static) return;
  const Point p = toPoints(body_->GetPosition());
  // y grows downward, so Box2D's counter-clockwise angle turns clockwise on screen, as the
  // display's rotation does.
  placedX_ = object_->x = p.x;
  placedY_ = object_->y = p.y;
  placedRotation_ = object_->rotation = body_->GetAngle() * kDegreesPerRadian;
}

// Gravity is already in metres, so it is passed on unscaled, unlike positions and velocities.
Physics::Physics(Engine& engine, Point gravity)
    : engine_(engine),
      world_(std::make_unique<b2World>(b2Vec2{gravity.x, gravity.y})),
      contacts_(std::make_unique<ContactRecorder>()),
      lastFrameMs_(engine.clock().millis()) {
  world_->SetContactListener(contacts_.get());
  frameListener_ = engine_.events().addFrameListener([this](const FrameEvent& frame) { onFrame(frame); });
}

Physics::~Physics() {
  engine_.events().removeListener(frameListener_);
  // The world frees its bodies; ours only point at them.
  bodies_.clear();
  // Members are destroyed in reverse order, which would free contacts_ first; the reset lets the
  // world go before its listener.
  world_.reset();
}

void Physics::setGravity(Point gravity) {
  world_->SetGravity({gravity.x, gravity.y});
  // A sleeping body would not feel the new pull.
  for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) body->SetAwake(true);
}

Point Physics::gravity() const {
  const b2Vec2 g = world_->GetGravity();
  return {g.x, g.y};
}

Body* Physics::addBody(const DisplayObjectPtr& object, const BodyShape& shape, const BodyOptions& options) {
  if (!object || object->isRemoved()) return nullptr;
  // The old b2Body must leave the world before its map entry is replaced, or it would point to a
  // freed Body.
  removeBody(*object);

  b2BodyDef def;
  def.type = options.type == BodyType::Static ? b2_staticBody : b2_dynamicBody;
  def.position = toMetres({object->x, object->y});
  def.angle = object->rotation / kDegreesPerRadian;
  b2Body* b2 = world_->CreateBody(&def);

  // The fixture definition only points at a shape, so both are declared outside the branches;
  // CreateFixture() makes its own copy.
  b2CircleShape circle;
  b2PolygonShape box;
  b2FixtureDef fixture;
  if (shape.kind == BodyShape::Kind::Circle) {
    circle.m_radius = shape.radius / kPointsPerMetre;
    fixture.shape = &circle;
  } else {
    // SetAsBox() takes half sizes: a width of 60 points gives 60 / 2 / 30 = 1 metre to each side.
    box.SetAsBox(shape.width / 2 / kPointsPerMetre, shape.height / 2 / kPointsPerMetre);
    fixture.shape = &box;
  }
  fixture.density = options.density;
  fixture.friction = options.friction;
  fixture.restitution = options.bounce;
  b2->CreateFixture(&fixture);

  auto body = std::make_unique<Body>(Body::Key{}, object, options.type, b2);
  // With these set, the first pullFromObject() sees no move unless code has changed the object
  // since.
  body->placedX_ = object->x;
  body->placedY_ = object->y;
  body->placedRotation_ = object->rotation;
  // The Body sits on the heap, so this address stays valid when the unique_ptr moves into the map.
  b2->GetUserData().pointer = reinterpret_cast<uintptr_t>(body.get());
  Body* added = body.get();
  bodies_[object.get()] = std::move(body);
  return added;
}

Body* Physics::bodyOf(const DisplayObject& object) const {
  auto found = bodies_.find(&object);
  return found == bodies_.end() ? nullptr : found->second.get();
}

bool Physics::removeBody(const DisplayObject& object) {
  auto found = bodies_.find(&object);
  if (found == bodies_.end()) return false;
  // Done before the erase, which frees the Body holding this pointer. The erase also drops the
  // Body's hold on the object, so the object may be gone afterwards.
  world_->DestroyBody(found->second->body_);
  bodies_.erase(found);
  return true;
}

void Physics::onFrame(const FrameEvent& frame) {
  const double elapsed = frame.time - lastFrameMs_;
  lastFrameMs_ = frame.time;
  // A frame of 200 ms moves the world by about 33.3 ms; the rest is dropped, not caught up later.
  if (elapsed > 0) step(std::min(elapsed, kMaxStepMs));
}

void Physics::step(double ms) {
  removeBodiesOfRemovedObjects();
  for (auto& [object, body] : bodies_) body->pullFromObject();
  world_->Step(static_cast<float>(ms / 1000), kVelocityIterations, kPositionIterations);
  for (auto& [object, body] : bodies_) body->pushToObject();
  std::vector<ContactPair> began;
  // Swapping leaves the recorder empty for the next step and gives the listeners' loop a list of
  // its own.
  began.swap(contacts_->pairs);
  reportCollisions(std::move(began));
  removeBodiesOfRemovedObjects();
}

void Physics::removeBodiesOfRemovedObjects() {
  // Gathered first, since removeBody() erases from the map being walked.
  std::vector<const DisplayObject*> removed;
  for (const auto& [object, body] : bodies_) {
    if (object->isRemoved()) removed.push_back(object);
  }
  for (const DisplayObject* object : removed) removeBody(*object);
}

void Physics::reportCollisions(std::vector<ContactPair> contacts) {
  for (const auto& [a, b] : contacts) {
    report(a, b);
    report(b, a);
  }
}

void Physics::report(const DisplayObjectPtr& object, const DisplayObjectPtr& other) const {
  if (object->isRemoved() || other->isRemoved()) return;
  // Looked up afresh for each report, because an earlier listener may have removed the body.
  Body* body = bodyOf(*object);
  if (!body || !body->onCollision) return;
  // A copy: the listener may remove its own body, and the listener with it.
  CollisionListener listener = body->onCollision;
  listener({object, other});
}

}  // namespace engine
