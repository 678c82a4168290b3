#include "platform/audio/AudioSystem.h"

#include <chrono>
#include <utility>

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"

namespace platform {

namespace {

double steadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

AudioSystem::AudioSystem() : clock_(steadyMs) { backend_ = makeSilentBackend(); }

AudioSystem::~AudioSystem() {
  // Channels hold only weak links to the back end, so dropping it here closes
  // the device and leaves every channel reading as finished.
  backend_.reset();
}

std::shared_ptr<AudioBackend> AudioSystem::makeSilentBackend() const {
  return std::make_shared<NullAudioBackend>(clock_);
}

bool AudioSystem::init(bool wantDevice) {
  backend_.reset();  // close any device before opening it again
  if (wantDevice) {
    auto device = std::make_shared<SdlAudioBackend>();
    if (device->open()) {
      backend_ = std::move(device);
      return true;
    }
  }
  backend_ = makeSilentBackend();
  return true;
}

void AudioSystem::shutdown() {
  backend_.reset();
  backend_ = makeSilentBackend();
}

bool AudioSystem::hasDevice() const { return backend_->hasDevice(); }

std::shared_ptr<Sound> AudioSystem::load(std::string name, std::span<const unsigned char> bytes) {
  return backend_->load(std::move(name), bytes);
}

std::shared_ptr<SoundChannel> AudioSystem::play(const std::shared_ptr<Sound>& sound, double offsetMs, double volume) {
  volume = SoundChannel::clampVolume(volume);
  AudioBackend::Playback playback;
  if (sound) playback = backend_->start(*sound, offsetMs, volume);
  return std::make_shared<SoundChannel>(backend_, playback, volume);
}

int AudioSystem::activePlaybacks() const { return backend_->activePlaybacks(); }

void AudioSystem::setClock(std::function<double()> nowMs) {
  clock_ = nowMs ? std::move(nowMs) : std::function<double()>(steadyMs);
  if (auto* silent = dynamic_cast<NullAudioBackend*>(backend_.get())) silent->setClock(clock_);
}

}  // namespace platform
