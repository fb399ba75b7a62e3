// The particle system: named particle types (particle_type.h), emitters that give birth to
// their particles, and the Particles object that keeps both by name and moves them every
// frame.
//
// An emitter is a display object: insert it into a group and its particles are drawn at its
// place in that group's order, one picture each. Particles live in the points of the group
// that holds the emitter: once born they fly on their own, so moving the emitter moves where
// the next ones are born, not the ones already flying. The emitter's own opacity and
// visibility apply to its particles; its scale does not. It draws nothing of its own.
//
// Each particle type attached to an emitter has a rate (particles per second), a duration and
// a delay (ms). After start() the emitter waits the delay, then gives birth to one particle at
// once and one every 1/rate seconds while the duration lasts; a duration of 0 or less emits
// until stop(). A looping emitter begins the duration again each time it ends (the delay comes
// only once, after start()). Births are placed at their exact times whatever the frame rate,
// so a long frame adds particles that are already on their way, and never ones already dead.
//
// Clean-up: an emitter removed from the display tree stops and frees its particles at once; one
// that is destroyed is forgotten. A finished or stopped emitter lets its particles live out
// their lives and frees their memory when the last one dies.
//
// Random numbers come from the engine's generator, so a seeded run is repeatable.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display_object.h"
#include "engine/events.h"
#include "engine/geometry.h"
#include "engine/particle_type.h"

namespace engine {

class Clock;
class Engine;

class Emitter : public DisplayObject {
 public:
  // The clock gives the moment of start(), from which births are counted.
  explicit Emitter(const Clock& clock);

  bool loop = false;

  // Adds a particle type to emit at `rate` per second for `durationMs` after `delayMs`.
  void attach(ParticleTypePtr type, float rate, double durationMs, double delayMs = 0);
  // Takes every type off, with their particles.
  void detachAll();

  // Starts (or starts again from the beginning) emitting; living particles carry on.
  void start();
  // Stops giving birth; living particles carry on.
  void stop();
  // Whether births are still to come (waiting for the delay counts).
  bool isEmitting() const { return emitting_; }
  // Removes every living particle.
  void clearParticles();

  // Moves the emitter to the clock time `nowMs`: new births, then every particle's state.
  // `screen` is the visible area in canvas points, for discardOffScreen.
  void update(double nowMs, std::mt19937& random, const Bounds& screen);

  // A living particle as it was at the last update, in the points of the emitter's parent.
  struct ParticleView {
    const ParticleType* type;
    float x, y;
    float alpha;
    float scale;
    float rotation;
    double ageMs;
  };
  size_t particleCount() const { return particles_.size(); }
  ParticleView particle(size_t index) const;
  // Room held for particles; 0 once an emitter that is done has freed it.
  size_t particleCapacity() const { return particles_.capacity(); }

 protected:
  void drawContent(DrawContext& context, const Affine& localToTarget, float opacity) const override;
  // An emitter takes no room and no touches of its own.
  Bounds localBounds() const override { return {}; }
  bool hitsLocal(Point) const override { return false; }
  void markRemoved() override;

 private:
  struct Attachment {
    ParticleTypePtr type;
    float rate;
    double durationMs;
    double delayMs;
    double startMs;     // when the emitter was started (or the type attached)
    uint64_t born = 0;  // particles born since then
  };
  struct Particle {
    const ParticleType* type;
    const Texture* texture;  // null when the type has no picture
    double bornMs;
    float x0, y0;  // birth place
    float vx, vy;  // points per second
    float alpha0, scale0, scaleFull, rotation0;
    bool hasBeenOnScreen = false;
    // The state at the last update.
    float x = 0, y = 0, alpha = 0, scale = 0, rotation = 0;
  };

  void giveBirth(Attachment& attachment, double nowMs, std::mt19937& random);
  Particle newParticle(const ParticleType& type, double bornMs, std::mt19937& random) const;
  // Computes the particle's state at `nowMs`; false when it has died.
  bool advance(Particle& particle, double nowMs, const Affine& toCanvas, float canvasScale,
               const Bounds& screen) const;
  bool allBirthsDone() const;
  void releaseIfDone();

  const Clock& clock_;
  std::vector<Attachment> attachments_;
  std::vector<Particle> particles_;
  bool emitting_ = false;
  double lastUpdateMs_ = 0;
};

using EmitterPtr = std::shared_ptr<Emitter>;

// The particle types and emitters of a game, by name, with the per-frame updates that move
// them. It must not outlive the engine it is made with.
class Particles {
 public:
  explicit Particles(Engine& engine);
  ~Particles();
  Particles(const Particles&) = delete;
  Particles& operator=(const Particles&) = delete;

  // Defines (or redefines) a type; emitters that already hold the old one keep it.
  ParticleTypePtr createParticleType(const std::string& name, ParticleProperties properties);
  ParticleTypePtr particleType(std::string_view name) const;

  // A new emitter, not yet in any group and not yet started. A name already taken removes the
  // emitter that had it.
  EmitterPtr createEmitter(const std::string& name, float x, float y, float rotation, bool loop);
  EmitterPtr emitter(std::string_view name) const;

  // False when the emitter or the type is unknown.
  bool attachParticleType(std::string_view emitterName, std::string_view typeName, float rate,
                          double durationMs, double delayMs = 0);
  bool startEmitter(std::string_view name);

  // Updates every emitter each frame, from now until stopAutoUpdate() or clean-up.
  void startAutoUpdate();
  void stopAutoUpdate();
  bool isAutoUpdating() const { return frameListener_ != 0; }
  // Updates every emitter to the clock's present time; forgets removed and destroyed ones.
  void update();

  // Stops the updates, removes every emitter from its group with its particles, and forgets
  // all emitters and types.
  void cleanUp();

  // Living particles of all emitters.
  size_t particleCount() const;

 private:
  Engine& engine_;
  std::map<std::string, ParticleTypePtr, std::less<>> types_;
  std::map<std::string, std::weak_ptr<Emitter>, std::less<>> emitters_;
  ListenerId frameListener_ = 0;
};

}  // namespace engine
