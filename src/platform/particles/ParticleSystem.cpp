/*
 * Keeps shared settings and a hold flag for emitters, and steps the emitters added to each system.
 * An emitter's constructor reads setup() and takes one seed here, so init() affects only emitters
 * made after it; their start() checks held().
 */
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
  // Neither side ordering before the other means the same owner. Unlike an address, that cannot
  // match a new emitter to an expired one whose memory it reuses.
  for (const Known& known : emitters_) {
    if (!known.weak.owner_before(emitter) && !emitter.owner_before(known.weak)) return;
  }
  emitters_.push_back({emitter, emitter.get()});
}

void ParticleSystem::advanceTime(double dt) {
  // One that has expired or been disposed is dropped without being looked at further.
  std::erase_if(emitters_, [dt](const Known& known) {
    if (known.weak.expired() || known.emitter->isDisposed()) return true;
    // erase_if tests each entry exactly once, so no entry is stepped twice.
    known.emitter->advanceTime(dt);
    return false;
  });
}

size_t ParticleSystem::liveEmitters() const {
  return static_cast<size_t>(std::count_if(emitters_.begin(), emitters_.end(), [](const Known& known) {
    return !known.weak.expired() && !known.emitter->isDisposed();
  }));
}

}  // namespace platform
