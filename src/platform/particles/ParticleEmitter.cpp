/*
 * Simulates and draws one emitter's particles. start() opens the emission and releases the burst
 * at once; each advanceTime() then moves the living particles, drops the dead and emits those that
 * fall due. emitOne() draws a particle's random values at birth and stores rates of change, so
 * step() needs no randomness and serves both for living particles and for catching up newborn
 * ones. render() leaves the particles unchanged.
 */
#include "platform/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/particles/ParticleSystem.h"
#include "platform/render/RenderContext.h"

namespace platform {

namespace {

// Steps of 1/60 s do not add up exactly; an emission instant or an end of
// emission this close to a frame boundary counts as lying on it.
constexpr double kEpsilon = 1e-9;
// A longer step than this (a stalled clock) is cut down; every particle has died by then.
constexpr double kLongestStep = 3600;

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }
float unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

uint8_t channelByte(float v) { return static_cast<uint8_t>(unit(v) * 255.0f + 0.5f); }

}  // namespace

ParticleEmitter::ParticleEmitter(const ParticleConfig& config, TextureRegion texture)
    : config_(config), texture_(std::move(texture)), rng_(ParticleSystem::nextEmitterSeed()) {
  blendMode = config_.blend;
  touchable = false;
  // A negative limit would turn into a huge size_t, hence the 0. A limit of 1000 with a bufferSize
  // of 512 reserves 512.
  size_t room = std::min(static_cast<size_t>(std::max(config_.maxParticles, 0)), ParticleSystem::setup().bufferSize);
  particles_.reserve(room);
}

ParticleEmitter::~ParticleEmitter() = default;

double ParticleEmitter::random01() {
  // splitmix64; quick, and the same sequence on every platform.
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits fill a double's precision exactly, so the result is at least 0 and below 1.
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

float ParticleEmitter::spread(float variance) {
  // A zero variance takes no draw, so making it non-zero shifts the later values of the sequence.
  if (variance == 0) return 0;
  return variance * static_cast<float>(random01() * 2.0 - 1.0);
}

void ParticleEmitter::start(double seconds) {
  if (disposed_ || ParticleSystem::held()) return;
  if (!(seconds > kEpsilon)) {
    stop();
    return;
  }
  if (!emitting_) {
    nextEmission_ = 0;
    // emitOne() stops at maxParticles, so a larger burst is cut. With a positive rate the first
    // regular particle is due at 0 too, and comes in the next step if there is room.
    for (int i = 0; i < config_.burst; ++i) emitOne(0);
  }
  emitting_ = true;
  timeLeft_ = seconds;
}

void ParticleEmitter::stop(bool clear) {
  emitting_ = false;
  timeLeft_ = 0;
  if (clear) particles_.clear();
}

void ParticleEmitter::dispose() {
  stop();
  // Swapping with an empty vector releases the storage, which clear() would keep.
  std::vector<Particle>().swap(particles_);
  texture_ = TextureRegion{};
  disposed_ = true;
}

bool ParticleEmitter::step(Particle& p, float dt) const {
  p.age += dt;
  if (p.age >= p.lifespan) return false;
  float dx = p.x - p.originX, dy = p.y - p.originY;
  float dist = std::sqrt(dx * dx + dy * dy);
  float nx = 0, ny = 0;
  // At the birth point there is no outward direction, and dividing by a zero distance would give
  // NaN; this close, only gravity acts.
  if (dist > 0.01f) {
    nx = dx / dist;
    ny = dy / dist;
  }
  // Radial pull along (nx, ny); tangential along it turned a quarter clockwise on screen.
  float ax = nx * p.radialAcceleration - ny * p.tangentialAcceleration + config_.gravityX;
  float ay = ny * p.radialAcceleration + nx * p.tangentialAcceleration + config_.gravityY;
  p.vx += ax * dt;
  p.vy += ay * dt;
  p.x += p.vx * dt;
  p.y += p.vy * dt;
  p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
  p.rotation += p.rotationDelta * dt;
  p.r += p.dr * dt;
  p.g += p.dg * dt;
  p.b += p.db * dt;
  p.a += p.da * dt;
  return true;
}

// `age` is the time from the particle's birth to the end of the current step, 0 for a burst.
void ParticleEmitter::emitOne(double age) {
  if (numParticles() >= config_.maxParticles) return;
  const ParticleConfig& c = config_;
  // All draws come before the lifespan test, so a particle that is never born
  // uses up the same draws as one that is.
  float life = c.lifespan + spread(c.lifespanVariance);
  Particle p{};
  p.originX = emitterX;
  p.originY = emitterY;
  p.x = emitterX + spread(c.sourceVarianceX);
  p.y = emitterY + spread(c.sourceVarianceY);
  float direction = radians(c.angle + spread(c.angleVariance));
  float speed = c.speed + spread(c.speedVariance);
  p.vx = std::cos(direction) * speed;
  p.vy = std::sin(direction) * speed;
  p.radialAcceleration = c.radialAcceleration + spread(c.radialAccelerationVariance);
  p.tangentialAcceleration = c.tangentialAcceleration + spread(c.tangentialAccelerationVariance);
  float startSize = std::max(0.0f, c.startSize + spread(c.startSizeVariance));
  float endSize = std::max(0.0f, c.endSize + spread(c.endSizeVariance));
  float startRotation = radians(c.startRotation + spread(c.startRotationVariance));
  float endRotation = radians(c.endRotation + spread(c.endRotationVariance));
  auto channel = [this](float value, float variance) { return unit(value + spread(variance)); };
  float r0 = channel(c.startColor.r, c.startColorVariance.r), g0 = channel(c.startColor.g, c.startColorVariance.g),
        b0 = channel(c.startColor.b, c.startColorVariance.b), a0 = channel(c.startColor.a, c.startColorVariance.a);
  float r1 = channel(c.endColor.r, c.endColorVariance.r), g1 = channel(c.endColor.g, c.endColorVariance.g),
        b1 = channel(c.endColor.b, c.endColorVariance.b), a1 = channel(c.endColor.a, c.endColorVariance.a);
  if (!(life > 0)) return;

  p.lifespan = life;
  p.size = startSize;
  // Linear change over the lifetime: from 8 to 2 pixels in 2 s is -3 a second.
  p.sizeDelta = (endSize - startSize) / life;
  p.rotation = startRotation;
  p.rotationDelta = (endRotation - startRotation) / life;
  p.r = r0, p.g = g0, p.b = b0, p.a = a0;
  p.dr = (r1 - r0) / life, p.dg = (g1 - g0) / life, p.db = (b1 - b0) / life, p.da = (a1 - a0) / life;
  // Born part-way through the step: catch up with the rest of it.
  if (age > 0 && !step(p, static_cast<float>(age))) return;
  particles_.push_back(p);
}

void ParticleEmitter::advanceTime(double dt) {
  if (disposed_) return;
  if (!(dt > 0)) dt = 0;
  dt = std::min(dt, kLongestStep);
  float fdt = static_cast<float>(dt);

  for (size_t i = 0; i < particles_.size();) {
    if (step(particles_[i], fdt)) {
      ++i;
    } else {
      // The last particle fills the gap and i stays put, since that one has not been stepped yet.
      // Particle order is not kept.
      particles_[i] = particles_.back();
      particles_.pop_back();
    }
  }

  if (!emitting_ || dt == 0) return;
  // With 0.05 s left in a 0.1 s step, only instants before 0.05 emit, yet their particles age to
  // the step's end.
  double window = std::min(dt, timeLeft_);
  if (config_.emissionRate > 0 && std::isfinite(config_.emissionRate)) {
    double interval = 1.0 / config_.emissionRate;
    while (nextEmission_ < window - kEpsilon) {
      if (numParticles() >= config_.maxParticles) {
        // Full: the instants left in this step pass without a particle.
        nextEmission_ += std::ceil((window - kEpsilon - nextEmission_) / interval) * interval;
        break;
      }
      emitOne(dt - nextEmission_);
      nextEmission_ += interval;
    }
    // Rebased to the start of the next step: at 25 a second from 0, a 0.1 s step emits at 0, 0.04
    // and 0.08 with ages 0.1, 0.06 and 0.02, and leaves 0.12 - 0.1 = 0.02.
    nextEmission_ -= dt;
  }
  // Infinity less dt stays infinite, so kForever never runs out.
  timeLeft_ -= dt;
  if (timeLeft_ <= kEpsilon) stop();
}

void ParticleEmitter::render(RenderContext& context, const Matrix& toTarget, float parentAlpha) {
  if (disposed_ || !texture_.valid() || particles_.empty()) return;
  float canvasW = texture_.width(), canvasH = texture_.height();
  if (!(canvasW > 0) || !(canvasH > 0)) return;
  float a = parentAlpha * alpha;
  float tr = ((color >> 16) & 0xFF) / 255.0f, tg = ((color >> 8) & 0xFF) / 255.0f, tb = (color & 0xFF) / 255.0f;
  for (const Particle& p : particles_) {
    if (p.size <= 0 || p.a <= 0) continue;
    // Centre the picture on the particle, turned and scaled to its size.
    float s = p.size / canvasW;
    float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
    Matrix local;
    local.a = cs * s;
    local.b = sn * s;
    local.c = -sn * s;
    local.d = cs * s;
    // Taking off the scaled, turned half-size puts the centre on (x, y). A 32 x 64 picture at size
    // 16 has s = 0.5 and, unturned, starts at (x - 8, y - 16).
    local.tx = p.x - (local.a * canvasW + local.c * canvasH) * 0.5f;
    local.ty = p.y - (local.b * canvasW + local.d * canvasH) * 0.5f;
    uint32_t tint = (uint32_t{channelByte(p.r * tr)} << 16) | (uint32_t{channelByte(p.g * tg)} << 8) |
                    uint32_t{channelByte(p.b * tb)};
    context.drawRegion(texture_, toTarget * local, a * unit(p.a), tint, blendMode);
  }
}

}  // namespace platform
