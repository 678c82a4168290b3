#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/Sound.h"

namespace platform {

// What AudioSystem needs from a sound output: the SDL_mixer device or the
// silent clock-driven stand-in. Playbacks are named by a slot and a serial
// number; a serial of 0 is a playback that never started, and a stale serial
// (the slot was reused) simply reads as finished.
class AudioBackend {
 public:
  struct Playback {
    int slot = -1;
    uint64_t serial = 0;
  };

  virtual ~AudioBackend() = default;

  virtual bool hasDevice() const = 0;
  // Null when the bytes cannot be read.
  virtual std::shared_ptr<Sound> load(std::string name, std::span<const unsigned char> bytes) = 0;
  // Volume 0..1, offset clamped to 0 and above; an offset at or past the end
  // gives a playback that never started.
  virtual Playback start(const Sound& sound, double offsetMs, double volume) = 0;
  virtual bool isPlaying(Playback playback) = 0;
  virtual void setVolume(Playback playback, double volume) = 0;
  virtual void stop(Playback playback) = 0;
  // Playbacks sounding right now.
  virtual int activePlaybacks() = 0;
};

}  // namespace platform
