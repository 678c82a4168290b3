#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/particles/ParticleConfig.h"
#include "platform/render/TextureRegion.h"

namespace platform {

// A source of particles in the display tree. Each particle is one picture of
// `texture`, centred on its position, and they all draw as quads of that one
// texture and the emitter's blend mode, so a whole emitter (and neighbouring
// sprites of the same atlas) goes out in a single draw call.
//
// Particles live in the emitter's own space: moving `emitterX`/`emitterY`
// moves where new particles are born, while those already flying stay put.
// The emitter does nothing by itself; advanceTime() runs it, usually through
// the ParticleSystem once per frame.
//
// Randomness is cosmetic and comes from the emitter's own generator, seeded
// from the cosmetic stream (RandomStream::cosmetic()) when the emitter is
// made, so the game's own random draws never depend on particles.
class ParticleEmitter : public DisplayObject {
 public:
  static constexpr double kForever = std::numeric_limits<double>::infinity();

  ParticleEmitter(const ParticleConfig& config, TextureRegion texture);
  ~ParticleEmitter() override;
  static std::shared_ptr<ParticleEmitter> create(const ParticleConfig& config, TextureRegion texture) {
    return std::make_shared<ParticleEmitter>(config, std::move(texture));
  }

  float emitterX = 0, emitterY = 0;

  // Emits for `seconds` (forever by default). Starting while already emitting
  // sets the remaining time anew without a second opening burst. Zero,
  // negative or NaN durations stop the emission instead.
  void start(double seconds = kForever);
  // Ends the emission; living particles fly on and die out unless `clear`.
  void stop(bool clear = false);
  bool isEmitting() const { return emitting_; }
  // Seconds of emission left (kForever when endless, 0 when not emitting).
  double emissionTimeLeft() const { return emitting_ ? timeLeft_ : 0; }

  // Moves every particle on by `dt` seconds, lets the old ones die and emits
  // new ones at the configured rate. Negative or NaN steps count as 0.
  void advanceTime(double dt);

  // Frees the particles and lets go of the texture for good. A disposed
  // emitter draws nothing, never emits again and may still be advanced,
  // started and stopped safely.
  void dispose();
  bool isDisposed() const { return disposed_; }

  int numParticles() const { return static_cast<int>(particles_.size()); }
  const ParticleConfig& config() const { return config_; }
  // The configuration may be tuned per emitter; changes apply to new particles.
  ParticleConfig& config() { return config_; }
  const TextureRegion& texture() const { return texture_; }

  // Restarts this emitter's random sequence (tests, replays).
  void seed(uint64_t value) { rng_ = value; }

  void render(RenderContext& context, const Matrix& toTarget, float parentAlpha) override;

  // One live particle, as seen by tests and tools.
  struct Particle {
    float x, y;              // position in the emitter's space
    float originX, originY;  // birth point: the centre of radial and tangential pull
    float vx, vy;
    float radialAcceleration, tangentialAcceleration;
    float size, sizeDelta;          // pixels, pixels per second
    float rotation, rotationDelta;  // radians, radians per second
    float r, g, b, a;
    float dr, dg, db, da;  // per second
    float age, lifespan;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 private:
  double random01();
  float spread(float variance);  // evenly in [-variance, variance]
  void emitOne(double age);
  bool step(Particle& p, float dt) const;  // false when the particle has died

  ParticleConfig config_;
  TextureRegion texture_;
  std::vector<Particle> particles_;
  bool emitting_ = false;
  bool disposed_ = false;
  double timeLeft_ = 0;
  double nextEmission_ = 0;  // seconds until the next particle is due
  uint64_t rng_;
};

}  // namespace platform
