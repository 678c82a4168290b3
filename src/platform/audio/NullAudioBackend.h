#pragma once
#include <functional>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"

namespace platform {

// Silent output for machines without a sound device, muted runs and tests.
// Reads each recording's length from its headers and reports a playback as
// finished once that much time has passed on its clock (milliseconds).
class NullAudioBackend : public AudioBackend {
 public:
  explicit NullAudioBackend(std::function<double()> clockMs);

  void setClock(std::function<double()> clockMs);

  bool hasDevice() const override { return false; }
  std::shared_ptr<Sound> load(std::string name, std::span<const unsigned char> bytes) override;
  Playback start(const Sound& sound, double offsetMs, double volume) override;
  bool isPlaying(Playback playback) override;
  void setVolume(Playback, double) override {}
  void stop(Playback playback) override;
  int activePlaybacks() override;

 private:
  double now() const { return clock_ ? clock_() : 0; }
  void dropFinished();

  std::function<double()> clock_;
  std::unordered_map<uint64_t, double> endsAt_;  // serial -> end time in ms
  uint64_t nextSerial_ = 1;
  size_t sweepAt_ = 64;
};

}  // namespace platform
