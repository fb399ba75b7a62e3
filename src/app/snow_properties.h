// The snowfall preset the menu hands to the particle system on high-density screens.
#pragma once

#include <string>

#include "engine/particle_type.h"

namespace app {

// type() copies each of these fields into an engine::ParticleProperties, some under another name,
// such as alpha to alphaStart. A field added here has no effect until type() copies it too.
struct SnowProperties {
  std::string image = "snow.png";
  float width = 64;
  float height = 64;
  float speed = 5;
  float speedVariation = 5;
  float directionVariation = 45;  // degrees
  float alpha = 0;
  float fadeInSpeed = 2;
  float fadeOutSpeed = -1;
  // This is 2000 ms less than lifeTime, so change the two together.
  float fadeOutDelay = 10000;     // ms
  float scale = 0.25f;
  float scaleVariation = 1;
  float scaleInSpeed = 0.25f;
  float weight = 0.005f;
  float rotationChange = 30;
  int emissionShape = 1;
  float emissionRadius = 240;
  bool killOutsideScreen = true;
  float lifeTime = 12000;         // ms
  bool followEmitterRotation = false;
  bool additive = true;

  // The preset as the particle system takes it.
  engine::ParticleProperties type() const {
    engine::ParticleProperties p;
    p.images = {image};
    p.width = width;
    p.height = height;
    p.speed = speed;
    p.speedVariation = speedVariation;
    p.directionVariation = directionVariation;
    p.alphaStart = alpha;
    p.fadeInSpeed = fadeInSpeed;
    p.fadeOutSpeed = fadeOutSpeed;
    p.fadeOutDelayMs = fadeOutDelay;
    p.scaleStart = scale;
    p.scaleVariation = scaleVariation;
    p.scaleInSpeed = scaleInSpeed;
    p.weight = weight;
    p.rotationChange = rotationChange;
    // The preset keeps the shape as a number, so it is converted to the engine's own type here.
    p.shape = engine::emissionShapeFromCode(emissionShape);
    p.emissionRadius = emissionRadius;
    p.discardOffScreen = killOutsideScreen;
    p.lifeTimeMs = lifeTime;
    p.followEmitterRotation = followEmitterRotation;
    // The flag chooses between two blend modes: true, the default, gives Add and false gives
    // Normal.
    p.blendMode = additive ? engine::BlendMode::Add : engine::BlendMode::Normal;
    return p;
  }
};

}  // namespace app
