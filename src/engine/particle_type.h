// What a kind of particle looks like and how it moves: the property record a game fills in
// to define a named particle type, and the type itself (those properties with their pictures).
//
// Units, the same for every property that has one:
//   time         milliseconds for life time and delays (as the clock counts);
//   speeds       per second: kSpeedUnit points per second (below), opacity per second,
//                scale per second, degrees per second;
//   positions    points of the group that holds the emitter; 0 degrees points up (towards
//                negative y) and angles grow clockwise on screen, as DisplayObject::rotation;
//   weight       a fraction of kGravity (below), pulling towards positive y;
//   variations   of a magnitude (speed, opacity, scale): a random extra from 0 up to the
//                variation, added to the base value; of an angle (direction, rotation): the
//                whole width of a range centred on the base angle, so 360 is any angle.
//
// A particle is born with an opacity of alphaStart (plus its variation), which rises by
// fadeInSpeed per second up to 1; from fadeOutDelayMs after its birth it also falls by
// fadeOutSpeed per second. Its size is its width and height times its scale: it is born at
// scaleStart and grows by scaleInSpeed per second up to a full scale of its own, scaleStart
// plus its variation, where it stays (with no scale-in speed it is born at its full scale).
// The signs of fadeInSpeed, fadeOutSpeed and scaleInSpeed are ignored (a fade-out speed is
// often written as a negative number). A particle dies when its life time ends, when it has
// faded out completely, or, with discardOffScreen, when it leaves the visible screen (one born
// outside the screen lives until it comes in, so emitters may stand off it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display_object.h"
#include "engine/texture.h"

namespace engine {

// Pull of gravity, in points per second per second, for a weight of 1: an object so pulled
// falls the 480-point canvas in about a second. Weights of a few thousandths make a slow drift
// that gathers speed over seconds.
inline constexpr float kGravity = 1000;

// Points per second for a speed of 1. Two points a second to the unit lets the small numbers
// particle tunings use (single digits for a drift, tens for a burst) move visibly on the
// 320 x 480 canvas: a speed of 10 crosses its width in 16 seconds.
inline constexpr float kSpeedUnit = 2;

// Where around the emitter particles are born. The numbers are the shape codes games use.
enum class EmissionShape {
  Point = 0,  // at the emitter's position
  Disc = 1,   // anywhere inside a circle of emissionRadius, evenly spread over its area
  Ring = 2,   // on a circle of emissionRadius
};

// The shape for a code; an unknown code is a point.
EmissionShape emissionShapeFromCode(int code);

struct ParticleProperties {
  // Picture files; each particle takes one of them at random (a name listed twice is twice as
  // likely). "-hd" pictures are chosen as for images.
  std::vector<std::string> images;
  float width = 10;  // points, at scale 1
  float height = 10;

  float speed = 0;               // kSpeedUnit points per second, along its direction
  float speedVariation = 0;      // random extra speed, in the same unit
  float directionVariation = 0;  // degrees around the emitter's direction

  float alphaStart = 1;
  float alphaVariation = 0;
  float fadeInSpeed = 0;   // opacity per second, up to 1
  float fadeOutSpeed = 0;  // opacity per second, from fadeOutDelayMs on
  double fadeOutDelayMs = 0;

  float scaleStart = 1;
  float scaleVariation = 0;  // random extra of the full scale over scaleStart
  float scaleInSpeed = 0;    // scale per second, from scaleStart up to the full scale

  float weight = 0;  // a fraction of kGravity

  float rotationVariation = 0;  // degrees around the start rotation
  float rotationChange = 0;     // degrees per second, clockwise

  EmissionShape shape = EmissionShape::Point;
  float emissionRadius = 0;  // points, for Disc and Ring

  bool discardOffScreen = false;
  double lifeTimeMs = 1000;
  // Whether a particle's picture starts turned by the emitter's rotation. The direction of
  // flight always follows the emitter's rotation.
  bool followEmitterRotation = false;
  BlendMode blendMode = BlendMode::Normal;
};

// A named particle type: its properties and the pictures they name, loaded once. A picture
// that could not be read is left out; a type with no picture at all simulates particles but
// draws nothing.
struct ParticleType {
  std::string name;
  ParticleProperties properties;
  std::vector<TexturePtr> textures;
};

using ParticleTypePtr = std::shared_ptr<const ParticleType>;

}  // namespace engine
