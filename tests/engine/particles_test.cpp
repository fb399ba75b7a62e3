// The particle system: when emitters give birth (rate, duration, delay, looping), how a
// particle's look and place change over its life, when it dies (life time, fading out,
// leaving the screen), clean-up of removed and destroyed emitters, and particles drawn on
// screen.
#include "engine/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "engine_fixture.h"

namespace engine_logic_test {
namespace {

using engine::EmissionShape;
using engine::Emitter;
using engine::EmitterPtr;
using engine::ParticleProperties;

// A particle that lives long, moves not and never leaves: for counting births.
ParticleProperties stillParticle(double lifeTimeMs = 100000) {
  // Fields not set here keep the defaults of ParticleProperties. The tests rely on that: the
  // particle stays in place, and its size, rotation and opacity change only where a test sets
  // them.
  ParticleProperties p;
  p.width = 10;
  p.height = 10;
  p.lifeTimeMs = lifeTimeMs;
  return p;
}

// A speed in the particle system's unit for `pointsPerSecond`.
float speedFor(float pointsPerSecond) { return pointsPerSecond / engine::kSpeedUnit; }

// Holds the particle system under test and a layer on the stage for its emitters. Tests move time
// in one of two ways: updateAt steps a single emitter to a chosen moment while the clock stands
// still, and run lets real frames pass, which reaches the emitters only while automatic updates
// are on.
class ParticlesTest : public EngineTest {
 protected:
  engine::Particles particles{engine()};
  engine::GroupPtr layer = engine::Group::create();

  ParticlesTest() { engine().stage().insert(layer); }

  // An emitter in the layer with `properties` attached, started now.
  EmitterPtr startEmitter(const ParticleProperties& properties, float rate, double durationMs,
                          double delayMs = 0, bool loop = false, float x = 160, float y = 240,
                          float rotation = 0) {
    // Each call registers "T" again and makes a new emitter under the name "E", so a test can call
    // it repeatedly with other properties. An earlier "E" that was not removed is pushed out by
    // the new one.
    particles.createParticleType("T", properties);
    EmitterPtr emitter = particles.createEmitter("E", x, y, rotation, loop);
    layer->insert(emitter);
    EXPECT_TRUE(particles.attachParticleType("E", "T", rate, durationMs, delayMs));
    emitter->start();
    return emitter;
  }

  // Moves the emitter to `ms` after now without running frames: exact times.
  void updateAt(Emitter& emitter, double ms) {
    // Since the clock does not move between calls, `ms` counts from the start of the emitter and
    // not from the last call: 450 and then 900 is a step of 450 ms. Within a test the values for
    // one emitter must therefore rise.
    emitter.update(engine().clock().millis() + ms, engine().random(), kScreen);
  }

  // The default place of startEmitter, 160 and 240, is the middle of this area.
  static constexpr engine::Bounds kScreen{0, 0, 320, 480};
};

TEST_F(ParticlesTest, BirthsFollowRateDurationDelayAndLooping) {
  struct Case {
    const char* what;
    float rate;
    double durationMs, delayMs;
    bool loop;
    double afterMs;
    size_t born;
  };
  // At 20 a second births come at 0, 50, 100 and 150 ms; the one due at 200 falls on the end of
  // the duration and is not made, which gives 4. The loop at rate 3 has an interval of 333 ms and
  // starts afresh every 500: 0, 333, 500, 833 and 1000 make 5, where an unbroken count would give
  // 4.
  const Case cases[] = {
      {"the first at once", 20, 200, 0, false, 10, 1},
      {"one every 1/rate s", 20, 200, 0, false, 75, 2},
      {"a one-shot stops after its duration", 20, 200, 0, false, 1000, 4},
      {"nothing during the delay", 20, 200, 500, false, 490, 0},
      {"the delay shifts the births", 20, 200, 500, false, 575, 2},
      {"the duration counts from the end of the delay", 20, 200, 500, false, 2000, 4},
      {"a loop starts its duration again", 2, 500, 0, true, 2750, 6},
      {"a loop whose interval does not divide it", 3, 500, 0, true, 1100, 5},
      {"a duration of 0 never ends", 10, 0, 0, false, 1050, 11},
      {"a rate of 0 gives nothing", 0, 500, 0, true, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The particles live for 100 s, so the number alive equals the number born.
    EmitterPtr emitter = startEmitter(stillParticle(), c.rate, c.durationMs, c.delayMs, c.loop);
    updateAt(*emitter, c.afterMs);
    EXPECT_EQ(emitter->particleCount(), c.born);
    emitter->removeSelf();
  }
}

TEST_F(ParticlesTest, AutomaticUpdatesEmitEveryFrameUntilStopped) {
  EmitterPtr emitter = startEmitter(stillParticle(), 20, 200);
  particles.startAutoUpdate();
  particles.startAutoUpdate();  // twice is once
  // One frame at 60 a second is about 17 ms, less than the 50 ms between births, so just the birth
  // at the start is due.
  run(1000.0 / 60);
  EXPECT_EQ(emitter->particleCount(), 1u);
  run(1000);
  EXPECT_EQ(emitter->particleCount(), 4u);
  EXPECT_FALSE(emitter->isEmitting());

  emitter->start();  // again: four more, the first four still alive
  // With updates off, a second passes and the count of 4 does not move although the emitter was
  // started again. Once they are back on, the four births of the second start still come.
  particles.stopAutoUpdate();
  run(1000);
  EXPECT_EQ(emitter->particleCount(), 4u);
  particles.startAutoUpdate();
  run(1000);
  // This asks the particle system for its total over its emitters, not the emitter itself.
  EXPECT_EQ(particles.particleCount(), 8u);
}

TEST_F(ParticlesTest, StopEndsBirthsAndTheLivingFinishTheirLives) {
  // A duration of 0 has no end, so it is stop and nothing else that ends the births here.
  EmitterPtr emitter = startEmitter(stillParticle(1000), 10, 0, 0, true);
  updateAt(*emitter, 450);
  ASSERT_EQ(emitter->particleCount(), 5u);
  emitter->stop();
  // The oldest particle is 900 ms old and has 100 ms left, so five means both that nobody died
  // early and that the births due from 500 on did not happen.
  updateAt(*emitter, 900);
  EXPECT_EQ(emitter->particleCount(), 5u);
  updateAt(*emitter, 1450);  // the last one was born at 400
  EXPECT_EQ(emitter->particleCount(), 0u);
  // A capacity of 0 shows that the storage was given back, not merely emptied.
  EXPECT_EQ(emitter->particleCapacity(), 0u);
}

TEST_F(ParticlesTest, LifeTimeEndsParticlesAndAFinishedEmitterFreesThem) {
  // Births at 0, 50, 100 and 150 with a life of 250 ms give deaths at 250, 300, 350 and 400.
  EmitterPtr emitter = startEmitter(stillParticle(250), 20, 200);
  updateAt(*emitter, 160);
  EXPECT_EQ(emitter->particleCount(), 4u);
  updateAt(*emitter, 320);  // the ones born at 0 and 50 are gone
  ASSERT_EQ(emitter->particleCount(), 2u);
  for (size_t i = 0; i < emitter->particleCount(); ++i) {
    EXPECT_LT(emitter->particle(i).ageMs, 250);
  }
  // The births ended at 200, but the storage must stay while two particles still live in it.
  EXPECT_GT(emitter->particleCapacity(), 0u);
  // The last particle is exactly 250 ms old here: a particle dies on reaching its life time, not
  // after passing it.
  updateAt(*emitter, 400);
  EXPECT_EQ(emitter->particleCount(), 0u);
  EXPECT_EQ(emitter->particleCapacity(), 0u);
}

TEST_F(ParticlesTest, ALongFrameMakesOnlyParticlesStillAlive) {
  EmitterPtr emitter = startEmitter(stillParticle(1000), 10, 0);
  // One step of a minute spans 601 births, of which those from 59100 to 60000 are still alive: 10.
  // The extra 0.05 ms puts the birth at 59000 clearly past its life of 1000 ms, so rounding cannot
  // tip the count.
  updateAt(*emitter, 60000.05);
  ASSERT_EQ(emitter->particleCount(), 10u);
  for (size_t i = 0; i < emitter->particleCount(); ++i) {
    EXPECT_LT(emitter->particle(i).ageMs, 1000);
  }
}

TEST_F(ParticlesTest, OpacityAndRotationAtKnownAges) {
  // Opacity climbs by 2 a second and is full at 500 ms, holds until 1000, then falls by 1 a second
  // and reaches 0 at 2000. The life of 5000 ms is long enough that fading is what kills the
  // particle.
  ParticleProperties p = stillParticle(5000);
  p.alphaStart = 0;
  p.fadeInSpeed = 2;
  p.fadeOutSpeed = -1;
  p.fadeOutDelayMs = 1000;
  p.rotationChange = 30;
  struct Case {
    double ageMs;
    // An alpha below 0 marks an age at which the particle must be gone; its rotation is then not
    // compared.
    float alpha, rotation;
  };
  const Case cases[] = {
      {0, 0, 0},        {250, 0.5f, 7.5f}, {500, 1, 15},   {1000, 1, 30},
      {1500, 0.5f, 45}, {1900, 0.1f, 57},  {3000, -1, 90},  // faded out: dead
  };
  // Rate 1 with a duration of 1 ms gives a single birth at 0, so the time passed to updateAt is
  // also the age of the particle. Other tests use the same pair for this. One emitter serves the
  // whole table, which is why the ages rise.
  EmitterPtr emitter = startEmitter(p, 1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "age " << c.ageMs);
    updateAt(*emitter, c.ageMs);
    if (c.alpha < 0) {
      EXPECT_EQ(emitter->particleCount(), 0u);
      continue;
    }
    ASSERT_EQ(emitter->particleCount(), 1u);
    EXPECT_NEAR(emitter->particle(0).alpha, c.alpha, 1e-4);
    EXPECT_NEAR(emitter->particle(0).rotation, c.rotation, 1e-3);
  }
}

TEST_F(ParticlesTest, FadeOutSpeedWorksWhicheverItsSign) {
  for (float fadeOut : {-0.5f, 0.5f}) {
    SCOPED_TRACE(fadeOut);
    ParticleProperties p = stillParticle();
    // Either sign must take 0.5 a second off the opacity: from 1 to 0.5 after one second.
    p.fadeOutSpeed = fadeOut;
    EmitterPtr emitter = startEmitter(p, 1, 1);
    updateAt(*emitter, 1000);
    ASSERT_EQ(emitter->particleCount(), 1u);
    EXPECT_NEAR(emitter->particle(0).alpha, 0.5f, 1e-4);
    emitter->removeSelf();
  }
}

TEST_F(ParticlesTest, ScaleGrowsFromItsStartToASizeOfItsOwn) {
  ParticleProperties p = stillParticle();
  // Each particle draws a final size between 0.25 and 1.25 and grows towards it from 0.25.
  p.scaleStart = 0.25f;
  p.scaleVariation = 1;
  p.scaleInSpeed = 0.25f;
  EmitterPtr emitter = startEmitter(p, 1000, 100);  // born in the first 100 ms
  // The lambda holds `emitter` by reference, so after the variable is given a second emitter
  // below, the same lambda steps and reads that one.
  const auto scales = [&](double atMs) {
    updateAt(*emitter, atMs);
    std::vector<float> out;
    for (size_t i = 0; i < emitter->particleCount(); ++i) out.push_back(emitter->particle(i).scale);
    return out;
  };
  for (float s : scales(100)) {  // all born at the start scale, 100 ms old at most
    EXPECT_GE(s, 0.25f);
    EXPECT_LE(s, 0.275f + 1e-5f);
  }
  // At 1000 ms the hundred particles are 900 to 1000 ms old, so one still growing has a scale of
  // at least 0.25 + 0.9 * 0.25 = 0.475. Counting above 0.47 picks these out from the ones that
  // have stopped at a smaller size.
  int growing = 0;
  for (float s : scales(1000)) {
    EXPECT_LE(s, 0.5f + 1e-5f);  // 0.25 a second at most
    if (s > 0.47f) ++growing;
  }
  EXPECT_GT(growing, 50);  // most have a size of their own beyond 0.5
  // The largest possible growth, 1 at 0.25 a second, takes 4 s, so by 6000 ms even the last born
  // is full grown. The smallest and largest then show that the sizes spread over the range.
  const std::vector<float> grown = scales(6000);
  EXPECT_LT(*std::min_element(grown.begin(), grown.end()), 0.35f);
  EXPECT_GT(*std::max_element(grown.begin(), grown.end()), 1.15f);
  EXPECT_EQ(scales(7000), grown);  // and there they stay

  // Without a scale-in speed each is born at its own size.
  p.scaleInSpeed = 0;
  // The changed properties take effect through this call, which registers "T" anew and replaces
  // the emitter.
  emitter = startEmitter(p, 1000, 100);
  const std::vector<float> atBirth = scales(100);
  EXPECT_GT(*std::max_element(atBirth.begin(), atBirth.end()), 1.15f);
  // Exact equality holds because the sizes are fixed at birth and no particle dies in between, so
  // the order stays the same too.
  EXPECT_EQ(scales(1000), atBirth);
}

TEST_F(ParticlesTest, SpeedDirectionAndWeightMoveTheParticle) {
  struct Case {
    const char* what;
    float pointsPerSecond, weight, emitterRotation;
    double ageMs;
    float dx, dy;
  };
  // y grows downwards, so flying up is a negative dy. Weight 0.1 pulls by 100 points per second
  // squared: thrown up at 100 a second, the particle is at -100 + 50 = -50 after 1 s and at -200 +
  // 200 = 0 after 2 s.
  const Case cases[] = {
      {"at rest without weight", 0, 0, 0, 2000, 0, 0},
      {"weight pulls down from rest", 0, 0.01f, 0, 2000, 0, 20},  // 10 pt/s/s for 2 s
      {"rotation 0 flies up", 100, 0, 0, 500, 0, -50},
      {"rotation 90 flies right", 100, 0, 90, 500, 50, 0},
      {"rotation 180 flies down", 100, 0, 180, 500, 0, 50},
      {"thrown up, weight brings it back", 100, 0.1f, 0, 2000, 0, 0},
      {"at the top of the throw", 100, 0.1f, 0, 1000, 0, -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleProperties p = stillParticle();
    p.speed = speedFor(c.pointsPerSecond);
    p.weight = c.weight;
    EmitterPtr emitter = startEmitter(p, 1, 1, 0, false, 100, 200, c.emitterRotation);
    updateAt(*emitter, c.ageMs);
    ASSERT_EQ(emitter->particleCount(), 1u);
    EXPECT_NEAR(emitter->particle(0).x, 100 + c.dx, 1e-3);
    EXPECT_NEAR(emitter->particle(0).y, 200 + c.dy, 1e-3);
    emitter->removeSelf();
  }
}

TEST_F(ParticlesTest, ParticlesBornKeepFlyingWhenTheEmitterMoves) {
  ParticleProperties p = stillParticle();
  p.speed = speedFor(100);
  EmitterPtr emitter = startEmitter(p, 10, 0, 0, false, 100, 200, 90);
  // The first particle is at x 105 when the emitter moves. It must go on from there to 115,
  // without being carried along.
  updateAt(*emitter, 50);
  emitter->x = 0;
  emitter->y = 0;
  // The second birth, at 100 ms, falls inside this step. It is placed by its own birth time and
  // has flown for 50 ms by the end, hence x 5 and not 0.
  updateAt(*emitter, 150);
  ASSERT_EQ(emitter->particleCount(), 2u);
  EXPECT_NEAR(emitter->particle(0).x, 115, 1e-3);
  EXPECT_NEAR(emitter->particle(0).y, 200, 1e-3);
  EXPECT_NEAR(emitter->particle(1).x, 5, 1e-3);  // born at 100 ms, at the new place
  EXPECT_NEAR(emitter->particle(1).y, 0, 1e-3);
}

TEST_F(ParticlesTest, VariationsStayInTheirRanges) {
  ParticleProperties p = stillParticle();
  // Speed, opacity and scale add their variation on top of the base value, so speeds run from 45
  // to 55. Direction and rotation spread theirs evenly to both sides: 90 means 45 degrees either
  // way, and 60 means 30.
  p.speed = speedFor(45);
  p.speedVariation = speedFor(10);
  p.directionVariation = 90;
  p.alphaStart = 0.5f;
  p.alphaVariation = 0.25f;
  p.scaleStart = 0.3f;
  p.scaleVariation = 0.3f;
  p.rotationVariation = 60;
  // Starting at 0, 0 makes the position of a particle its displacement as well. By 1000 ms even
  // the youngest of the 500 has flown for about half a second, so dividing by its age is well
  // defined.
  EmitterPtr emitter = startEmitter(p, 1000, 500, 0, false, 0, 0, 180);
  updateAt(*emitter, 1000);
  ASSERT_EQ(emitter->particleCount(), 500u);
  float minSpeed = 1e9f, maxSpeed = 0, minSide = 0, maxSide = 0;
  for (size_t i = 0; i < emitter->particleCount(); ++i) {
    const Emitter::ParticleView v = emitter->particle(i);
    const float t = static_cast<float>(v.ageMs / 1000);
    // Without weight the path is straight and the speed constant, so distance over age gives back
    // the speed drawn at birth.
    const float speed = std::hypot(v.x, v.y) / t;
    minSpeed = std::min(minSpeed, speed);
    maxSpeed = std::max(maxSpeed, speed);
    EXPECT_GT(v.y, 0);  // rotation 180 and 45 degrees either side: downwards
    EXPECT_LE(std::abs(v.x), v.y * 1.0001f);
    // Sideways over down is the tangent of the angle from straight down: 1 at 45 degrees, and 0.9
    // at about 42.
    minSide = std::min(minSide, v.x / v.y);
    maxSide = std::max(maxSide, v.x / v.y);
    EXPECT_GE(v.alpha, 0.5f);
    EXPECT_LT(v.alpha, 0.75f);
    EXPECT_GE(v.scale, 0.3f);
    EXPECT_LT(v.scale, 0.6f);
    EXPECT_LE(std::abs(v.rotation), 30);
  }
  // Spread over the whole range, not bunched at one end.
  EXPECT_LT(minSpeed, 46);
  EXPECT_GT(maxSpeed, 54);
  EXPECT_LT(minSide, -0.9f);
  EXPECT_GT(maxSide, 0.9f);
}

TEST_F(ParticlesTest, EmissionShapesPlaceBirthsAroundTheEmitter) {
  struct Case {
    EmissionShape shape;
    float minDistance, maxDistance;  // every birth within these
    float farthestAtLeast;           // some birth this far out
  };
  // A disc allows any distance up to the radius but must have some birth beyond 45 of 50; a ring
  // puts each birth on the radius itself.
  const Case cases[] = {
      {EmissionShape::Point, 0, 0, 0},
      {EmissionShape::Disc, 0, 50, 45},
      {EmissionShape::Ring, 50, 50, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    ParticleProperties p = stillParticle();
    p.shape = c.shape;
    p.emissionRadius = 50;
    EmitterPtr emitter = startEmitter(p, 1000, 200, 0, false, 160, 240);
    // The particles do not move, so their places at 300 ms are still their places of birth.
    updateAt(*emitter, 300);
    ASSERT_EQ(emitter->particleCount(), 200u);
    float farthest = 0, inner = 0;
    for (size_t i = 0; i < emitter->particleCount(); ++i) {
      const float d = std::hypot(emitter->particle(i).x - 160, emitter->particle(i).y - 240);
      EXPECT_GE(d, c.minDistance - 1e-3);
      EXPECT_LE(d, c.maxDistance + 1e-3);
      farthest = std::max(farthest, d);
      if (d < 25) ++inner;
    }
    EXPECT_GE(farthest, c.farthestAtLeast - 1e-3);
    // A disc is filled evenly by area: a quarter of the births inside half the radius.
    if (c.shape == EmissionShape::Disc) {
      // Half the radius encloses (25 / 50) squared = 0.25 of the area. Picking the distance evenly
      // would put half of the births there and fail. With 200 births, about 30 to 70 inside are
      // accepted.
      EXPECT_NEAR(inner / 200, 0.25, 0.1);
    }
    emitter->removeSelf();
  }
  EXPECT_EQ(engine::emissionShapeFromCode(1), EmissionShape::Disc);
  EXPECT_EQ(engine::emissionShapeFromCode(2), EmissionShape::Ring);
  // A code that stands for no shape falls back to Point.
  EXPECT_EQ(engine::emissionShapeFromCode(7), EmissionShape::Point);
}

TEST_F(ParticlesTest, DiscardOffScreenRemovesParticlesThatLeaveIt) {
  struct Case {
    const char* what;
    bool discard;
    float startY;
    double ageMs;
    size_t alive;
  };
  // The reach is half the diagonal of the 10 by 10 picture, about 7, which covers it at any
  // rotation. At y 485 its upper edge is at 478, inside the 480 of the screen; at 490 it is at 483
  // and outside.
  const Case cases[] = {
      {"still on screen", true, 440, 200, 1},              // y 460
      {"half out, still touching it", true, 440, 450, 1},  // y 485, reach 7
      {"gone past the bottom", true, 440, 500, 0},         // y 490
      {"kept without discarding", false, 440, 1000, 1},
      {"born above, not yet in: kept", true, -100, 500, 1},  // y -50
      {"came in and went out again", true, -100, 6000, 0},   // y 500
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleProperties p = stillParticle();
    p.speed = speedFor(100);
    p.discardOffScreen = c.discard;
    EmitterPtr emitter = startEmitter(p, 1, 1, 0, false, 160, c.startY, 180);
    // Steps of 50 ms move the particle by 5 points, so the updates see it on the screen before it
    // leaves. That tells the particle that came in and went out from the one still on its way in,
    // which must be kept.
    for (double t = 0; t <= c.ageMs; t += 50) updateAt(*emitter, t);
    EXPECT_EQ(emitter->particleCount(), c.alive);
    emitter->removeSelf();
  }
}

TEST_F(ParticlesTest, TheScreenIsJudgedInCanvasPoints) {
  // The layer is moved right by 300 points: a particle at layer x 100 is off the canvas.
  layer->x = 300;
  ParticleProperties p = stillParticle();
  p.speed = speedFor(100);
  p.discardOffScreen = true;
  // The emitter sits at canvas x 300, so the particle is born on the screen and ends at 400, past
  // the right edge at 320. Judged by its layer position of 100, it would wrongly count as visible.
  EmitterPtr emitter = startEmitter(p, 1, 1, 0, false, 0, 240, 90);
  for (double t = 0; t <= 1000; t += 50) updateAt(*emitter, t);
  EXPECT_EQ(emitter->particleCount(), 0u);
}

TEST_F(ParticlesTest, FollowingTheEmittersRotationTurnsThePicture) {
  for (bool follow : {false, true}) {
    SCOPED_TRACE(follow);
    ParticleProperties p = stillParticle();
    p.speed = speedFor(10);
    p.followEmitterRotation = follow;
    EmitterPtr emitter = startEmitter(p, 1, 1, 0, false, 0, 0, 90);
    updateAt(*emitter, 1000);
    ASSERT_EQ(emitter->particleCount(), 1u);
    // Following adds the 90 degrees of the emitter to the picture; without it the picture stays
    // upright while the flight still goes to the right.
    EXPECT_FLOAT_EQ(emitter->particle(0).rotation, follow ? 90 : 0);
    EXPECT_NEAR(emitter->particle(0).x, 10, 1e-4);  // flies along the rotation either way
    emitter->removeSelf();
  }
}

TEST_F(ParticlesTest, RemovingTheEmitterOrItsGroupStopsItAndFreesItsParticles) {
  // Both rounds expect the same outcome, so removing a parent has to reach the emitter below it.
  for (bool removeGroup : {false, true}) {
    SCOPED_TRACE(removeGroup ? "group removed" : "emitter removed");
    EmitterPtr emitter = startEmitter(stillParticle(), 20, 0, 0, true);
    particles.startAutoUpdate();
    run(500);
    ASSERT_GT(emitter->particleCount(), 0u);
    if (removeGroup) {
      layer->removeSelf();
    } else {
      emitter->removeSelf();
    }
    EXPECT_EQ(emitter->particleCount(), 0u);
    EXPECT_EQ(emitter->particleCapacity(), 0u);
    EXPECT_FALSE(emitter->isEmitting());
    // The name is forgotten although this test still holds the emitter.
    EXPECT_EQ(particles.emitter("E"), nullptr);
    run(500);
    EXPECT_EQ(emitter->particleCount(), 0u);
    emitter->start();  // a removed emitter cannot be started again
    run(500);
    EXPECT_EQ(emitter->particleCount(), 0u);
    // The second round has taken its layer off the stage, and whatever is put into a removed group
    // is no longer on the stage; each round therefore ends with a fresh one.
    layer = engine::Group::create();
    engine().stage().insert(layer);
  }
}

TEST_F(ParticlesTest, ADestroyedEmitterIsForgotten) {
  particles.createParticleType("T", stillParticle());
  // The emitter is not put into a group, so this pointer is its one owner in the test. Dropping it
  // destroys the emitter only if the particle system keeps no owning reference of its own.
  EmitterPtr emitter = particles.createEmitter("E", 0, 0, 0, true);
  ASSERT_TRUE(particles.attachParticleType("E", "T", 20, 0));
  emitter->start();
  particles.startAutoUpdate();
  run(100);
  EXPECT_GT(particles.particleCount(), 0u);
  emitter.reset();
  // These frames run updates after the emitter is gone, which must pass over it without touching
  // it.
  run(100);
  EXPECT_EQ(particles.emitter("E"), nullptr);
  EXPECT_EQ(particles.particleCount(), 0u);
}

TEST_F(ParticlesTest, NamesFindEmittersAndTypesAndCleanUpForgetsThem) {
  particles.createParticleType("T", stillParticle());
  EmitterPtr first = particles.createEmitter("E", 0, 0, 0, false);
  layer->insert(first);
  // An unknown name is reported by a false result, whichever of the two names it is.
  EXPECT_FALSE(particles.attachParticleType("nobody", "T", 1, 100));
  EXPECT_FALSE(particles.attachParticleType("E", "no type", 1, 100));
  EXPECT_FALSE(particles.startEmitter("nobody"));

  // A second emitter under the same name takes the place of the first.
  EmitterPtr second = particles.createEmitter("E", 0, 0, 0, false);
  layer->insert(second);
  // Creating the second was enough to remove the first from the layer; nothing here calls
  // removeSelf.
  EXPECT_TRUE(first->isRemoved());
  EXPECT_EQ(particles.emitter("E"), second);
  ASSERT_TRUE(particles.attachParticleType("E", "T", 20, 200));
  EXPECT_TRUE(particles.startEmitter("E"));
  particles.startAutoUpdate();
  run(100);
  EXPECT_GT(second->particleCount(), 0u);

  // Clean-up has to undo four things: the automatic updates, the emitters' places in their groups,
  // their particles, and both tables of names. `second` can still be asked because the test owns
  // it.
  particles.cleanUp();
  EXPECT_FALSE(particles.isAutoUpdating());
  EXPECT_TRUE(second->isRemoved());
  EXPECT_EQ(layer->numChildren(), 0u);
  EXPECT_EQ(second->particleCount(), 0u);
  EXPECT_EQ(particles.emitter("E"), nullptr);
  EXPECT_EQ(particles.particleType("T"), nullptr);
}

TEST_F(ParticlesTest, TheSameSeedGivesTheSameParticles) {
  ParticleProperties p = stillParticle();
  p.speed = 20;
  p.speedVariation = 20;
  p.directionVariation = 360;
  p.shape = EmissionShape::Disc;
  p.emissionRadius = 100;
  const auto positions = [&](unsigned seed) {
    // The seed is set before the emitter starts, since places, directions and speeds are drawn
    // from the engine's random numbers as particles are born.
    engine().random().seed(seed);
    EmitterPtr emitter = startEmitter(p, 50, 200);
    updateAt(*emitter, 500);
    std::vector<float> out;
    for (size_t i = 0; i < emitter->particleCount(); ++i) {
      out.push_back(emitter->particle(i).x);
      out.push_back(emitter->particle(i).y);
    }
    emitter->removeSelf();
    return out;
  };
  const std::vector<float> first = positions(11);
  // At 50 a second for 200 ms there are births at 0, 20 and so on up to 180: ten particles with
  // two coordinates each. This also rules out that two empty lists compare equal below.
  EXPECT_EQ(first.size(), 20u);
  EXPECT_EQ(positions(11), first);
  EXPECT_NE(positions(12), first);
}

}  // namespace
}  // namespace engine_logic_test

namespace engine_test {
namespace {

// The falling snow as the menu tunes it, with a small soft white flake for its picture.
engine::ParticleProperties snowfall() {
  engine::ParticleProperties p;
  p.images = {"flake.png"};
  p.width = 64;
  p.height = 64;
  p.speed = 5;
  p.speedVariation = 5;
  p.directionVariation = 45;
  p.alphaStart = 0;
  p.fadeInSpeed = 2;
  p.fadeOutSpeed = -1;
  // The fade starts at 10 s and takes 1 s, so a flake that stays on the screen is gone at 11 s,
  // before its life time of 12 s ends.
  p.fadeOutDelayMs = 10000;
  // A flake is born 16 points wide (64 * 0.25) and grows to a width of its own, at most 80.
  p.scaleStart = 0.25f;
  p.scaleVariation = 1;
  p.scaleInSpeed = 0.25f;
  p.weight = 0.005f;
  p.rotationChange = 30;
  p.shape = engine::EmissionShape::Disc;
  // Around an emitter at the top edge about half of the flakes are born above the screen. They
  // survive the discarding because they have not been on the screen yet.
  p.emissionRadius = 240;
  p.discardOffScreen = true;
  p.lifeTimeMs = 12000;
  p.blendMode = engine::BlendMode::Add;
  return p;
}

using ParticleDrawing = DrawTest;

TEST_F(ParticleDrawing, SnowShowsOverBlackAndAHiddenEmitterShowsNothing) {
  writePng(resources() / "flake.png", 16, 16, [](int x, int y) {
    const bool core = std::abs(x - 8) < 5 && std::abs(y - 8) < 5;
    return core ? kWhite : Rgba{255, 255, 255, 0};
  });
  start(640, 960);
  engine::Particles particles(engine());
  particles.createParticleType("Snow", snowfall());
  engine::EmitterPtr snow = particles.createEmitter("E1", 160, 0, 180, true);
  stage().insert(snow);
  // At 2 a second the interval equals the duration of 500 ms, so each loop gives one flake, at its
  // beginning. In 3 s that is about six, enough for the check of more than 3.
  ASSERT_TRUE(particles.attachParticleType("E1", "Snow", 2, 500));
  snow->start();
  particles.startAutoUpdate();
  engine().runFor(3000);
  ASSERT_GT(snow->particleCount(), 3u);

  const auto litPixels = [&] {
    const engine::SurfacePtr screen = engine().captureScreen();
    int lit = 0;
    for (int y = 0; y < screen->h; ++y) {
      for (int x = 0; x < screen->w; ++x) {
        const Rgba c = surfacePixel(screen, x, y);
        if (c.r > 40 && c.r == c.g && c.g == c.b) ++lit;  // white light added to black
      }
    }
    return lit;
  };
  EXPECT_GT(litPixels(), 200);
  // No time passes between the two counts, so the flakes are still alive and it is the hiding
  // alone that clears the screen.
  snow->isVisible = false;
  EXPECT_EQ(litPixels(), 0);
}

TEST_F(ParticleDrawing, ParticlesDrawAtTheEmittersDepthInItsGroup) {
  writeSolidPng(resources() / "dot.png", 8, 8, kWhite);
  start();
  engine::Particles particles(engine());
  engine::ParticleProperties p;
  p.images = {"dot.png"};
  // The particle covers 80 to 120 and the red square 90 to 110, both around 100. So the pixel at
  // 115 shows the particle alone, and the one at 100 shows which of the two is in front.
  p.width = 40;
  p.height = 40;
  p.lifeTimeMs = 10000;
  particles.createParticleType("Dot", p);
  auto layer = stage().add<engine::Group>();
  engine::EmitterPtr emitter = particles.createEmitter("E", 100, 100, 0, false);
  layer->insert(emitter);
  addRect(*layer, 100, 100, 20, 20, engine::Color{1, 0, 0, 1});  // in front of the emitter
  ASSERT_TRUE(particles.attachParticleType("E", "Dot", 1, 1));
  emitter->start();
  // One update by hand makes the single particle; automatic updates are not on in this test.
  particles.update();
  EXPECT_THAT(pixel(100, 100), isColour(kRed));
  EXPECT_THAT(pixel(115, 100), isColour(kWhite));
  // Only the order in the group changes, with no update in between, so the particle already born
  // must be drawn at the new depth.
  emitter->toFront();
  EXPECT_THAT(pixel(100, 100), isColour(kWhite));
}

}  // namespace
}  // namespace engine_test
