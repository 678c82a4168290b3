#include "platform/audio/AudioSystem.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <utility>

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"

namespace platform {

namespace {

double steadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void sayNoDevice() { std::fprintf(stderr, "marrowdeep: no sound device could be opened; the game goes on silently\n"); }

}  // namespace

AudioSystem::AudioSystem() : clock_(steadyMs) { backend_ = makeSilentBackend(); }

AudioSystem::~AudioSystem() {
  // Channels hold only weak links to the back end, so dropping it here closes
  // the device and leaves every channel reading as finished.
  backend();
  backend_.reset();
}

AudioBackend& AudioSystem::backend() const {
  if (opened_.valid()) {
    const bool ok = opened_.get();
    auto device = std::move(opening_);
    if (ok) {
      backend_ = std::move(device);
    } else {
      device->abandon();
      sayNoDevice();
      backend_ = makeSilentBackend();
    }
  }
  return *backend_;
}

std::shared_ptr<AudioBackend> AudioSystem::makeSilentBackend() const {
  return std::make_shared<NullAudioBackend>(clock_);
}

bool AudioSystem::init(bool wantDevice) {
  backend();
  backend_.reset();  // close any device before opening it again
  if (wantDevice) {
    auto device = std::make_shared<SdlAudioBackend>();
    // SDL's sound system starts here, on the thread that uses SDL; only the
    // device itself, which can take a while to answer, opens on the other.
    if (device->prepare()) {
      opened_ = std::async(std::launch::async, [raw = device.get()] { return raw->openDevice(); });
      opening_ = std::move(device);
      return true;
    }
    sayNoDevice();
  }
  backend_ = makeSilentBackend();
  return true;
}

void AudioSystem::shutdown() {
  backend();
  backend_.reset();
  backend_ = makeSilentBackend();
}

void AudioSystem::shutdownForExit() {
  backend();
  if (auto* device = dynamic_cast<SdlAudioBackend*>(backend_.get())) device->stopForExit();
  backend_ = makeSilentBackend();
}

bool AudioSystem::hasDevice() const { return backend().hasDevice(); }

std::shared_ptr<Sound> AudioSystem::load(std::string name, std::span<const unsigned char> bytes) {
  return backend().load(std::move(name), bytes);
}

std::shared_ptr<SoundChannel> AudioSystem::play(const std::shared_ptr<Sound>& sound, double offsetMs, double volume) {
  volume = SoundChannel::clampVolume(volume);
  AudioBackend& output = backend();
  AudioBackend::Playback playback;
  if (sound) playback = output.start(*sound, offsetMs, volume);
  return std::make_shared<SoundChannel>(backend_, playback, volume);
}

int AudioSystem::activePlaybacks() const { return backend().activePlaybacks(); }

void AudioSystem::setClock(std::function<double()> nowMs) {
  clock_ = nowMs ? std::move(nowMs) : std::function<double()>(steadyMs);
  if (auto* silent = dynamic_cast<NullAudioBackend*>(&backend())) silent->setClock(clock_);
}

}  // namespace platform
