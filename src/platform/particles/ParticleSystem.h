#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class ParticleEmitter;

// Runs every live emitter once per frame. It holds emitters only weakly: the
// game owns them (through the display tree and its actors), and an emitter it
// has let go of is forgotten here without ever being touched again.
class ParticleSystem {
 public:
  // Storage set up once for all emitters: each emitter reserves room for up
  // to `bufferSize` particles when it is made, so that bursts do not
  // reallocate. The pool and vertex buffer counts are kept for renderers that
  // cycle GPU buffers; ours batches through the RenderContext and keeps each
  // emitter's particles in the emitter, growing as needed.
  struct Setup {
    size_t poolSize = 1024;
    bool poolGrows = true;
    size_t bufferSize = 512;
    int vertexBuffers = 4;
  };
  // The first call decides; later calls change nothing and are harmless.
  static void init(const Setup& setup);
  static bool initialised();
  static const Setup& setup();

  // The next emitter seed, from the cosmetic stream (RandomStream::cosmetic()).
  static uint64_t nextEmitterSeed();

  // While held, no emitter starts (nothing is sprayed that nobody sees, as
  // while the game plays a stretch of time without drawing it).
  static void hold(bool held);
  static bool held();

  // Adds an emitter to run each frame; null and repeated adds are ignored.
  void add(const std::shared_ptr<ParticleEmitter>& emitter);
  // Advances every emitter still alive and not disposed by `dt` seconds, and
  // forgets the others.
  void advanceTime(double dt);
  // Emitters still alive and not disposed.
  size_t liveEmitters() const;

 private:
  // Each emitter with its address, read only while the emitter has not
  // expired: the frame thread alone owns emitters and lets them go, so one
  // alive when its turn comes stays alive while it runs, with no lock taken.
  struct Known {
    std::weak_ptr<ParticleEmitter> weak;
    ParticleEmitter* emitter;
  };
  std::vector<Known> emitters_;
};

}  // namespace platform
