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
  // open() in two steps, so the device can open on another thread: prepare()
  // starts SDL's sound system (on the thread that uses SDL); openDevice() opens
  // the device and may run on any thread while nothing else uses this back end.
  // When either fails, abandon() (on SDL's thread) closes what prepare() began.
  bool prepare();
  bool openDevice();
  void abandon();
  // Stops every playback and closes the device. Done by the destructor too.
  void close();
  // For the end of the program: stops every playback, so the mixer reads no
  // sample of ours any more, but leaves the device itself open for the system
  // to close as the process ends; closing it costs twice the device's buffer
  // of waiting (about 50 ms). The back end then reads as having no device.
  void stopForExit();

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
