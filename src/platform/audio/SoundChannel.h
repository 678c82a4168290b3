#pragma once
#include <memory>

#include "platform/audio/AudioBackend.h"

namespace platform {

// One playback of a Sound. Safe to keep and use after the sound has ended or
// the audio system has shut down: it then reports not playing and ignores
// stop(), while volume() still reads the last value set.
class SoundChannel {
 public:
  SoundChannel() = default;  // a playback that never sounds
  SoundChannel(std::weak_ptr<AudioBackend> backend, AudioBackend::Playback playback, double volume);

  double volume() const { return volume_; }
  // Clamped to 0..1.
  void setVolume(double volume);
  void stop();
  bool playing() const;

  // Volume as a number in 0..1 (NaN reads as silence).
  static double clampVolume(double volume);

 private:
  std::weak_ptr<AudioBackend> backend_;
  AudioBackend::Playback playback_;
  double volume_ = 1;
};

}  // namespace platform
