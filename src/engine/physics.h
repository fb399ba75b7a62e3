// The physics world: Box2D bodies that carry display objects.
//
// Units. Positions and sizes are canvas points, as everywhere in the engine; inside, the world
// works in metres of kPointsPerMetre points, the size range Box2D is tuned for. Gravity is an
// acceleration in metres per second squared, y growing downward as on screen: (0, 9.8) is the
// earth's pull, and (0.1, -1) pulls 3 points/s² to the right and 30 points/s² upward, so that
// a free body starting at rest rises about 135 points in its first three seconds.
//
// A body is attached to one display object. It starts at the object's position and rotation,
// and after every step the object is put where the body is. Code that sets the object's x, y
// or rotation itself moves the body there before the next step. The body's shape is centred
// on the object's position (its anchor point) and keeps the size it was given, whatever the
// object's scale. Positions are the object's own x and y, in its parent's points, so the
// objects of one world should sit in groups that are not moved, scaled or turned relative to
// one another.
//
// Removing the object (removeSelf) removes its body at the next step; removeBody() does so
// at once. Bodies live in the world; the Physics object owns them and hands out references
// that stay valid until the body is removed.
//
// Collisions: when two bodies begin to touch, the onCollision listener of each is called
// after the step, on the event thread, so a listener may add and remove bodies and objects.
// A pair is skipped once either object has been removed.
//
// The world steps once a frame, after the frame's timers and animations, by the frame's time
// (at most kMaxStepMs, so that a stalled frame does not throw bodies through one another).
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/display_object.h"
#include "engine/events.h"
#include "engine/geometry.h"

class b2Body;
class b2World;

namespace engine {

class Engine;

enum class BodyType {
  Static,   // never moves; other bodies bounce off it
  Dynamic,  // moved by gravity and collisions
};

// The outline of a body in points, centred on its object's position.
struct BodyShape {
  enum class Kind { Circle, Box };
  Kind kind = Kind::Circle;
  float radius = 0;
  float width = 0;
  float height = 0;

  static BodyShape circle(float radius) { return {Kind::Circle, radius, 0, 0}; }
  static BodyShape box(float width, float height) { return {Kind::Box, 0, width, height}; }
};

struct BodyOptions {
  BodyType type = BodyType::Dynamic;
  float density = 1;      // kilograms per square metre
  float friction = 0.3f;  // 0 slides freely
  float bounce = 0.2f;    // share of the speed kept in a collision (restitution)
};

struct Collision {
  DisplayObjectPtr object;  // the object whose listener is called
  DisplayObjectPtr other;   // the object it began to touch
};

using CollisionListener = std::function<void(const Collision&)>;

class Body {
 public:
  // Only Physics makes bodies.
  class Key {
    friend class Physics;
    Key() {}
  };
  Body(Key, DisplayObjectPtr object, BodyType type, b2Body* body);
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  const DisplayObjectPtr& object() const { return object_; }
  BodyType type() const { return type_; }
  // Speed in points per second.
  Point velocity() const;
  void setVelocity(Point pointsPerSecond);

  // Called when this body begins to touch another.
  CollisionListener onCollision;

 private:
  friend class Physics;

  // Moves the body to its object when code has moved the object since the last step.
  void pullFromObject();
  // Puts the object where the body is.
  void pushToObject();

  DisplayObjectPtr object_;
  BodyType type_;
  b2Body* body_;  // owned by the world; destroyed by Physics::removeBody
  // Where the object was last put, to tell when code has moved it.
  float placedX_ = 0;
  float placedY_ = 0;
  float placedRotation_ = 0;
};

class Physics {
 public:
  static constexpr float kPointsPerMetre = 30;
  static constexpr double kMaxStepMs = 1000.0 / 30;
  static constexpr Point kEarthGravity{0, 9.8f};

  // Starts the world with `gravity` (metres/s²) and steps it every frame of `engine`, which
  // must outlive it.
  explicit Physics(Engine& engine, Point gravity = kEarthGravity);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  void setGravity(Point gravity);
  Point gravity() const;

  // Gives `object` a body (replacing one it had). Null when the object is null or removed.
  Body* addBody(const DisplayObjectPtr& object, const BodyShape& shape, const BodyOptions& options = {});
  // The object's body, or null.
  Body* bodyOf(const DisplayObject& object) const;
  // Takes the object's body out of the world; false when it had none.
  bool removeBody(const DisplayObject& object);
  size_t bodyCount() const { return bodies_.size(); }

  // Moves the world on by `ms`: removed objects lose their bodies, moved objects move their
  // bodies, the world steps, objects follow their bodies, collisions are reported.
  // Called every frame; tests may call it directly.
  void step(double ms);

 private:
  class ContactRecorder;
  using ContactPair = std::pair<DisplayObjectPtr, DisplayObjectPtr>;

  void onFrame(const FrameEvent& frame);
  void removeBodiesOfRemovedObjects();
  void reportCollisions(std::vector<ContactPair> contacts);
  void report(const DisplayObjectPtr& object, const DisplayObjectPtr& other) const;

  Engine& engine_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<ContactRecorder> contacts_;
  std::unordered_map<const DisplayObject*, std::unique_ptr<Body>> bodies_;
  ListenerId frameListener_ = 0;
  double lastFrameMs_ = 0;
};

}  // namespace engine
