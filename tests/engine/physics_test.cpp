// The physics world: gravity in its units moving bodies and the objects they carry, static
// bodies stopping dynamic ones, objects moved by code taking their bodies along, collisions
// reported to each body, and bodies leaving the world with their objects.
#include "engine/physics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/shapes.h"
#include "engine_fixture.h"

namespace engine_logic_test {
namespace {

using engine::BodyOptions;
using engine::BodyShape;
using engine::BodyType;
using engine::Physics;
using engine::Point;

// Only the type is given here, so the other options keep the defaults declared in BodyOptions.
constexpr BodyOptions kStatic{BodyType::Static};
// Bodies that do not bounce (Box2D keeps the larger bounce of a pair).
constexpr BodyOptions kDeadBall{BodyType::Dynamic, 1, 0.3f, 0};
// The zero bounce is needed on the floor as well as on the ball: with the larger of the two
// winning, one default floor could make a dead ball bounce.
constexpr BodyOptions kDeadFloor{BodyType::Static, 1, 0.3f, 0};

// Holds a world without gravity and a layer on the stage; each test sets the gravity it needs
// before adding bodies. The members are destroyed in reverse order, so the world goes before the
// layer, and both go before the engine in the base class.
class PhysicsTest : public EngineTest {
 protected:
  PhysicsTest() { engine().stage().insert(layer); }

  // Sets the position before returning, because addBody takes no coordinates: the body starts
  // where its object stands.
  template <class T, class... Args>
  std::shared_ptr<T> place(Point at, Args&&... args) {
    auto object = layer->add<T>(std::forward<Args>(args)...);
    object->x = at.x;
    object->y = at.y;
    return object;
  }
  std::shared_ptr<engine::Circle> ball(Point at, float radius = 10, const BodyOptions& options = {}) {
    auto object = place<engine::Circle>(at, radius);
    physics.addBody(object, BodyShape::circle(radius), options);
    return object;
  }
  // A static floor 400 points wide whose top is at `top`.
  std::shared_ptr<engine::Rect> floorAt(float top, const BodyOptions& options = kStatic) {
    // Boxes are centred on their object, so a 20-point-high floor has its centre 10 below its top:
    // top 300 gives y 310. Around x 160 it reaches from -40 to 360.
    auto object = place<engine::Rect>({160, top + 10}, 400.0f, 20.0f);
    physics.addBody(object, BodyShape::box(400, 20), options);
    return object;
  }

  engine::GroupPtr layer = engine::Group::create();
  Physics physics{engine(), {0, 0}};
};

// Semi-implicit Euler over one second of 60 frames moves a body g·(60·61/2)/60² from rest,
// a little more than g/2, with g in points/s².
float distanceInOneSecond(float metresPerSecondSquared) {
  // Step n moves the body n·g/60², and 1 + 2 + … + 60 is 1830. For 1 m/s² that is 1830/3600, about
  // 0.508 m, then turned into points.
  return metresPerSecondSquared * Physics::kPointsPerMetre * (60.0f * 61.0f / 2.0f) / 3600.0f;
}

struct GravityCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // or underscores, as GoogleTest demands.
  const char* name;
  Point gravity;  // metres/s²
};

class GravityTest : public PhysicsTest, public testing::WithParamInterface<GravityCase> {};

TEST_P(GravityTest, MovesAFreeBodyAndItsObjectWithTheGravity) {
  const Point g = GetParam().gravity;
  physics.setGravity(g);
  auto object = ball({160, 240});
  run(1000);
  EXPECT_NEAR(object->x - 160, distanceInOneSecond(g.x), 0.5f);
  EXPECT_NEAR(object->y - 240, distanceInOneSecond(g.y), 0.5f);
  const Point v = physics.bodyOf(*object)->velocity();
  // Sixty steps each add g/60 to the speed, so after one second it equals g, here in points per
  // second.
  EXPECT_NEAR(v.x, g.x * Physics::kPointsPerMetre, 0.5f);
  EXPECT_NEAR(v.y, g.y * Physics::kPointsPerMetre, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Physics, GravityTest,
                         testing::Values(GravityCase{"EarthDown", Physics::kEarthGravity},
                                         GravityCase{"RightAndUp", {0.1f, -1}},
                                         GravityCase{"Left", {-2, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TheWorldStartsWithTheGravityItIsGiven) {
  Physics world(engine(), {0.1f, -1});
  EXPECT_FLOAT_EQ(world.gravity().x, 0.1f);
  EXPECT_FLOAT_EQ(world.gravity().y, -1);
  // Without a gravity argument the world gets 9.8 m/s² downwards; positive y points down the
  // screen.
  EXPECT_FLOAT_EQ(Physics(engine()).gravity().y, 9.8f);
}

TEST_F(PhysicsTest, AStaticBodyStopsAFallingOneAndStaysPut) {
  physics.setGravity(Physics::kEarthGravity);
  auto ground = floorAt(300);
  auto object = ball({160, 200});
  run(3000);
  // The ball rests with its centre one radius above the floor's top, at 290. Three seconds leave
  // time for bounces under the default options to die out.
  EXPECT_NEAR(object->y, 300 - 10, 1.0f);
  EXPECT_NEAR(object->x, 160, 0.01f);
  EXPECT_EQ(ground->y, 310);
  EXPECT_NEAR(physics.bodyOf(*object)->velocity().y, 0, 0.5f);
}

TEST_F(PhysicsTest, ABoxLandingOnASlopeTurnsToLieAlongIt) {
  physics.setGravity(Physics::kEarthGravity);
  auto slope = place<engine::Rect>({160, 300}, 400.0f, 20.0f);
  slope->rotation = 20;  // clockwise on screen: the right end lower
  physics.addBody(slope, BodyShape::box(400, 20), kStatic);
  auto box = place<engine::Rect>({160, 200}, 30.0f, 30.0f);
  physics.addBody(box, BodyShape::box(30, 30), kDeadBall);
  run(1500);
  // A square looks the same after each quarter turn, so the angle is folded into -45 to 45 before
  // comparing: both 110 and -70 give 20.
  EXPECT_NEAR(std::remainder(box->rotation, 90.0f), 20, 1.0f);
  EXPECT_GT(box->x, 170);  // slid down to the right
}

TEST_F(PhysicsTest, GravityChangedLaterWakesABodyAtRestAndTakesItAway) {
  physics.setGravity(Physics::kEarthGravity);
  floorAt(300);
  auto object = ball({160, 280});
  run(3000);  // long enough to come to rest and fall asleep
  // Box2D does not simulate sleeping bodies, so a new gravity must also wake them or the ball
  // would stay at 290.
  physics.setGravity({0, -1});
  run(1000);
  EXPECT_LT(object->y, 290 - distanceInOneSecond(1) + 1);
}

TEST_F(PhysicsTest, AnObjectMovedByCodeTakesItsBodyAlong) {
  physics.setGravity(Physics::kEarthGravity);
  floorAt(300);
  auto object = ball({160, 100});
  run(100);
  object->x = 600;  // beyond the floor's right end
  object->y = 280;
  run(1000);
  EXPECT_FLOAT_EQ(object->x, 600);
  // A lower bound only: the ball was already falling when it was moved, so any speed it keeps
  // takes it further than a fall from rest.
  EXPECT_GT(object->y, 280 + distanceInOneSecond(9.8f) - 1);
}

TEST_F(PhysicsTest, ReportsTheBeginningOfATouchToBothBodiesOnce) {
  physics.setGravity(Physics::kEarthGravity);
  auto ground = floorAt(300, kDeadFloor);
  auto object = ball({160, 250}, 10, kDeadBall);
  std::vector<std::string> seen;
  auto record = [&](const std::string& who) {
    // The name is captured by value because the parameter of record is gone when the listener
    // runs. The other captures are locals of the test, which live until its end.
    return [&seen, &ground, &object, who](const engine::Collision& c) {
      const auto nameOf = [&](const engine::DisplayObjectPtr& o) {
        return o == ground ? "ground" : o == object ? "ball" : "?";
      };
      seen.push_back(who + ": " + nameOf(c.object) + " touched " + nameOf(c.other));
    };
  };
  physics.bodyOf(*ground)->onCollision = record("ground");
  physics.bodyOf(*object)->onCollision = record("ball");
  run(150);
  EXPECT_TRUE(seen.empty());
  run(3000);  // lands and rests: still one beginning
  // Each body hears of the touch with itself as object and the other as other. The order of the
  // two reports is left open.
  EXPECT_THAT(seen, testing::UnorderedElementsAre("ground: ground touched ball", "ball: ball touched ground"));
}

TEST_F(PhysicsTest, AListenerMayRemoveTheObjectThatTouchedIt) {
  physics.setGravity({0, -1});
  auto ceiling = floorAt(-100);
  // Gravity points up here. The ceiling's lower edge is at -80, so each ball touches it with its
  // centre near -70. At 60 points apart, balls of radius 10 do not touch each other.
  for (float x : {100.0f, 160.0f, 220.0f}) ball({x, 0});
  int removals = 0;
  physics.bodyOf(*ceiling)->onCollision = [&](const engine::Collision& c) {
    c.other->removeSelf();
    ++removals;
  };
  run(4000);
  EXPECT_EQ(removals, 3);
  EXPECT_EQ(physics.bodyCount(), 1);
  EXPECT_EQ(layer->numChildren(), 1);
}

TEST_F(PhysicsTest, RemovingAnObjectTakesItsBodyOutOfTheWorld) {
  physics.setGravity(Physics::kEarthGravity);
  auto ground = floorAt(300);
  auto object = ball({160, 280});
  run(1000);
  ground->removeSelf();
  EXPECT_EQ(physics.bodyCount(), 2);  // until the next step
  engine().frame();
  // The local pointer keeps the removed object alive, so it can still be looked up after its body
  // has gone.
  EXPECT_EQ(physics.bodyOf(*ground), nullptr);
  EXPECT_EQ(physics.bodyCount(), 1);
  run(1000);
  EXPECT_GT(object->y, 300);  // nothing holds it any more
}

TEST_F(PhysicsTest, RemoveBodyLeavesTheObjectWhereItIs) {
  physics.setGravity(Physics::kEarthGravity);
  auto object = ball({160, 100});
  run(200);
  const float y = object->y;
  EXPECT_TRUE(physics.removeBody(*object));
  EXPECT_FALSE(physics.removeBody(*object));
  run(500);
  EXPECT_EQ(object->y, y);
  EXPECT_FALSE(object->isRemoved());
}

TEST_F(PhysicsTest, GivesNoBodyToAMissingOrRemovedObject) {
  auto removed = place<engine::Circle>({0, 0}, 5.0f);
  removed->removeSelf();
  EXPECT_EQ(physics.addBody(nullptr, BodyShape::circle(5)), nullptr);
  EXPECT_EQ(physics.addBody(removed, BodyShape::circle(5)), nullptr);
  EXPECT_EQ(physics.bodyCount(), 0);
}

TEST_F(PhysicsTest, ALongFrameIsSteppedAsAShortOne) {
  physics.setGravity(Physics::kEarthGravity);
  auto object = ball({160, 0});
  engine().clock().advance(2000);  // a stall: the next frame comes two seconds late
  engine().frame();
  const auto stepSeconds = static_cast<float>(Physics::kMaxStepMs / 1000);
  // One step from rest first gains the speed g·t and then moves by it for t, which gives g·t²
  // rather than half of that. Stepping the whole two seconds would throw the ball much further.
  EXPECT_NEAR(object->y, 9.8f * Physics::kPointsPerMetre * stepSeconds * stepSeconds, 0.01f);
}

TEST_F(PhysicsTest, StopsSteppingWhenDestroyed) {
  auto world = std::make_unique<Physics>(engine(), Physics::kEarthGravity);
  auto object = place<engine::Circle>({160, 0}, 5.0f);
  world->addBody(object, BodyShape::circle(5));
  world.reset();
  // The object is still on the layer, and the fixture's own world has no body for it, so a
  // movement could come only from the destroyed world.
  run(500);
  EXPECT_EQ(object->y, 0);
}

}  // namespace
}  // namespace engine_logic_test
