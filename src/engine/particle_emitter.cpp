/*
 * Simulates and draws particles that are born on a timetable. attach() adds a particle type with
 * its rate, duration and delay, start() begins the timetable, and update() then makes the births
 * that are due, moves what lives and drops what has ended. Both births and motion are worked out
 * from clock times rather than added up frame by frame, so they hardly depend on the frame rate.
 * drawContent() shows the state the last update() left. Positions are in the parent's coordinates,
 * so particles already born do not follow the emitter when it moves.
 */
#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/draw_context.h"
#include "engine/group.h"
#include "engine/particles.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = kPi / 180;
// Opacity below this rounds to nothing in an 8-bit target.
constexpr float kInvisibleAlpha = 1.0f / 512;
// Slack for birth times that fall on a frame time exactly despite rounding.
constexpr double kTimeSlackMs = 1e-6;

// A number in [0, 1) from the generator's top 24 bits: the same on every standard library.
float unit(std::mt19937& random) {
  // A float holds 24 bits exactly, so the largest result is 16777215 / 16777216 and nothing rounds
  // up to 1.
  return static_cast<float>(random() >> 8) * (1.0f / 16777216.0f);
}

// A random offset from the emitter for the type's emission shape.
Point birthOffset(const ParticleProperties& p, std::mt19937& random) {
  // A point draws no random number, a ring one and a disc two, so the shape also shifts every
  // later draw from the same generator.
  if (p.shape == EmissionShape::Point) return {};
  const float angle = unit(random) * 2 * kPi;
  // The square root spreads births evenly over the disc's area, not crowded at its centre.
  const float distance = p.shape == EmissionShape::Disc ? p.emissionRadius * std::sqrt(unit(random))
                                                        : p.emissionRadius;
  return {distance * std::cos(angle), distance * std::sin(angle)};
}

// Births per cycle of `durationMs`: one at the start and one every interval before its end.
uint64_t birthsPerCycle(double durationMs, double intervalMs) {
  // 1000 ms at an interval of 300 gives 4 births (0, 300, 600, 900); at 250 it also gives 4, as
  // the one at 1000 belongs to the next cycle. The small subtraction keeps a quotient a hair above
  // 4 from becoming 5.
  return static_cast<uint64_t>(std::ceil(durationMs / intervalMs - 1e-9));
}

}  // namespace

EmissionShape emissionShapeFromCode(int code) {
  switch (code) {
    case 1: return EmissionShape::Disc;
    case 2: return EmissionShape::Ring;
    default: return EmissionShape::Point;
  }
}

Emitter::Emitter(const Clock& clock) : clock_(clock) {}

// The timetable runs from this moment if the emitter is already emitting; otherwise start() sets
// it anew.
void Emitter::attach(ParticleTypePtr type, float rate, double durationMs, double delayMs) {
  if (!type) return;
  attachments_.push_back({std::move(type), rate, durationMs, delayMs, clock_.millis()});
}

// Particles hold bare pointers to types and textures that the attachments keep alive, so they must
// not outlast the attachments.
void Emitter::detachAll() {
  particles_.clear();
  attachments_.clear();
  emitting_ = false;
  releaseIfDone();
}

// Begins each timetable again from its first birth, delay included; particles still alive stay.
void Emitter::start() {
  if (isRemoved()) return;
  const double now = clock_.millis();
  for (Attachment& a : attachments_) {
    a.startMs = now;
    a.born = 0;
  }
  emitting_ = true;
}

// Ends only the births: update() goes on moving the living particles until they end.
void Emitter::stop() { emitting_ = false; }

void Emitter::clearParticles() {
  particles_.clear();
  releaseIfDone();
}

// Emission is switched off first, because clearParticles() gives the memory back only when nothing
// is being emitted.
void Emitter::markRemoved() {
  DisplayObject::markRemoved();
  emitting_ = false;
  clearParticles();
}

void Emitter::update(double nowMs, std::mt19937& random, const Bounds& screen) {
  if (isRemoved()) return;
  if (emitting_) {
    // Births come before the advance below, which gives new particles their position, opacity and
    // scale for this very frame.
    for (Attachment& a : attachments_) giveBirth(a, nowMs, random);
    if (allBirthsDone()) emitting_ = false;
  }
  const Affine toCanvas = parent() ? parent()->contentTransform() : Affine{};
  // The square root of the area factor, one mean scale for both axes: stretched 2 by 8, it is 4.
  const float canvasScale = std::sqrt(std::abs(toCanvas.a * toCanvas.d - toCanvas.b * toCanvas.c));
  std::erase_if(particles_,
                [&](Particle& p) { return !advance(p, nowMs, toCanvas, canvasScale, screen); });
  lastUpdateMs_ = nowMs;
  releaseIfDone();
}

void Emitter::giveBirth(Attachment& a, double nowMs, std::mt19937& random) {
  if (a.rate <= 0) return;
  // The whole method counts the births due by now and makes those beyond a.born, so a late frame
  // catches up by itself.
  const double intervalMs = 1000.0 / a.rate;
  const double firstMs = a.startMs + a.delayMs;
  const double since = nowMs - firstMs;
  if (since < -kTimeSlackMs) return;
  const bool endless = a.durationMs <= 0;
  const uint64_t perCycle = endless ? 0 : birthsPerCycle(a.durationMs, intervalMs);
  // The + 1 is the birth at time 0: with an interval of 100, 250 ms gives 3 (at 0, 100 and 200).
  const auto birthsBy = [&](double t) {  // births from the start of a cycle up to t
    return static_cast<uint64_t>(std::floor(std::max(0.0, t) / intervalMs + 1e-9)) + 1;
  };
  uint64_t due = 0;
  if (endless) {
    due = birthsBy(since);
  } else if (!loop) {
    due = std::min(perCycle, birthsBy(since));
  } else if (perCycle > 0) {
    // Whole cycles count in full, then the running one: with a duration of 1000, an interval of
    // 300 and 4 births a cycle, 2350 ms gives 2 * 4 + 2 = 10.
    const double cycles = std::floor(std::max(0.0, since) / a.durationMs + 1e-9);
    due = static_cast<uint64_t>(cycles) * perCycle +
          std::min(perCycle, birthsBy(since - cycles * a.durationMs));
  }
  const double lifeMs = a.type->properties.lifeTimeMs;
  for (; a.born < due; ++a.born) {
    // perCycle is not zero here unless the emission is endless, since due would then be 0 and the
    // loop would not run.
    const uint64_t cycle = endless ? 0 : a.born / perCycle;
    const uint64_t inCycle = endless ? a.born : a.born % perCycle;
    // The exact time of birth, not the frame's: in the example above, the birth with index 9 is
    // the second of cycle 2, at 2300 ms.
    const double bornMs = firstMs + static_cast<double>(cycle) * a.durationMs +
                          static_cast<double>(inCycle) * intervalMs;
    // After a long pause only the particles that would still be alive are made.
    if (nowMs - bornMs >= lifeMs) continue;
    particles_.push_back(newParticle(*a.type, bornMs, random));
  }
}

// Each random draw is a statement of its own, which fixes their order; reordering them changes how
// a given seed looks.
Emitter::Particle Emitter::newParticle(const ParticleType& type, double bornMs,
                                       std::mt19937& random) const {
  const ParticleProperties& p = type.properties;
  Particle out{};
  out.type = &type;
  if (!type.textures.empty()) {
    const size_t count = type.textures.size();
    out.texture =
        type.textures[std::min(count - 1, static_cast<size_t>(unit(random) * count))].get();
  }
  out.bornMs = bornMs;
  const Point offset = birthOffset(p, random);
  out.x0 = x + offset.x;
  out.y0 = y + offset.y;
  // The variation is the full width of the spread: 40 means up to 20 degrees to either side.
  // Heading 0 points up and 90 to the right.
  const float heading = (rotation + (unit(random) - 0.5f) * p.directionVariation) * kDegrees;
  const float speed = (p.speed + unit(random) * p.speedVariation) * kSpeedUnit;
  out.vx = speed * std::sin(heading);
  out.vy = -speed * std::cos(heading);
  out.alpha0 = std::clamp(p.alphaStart + unit(random) * p.alphaVariation, 0.0f, 1.0f);
  out.scaleFull = std::max(0.0f, p.scaleStart + unit(random) * p.scaleVariation);
  // With a scale-in speed the particle starts at scaleStart and grows to scaleFull; without one it
  // has its full size at once, as it would never grow.
  out.scale0 = p.scaleInSpeed == 0 ? out.scaleFull : std::max(0.0f, p.scaleStart);
  out.rotation0 =
      (p.followEmitterRotation ? rotation : 0) + (unit(random) - 0.5f) * p.rotationVariation;
  return out;
}

// Works out the state from the birth values and the age, and returns false when the particle is to
// be removed.
bool Emitter::advance(Particle& particle, double nowMs, const Affine& toCanvas, float canvasScale,
                      const Bounds& screen) const {
  const ParticleProperties& p = particle.type->properties;
  const double ageMs = nowMs - particle.bornMs;
  if (ageMs >= p.lifeTimeMs) return false;
  const auto t = static_cast<float>(ageMs / 1000);

  // Fading in and out add up: from 0.2, fading in at 0.5 a second and out at 1 a second after 1000
  // ms, the opacity at 1400 ms is 0.9 - 0.4 = 0.5.
  float opacity = std::min(1.0f, particle.alpha0 + std::abs(p.fadeInSpeed) * t);
  if (p.fadeOutSpeed != 0 && ageMs > p.fadeOutDelayMs) {
    const auto fading =
        static_cast<float>(std::abs(p.fadeOutSpeed) * (ageMs - p.fadeOutDelayMs) / 1000);
    if (fading >= 1) return false;  // nothing can bring it back
    opacity = std::max(0.0f, opacity - fading);
  }
  particle.alpha = opacity;
  particle.scale = std::min(particle.scaleFull, particle.scale0 + std::abs(p.scaleInSpeed) * t);
  particle.rotation = particle.rotation0 + p.rotationChange * t;
  particle.x = particle.x0 + particle.vx * t;
  particle.y = particle.y0 + particle.vy * t + 0.5f * p.weight * kGravity * t * t;

  if (p.discardOffScreen) {
    const Point c = toCanvas.apply({particle.x, particle.y});
    // A circle round the picture however it is turned.
    const float reach = 0.5f * std::hypot(p.width, p.height) * particle.scale * canvasScale;
    const bool onScreen = c.x + reach >= screen.xMin && c.x - reach <= screen.xMax &&
                          c.y + reach >= screen.yMin && c.y - reach <= screen.yMax;
    // A particle born outside the screen may still fly in; it is dropped only when it has left
    // after being seen.
    if (onScreen) {
      particle.hasBeenOnScreen = true;
    } else if (particle.hasBeenOnScreen) {
      return false;
    }
  }
  return true;
}

// Also true with no attachments, so update() then ends the emission and a type attached later
// needs start(). The count must come from birthsPerCycle(), as in giveBirth(), or emission would
// end early or never.
bool Emitter::allBirthsDone() const {
  if (loop) return false;
  return std::all_of(attachments_.begin(), attachments_.end(), [](const Attachment& a) {
    if (a.rate <= 0) return true;
    if (a.durationMs <= 0) return false;
    return a.born >= birthsPerCycle(a.durationMs, 1000.0 / a.rate);
  });
}

void Emitter::releaseIfDone() {
  // clear() keeps a vector's capacity; swapping with an empty one frees it.
  if (!emitting_ && particles_.empty()) std::vector<Particle>().swap(particles_);
}

Emitter::ParticleView Emitter::particle(size_t index) const {
  // at() throws std::out_of_range for a bad index.
  const Particle& p = particles_.at(index);
  return {p.type, p.x, p.y, p.alpha, p.scale, p.rotation, lastUpdateMs_ - p.bornMs};
}

void Emitter::drawContent(DrawContext& context, const Affine& localToTarget, float opacity) const {
  // A zero scale has no inverse, which the next step needs.
  if (particles_.empty() || xScale == 0 || yScale == 0) return;
  // Particles live in the parent's points: undo the emitter's own placement.
  const Affine parentToTarget = localToTarget * localTransform().inverse();
  const float targetScale = std::sqrt(
      std::abs(parentToTarget.a * parentToTarget.d - parentToTarget.b * parentToTarget.c));
  const auto targetW = static_cast<float>(context.targetWidth());
  const auto targetH = static_cast<float>(context.targetHeight());
  for (const Particle& p : particles_) {
    const float a = opacity * p.alpha;
    if (!p.texture || a < kInvisibleAlpha || p.scale <= 0) continue;
    const ParticleProperties& props = p.type->properties;
    const Point c = parentToTarget.apply({p.x, p.y});
    const float reach = 0.5f * std::hypot(props.width, props.height) * p.scale * targetScale;
    // Skips pictures wholly outside the target, using a circle that holds them at any rotation.
    if (c.x + reach < 0 || c.x - reach > targetW || c.y + reach < 0 || c.y - reach > targetH)
      continue;
    const float w = props.width / 2, h = props.height / 2;
    // The rightmost step applies first: the picture is scaled and turned about its own centre,
    // then moved to its place.
    const Affine toTarget = parentToTarget * Affine::translate(p.x, p.y) *
                            Affine::rotateDegrees(p.rotation) * Affine::scale(p.scale, p.scale);
    context.drawTexture(*p.texture, Bounds{-w, -h, w, h}, toTarget, Color{}, a, props.blendMode);
  }
}

}  // namespace engine
