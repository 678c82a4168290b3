/*
 * Forwards control of one playback to its back end through a weak reference, so holding a channel
 * does not keep the back end alive. A zero serial marks the absence of a playback, and calls then
 * skip the back end.
 */
#include "platform/audio/SoundChannel.h"

#include <utility>

namespace platform {

SoundChannel::SoundChannel(std::weak_ptr<AudioBackend> backend, AudioBackend::Playback playback, double volume)
    : backend_(std::move(backend)), playback_(playback), volume_(clampVolume(volume)) {}

double SoundChannel::clampVolume(double volume) {
  if (!(volume > 0)) return 0;  // also NaN
  return volume < 1 ? volume : 1;
}

void SoundChannel::setVolume(double volume) {
  volume_ = clampVolume(volume);
  if (playback_.serial == 0) return;
  if (auto backend = backend_.lock()) backend->setVolume(playback_, volume_);
}

void SoundChannel::stop() {
  if (playback_.serial == 0) return;
  if (auto backend = backend_.lock()) backend->stop(playback_);
  // With the handle cleared, later calls return early without locking the back end.
  playback_ = {};
}

bool SoundChannel::playing() const {
  if (playback_.serial == 0) return false;
  auto backend = backend_.lock();
  return backend && backend->isPlaying(playback_);
}

}  // namespace platform
