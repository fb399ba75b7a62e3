/*
 * Keeps particle types and emitters by name and moves the emitters on once a frame. Types are held
 * by shared pointer but emitters only by weak pointer: an emitter lives as long as something
 * outside holds it, and a lookup treats an expired or removed one as missing. The usual order is
 * to create a type and an emitter, attach one to the other, start the emitter, then let the frame
 * listener or a direct update() move it.
 */
#include "engine/particles.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

Particles::Particles(Engine& engine) : engine_(engine) {}

// The frame listener captures this, so it must be gone before the object is.
Particles::~Particles() { stopAutoUpdate(); }

ParticleTypePtr Particles::createParticleType(const std::string& name,
                                              ParticleProperties properties) {
  auto type = std::make_shared<ParticleType>();
  type->name = name;
  for (const std::string& file : properties.images) {
    if (TexturePtr texture = engine_.graphics().texture(file))
      type->textures.push_back(std::move(texture));
  }
  // Moved only now, as the loop above still reads the picture names from it.
  type->properties = std::move(properties);
  types_[name] = type;
  return type;
}

ParticleTypePtr Particles::particleType(std::string_view name) const {
  auto found = types_.find(name);
  return found == types_.end() ? nullptr : found->second;
}

EmitterPtr Particles::createEmitter(const std::string& name, float x, float y, float rotation,
                                    bool loop) {
  // An expired or already removed holder of the name gives null here, and its entry is overwritten
  // below.
  if (EmitterPtr old = emitter(name)) old->removeSelf();
  auto made = std::make_shared<Emitter>(engine_.clock());
  made->name = name;
  made->x = x;
  made->y = y;
  made->rotation = rotation;
  made->loop = loop;
  // Only a weak reference, so a caller that drops the result before a group holds it loses the
  // emitter.
  emitters_[name] = made;
  return made;
}

EmitterPtr Particles::emitter(std::string_view name) const {
  auto found = emitters_.find(name);
  if (found == emitters_.end()) return nullptr;
  EmitterPtr alive = found->second.lock();
  return alive && !alive->isRemoved() ? alive : nullptr;
}

bool Particles::attachParticleType(std::string_view emitterName, std::string_view typeName,
                                   float rate, double durationMs, double delayMs) {
  EmitterPtr target = emitter(emitterName);
  ParticleTypePtr type = particleType(typeName);
  if (!target || !type) {
    warn("particles: cannot attach type \"" + std::string(typeName) + "\" to emitter \"" +
         std::string(emitterName) + "\": " + (target ? "no such type" : "no such emitter"));
    return false;
  }
  target->attach(std::move(type), rate, durationMs, delayMs);
  return true;
}

bool Particles::startEmitter(std::string_view name) {
  EmitterPtr target = emitter(name);
  if (target) target->start();
  return target != nullptr;
}

void Particles::startAutoUpdate() {
  // An id of 0 means not registered; without this test a second call would update every emitter
  // twice a frame.
  if (frameListener_ != 0) return;
  frameListener_ = engine_.events().addFrameListener([this](const FrameEvent&) { update(); });
}

void Particles::stopAutoUpdate() {
  if (frameListener_ == 0) return;
  engine_.events().removeListener(frameListener_);
  frameListener_ = 0;
}

void Particles::update() {
  const double now = engine_.clock().millis();
  const Letterbox& box = engine_.letterbox();
  const Bounds screen{box.visibleLeft(), box.visibleTop(), box.visibleLeft() + box.visibleWidth(),
                      box.visibleTop() + box.visibleHeight()};
  for (auto it = emitters_.begin(); it != emitters_.end();) {
    EmitterPtr alive = it->second.lock();
    if (!alive || alive->isRemoved()) {
      it = emitters_.erase(it);
      continue;
    }
    alive->update(now, engine_.random(), screen);
    ++it;
  }
}

void Particles::cleanUp() {
  stopAutoUpdate();
  for (auto& [name, weak] : emitters_) {
    if (EmitterPtr alive = weak.lock()) alive->removeSelf();
  }
  emitters_.clear();
  // Types still held by an emitter or by game code live on.
  types_.clear();
}

size_t Particles::particleCount() const {
  size_t count = 0;
  for (const auto& [name, weak] : emitters_) {
    if (EmitterPtr alive = weak.lock()) count += alive->particleCount();
  }
  return count;
}

}  // namespace engine
