#pragma once
#include <memory>

#include "platform/audio/AudioBackend.h"

namespace platform {

// Sound output through SDL_mixer. Every playback gets a mixer channel of its
// own; when all channels are busy the mixer is given twice as many, so any
// number of sounds can play at once. Finished playbacks are found by asking
// the mixer from the game thread; nothing runs in the audio thread's callback.
//
// Loading reads only a recording's headers. A short one is decoded when it
// first plays and kept decoded; a long Ogg Vorbis one (music) is streamed,
// decoded as it plays, through the mixer's single music stream: one of those
// sounds at a time, and starting another ends the one before.
class SdlAudioBackend : public AudioBackend {
 public:
  SdlAudioBackend();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  // Opens the audio device; false, with everything closed again, when there is
  // none to open.
  bool open();
  // Stops every playback and closes the device. Done by the destructor too.
  void close();

  bool hasDevice() const override;
  std::shared_ptr<Sound> load(std::string name, std::span<const unsigned char> bytes) override;
  Playback start(const Sound& sound, double offsetMs, double volume) override;
  bool isPlaying(Playback playback) override;
  void setVolume(Playback playback, double volume) override;
  void stop(Playback playback) override;
  int activePlaybacks() override;

 private:
  Playback startStream(const Sound& sound, double offsetMs, double volume);

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
