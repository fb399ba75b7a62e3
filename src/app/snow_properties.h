// The snowfall preset the menu hands to the particle system on high-density screens.
#pragma once

#include <string>

namespace app {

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
};

}  // namespace app
