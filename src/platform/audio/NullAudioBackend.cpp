/*
 * Plays nothing but keeps time: starting a sound records when it would end on the injected clock,
 * keyed by a serial, and later queries compare that time with the present. An entry leaves the
 * table when it is stopped, when a query finds it expired, or in a sweep of finished ones.
 */
#include "platform/audio/NullAudioBackend.h"

#include <utility>

#include "platform/audio/AudioProbe.h"

namespace platform {

NullAudioBackend::NullAudioBackend(std::function<double()> clockMs) : clock_(std::move(clockMs)) {}

void NullAudioBackend::setClock(std::function<double()> clockMs) { clock_ = std::move(clockMs); }

std::shared_ptr<Sound> NullAudioBackend::load(std::string name, std::span<const unsigned char> bytes) {
  const auto length = AudioProbe::lengthMs(bytes);
  if (!length) return nullptr;
  auto sound = std::make_shared<Sound>();
  sound->name = std::move(name);
  sound->lengthMs = *length;
  return sound;
}

AudioBackend::Playback NullAudioBackend::start(const Sound& sound, double offsetMs, double) {
  const double left = sound.lengthMs - (offsetMs > 0 ? offsetMs : 0);
  if (!(left > 0)) return {};
  // Playbacks nobody asks about again would otherwise pile up. Sweeping at a threshold keeps most
  // starts cheap: 50 entries left after a sweep put the next at 100, 10 left put it at 64.
  if (endsAt_.size() >= sweepAt_) {
    dropFinished();
    sweepAt_ = endsAt_.size() * 2 > 64 ? endsAt_.size() * 2 : 64;
  }
  const uint64_t serial = nextSerial_++;
  endsAt_[serial] = now() + left;
  return {0, serial};
}

bool NullAudioBackend::isPlaying(Playback playback) {
  const auto it = endsAt_.find(playback.serial);
  if (it == endsAt_.end()) return false;
  if (now() < it->second) return true;
  endsAt_.erase(it);
  return false;
}

void NullAudioBackend::stop(Playback playback) { endsAt_.erase(playback.serial); }

int NullAudioBackend::activePlaybacks() {
  dropFinished();
  return int(endsAt_.size());
}

void NullAudioBackend::dropFinished() {
  const double t = now();
  std::erase_if(endsAt_, [t](const auto& entry) { return t >= entry.second; });
}

}  // namespace platform
