#include "platform/particles/ParticleSystem.h"

#include <algorithm>

#include "platform/particles/ParticleEmitter.h"
#include "platform/system/RandomStream.h"

namespace platform {

namespace {

ParticleSystem::Setup gSetup;
bool gInitialised = false;

}  // namespace

void ParticleSystem::init(const Setup& setup) {
  if (gInitialised) return;
  gSetup = setup;
  gInitialised = true;
}

bool ParticleSystem::initialised() { return gInitialised; }

const ParticleSystem::Setup& ParticleSystem::setup() { return gSetup; }

uint64_t ParticleSystem::nextEmitterSeed() { return RandomStream::cosmetic().next(); }

namespace {
bool gHeld = false;
}  // namespace

void ParticleSystem::hold(bool held) { gHeld = held; }

bool ParticleSystem::held() { return gHeld; }

void ParticleSystem::add(const std::shared_ptr<ParticleEmitter>& emitter) {
  if (!emitter) return;
  for (const auto& known : emitters_) {
    if (!known.owner_before(emitter) && !emitter.owner_before(known)) return;
  }
  emitters_.push_back(emitter);
}

void ParticleSystem::advanceTime(double dt) {
  // Locking keeps each emitter alive while it runs; one that has expired or
  // been disposed is dropped without being looked at further.
  std::erase_if(emitters_, [dt](const std::weak_ptr<ParticleEmitter>& weak) {
    std::shared_ptr<ParticleEmitter> emitter = weak.lock();
    if (!emitter || emitter->isDisposed()) return true;
    emitter->advanceTime(dt);
    return false;
  });
}

size_t ParticleSystem::liveEmitters() const {
  return static_cast<size_t>(std::count_if(emitters_.begin(), emitters_.end(), [](const auto& weak) {
    auto emitter = weak.lock();
    return emitter && !emitter->isDisposed();
  }));
}

}  // namespace platform
