#pragma once
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"

namespace platform {

// How the particles of one emitter look and move, read from an <emitter> XML
// document (the elements are described in assets/particles/README.md).
// Distances are pixels of the emitter's space, times are seconds, angles are
// degrees (0 points right, 90 down, -90 up), colours are RGBA in [0, 1].
// Every "variance" widens a value to value +/- variance, drawn evenly.
class ParticleConfig {
 public:
  struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
  };

  int maxParticles = 32;
  double emissionRate = 32;  // particles per second while emitting
  int burst = 0;             // extra particles released at once when emission begins
  float lifespan = 1, lifespanVariance = 0;
  float startSize = 8, startSizeVariance = 0;  // width of a particle in pixels
  float endSize = 8, endSizeVariance = 0;
  float speed = 0, speedVariance = 0;                                    // pixels per second
  float angle = 0, angleVariance = 0;                                    // direction of the start velocity
  float gravityX = 0, gravityY = 0;                                      // pixels per second squared
  float radialAcceleration = 0, radialAccelerationVariance = 0;          // away from the birth point
  float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;  // clockwise around it
  Rgba startColor, startColorVariance{0, 0, 0, 0};
  Rgba endColor, endColorVariance{0, 0, 0, 0};
  float startRotation = 0, startRotationVariance = 0;  // spin of the picture
  float endRotation = 0, endRotationVariance = 0;
  float sourceVarianceX = 0, sourceVarianceY = 0;  // spread of the birth point around the source
  BlendMode blend = BlendMode::Normal;

  // Reads a whole configuration. On failure returns false, puts a message
  // naming the line and the value at fault into `error` (when given) and
  // leaves this configuration unchanged.
  bool parse(std::string_view xml, std::string* error = nullptr);
  static constexpr int kMaxParticlesLimit = 10000;
};

}  // namespace platform
