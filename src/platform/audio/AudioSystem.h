#pragma once
#include <functional>
#include <future>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"

namespace platform {

class SdlAudioBackend;

// Sound playback for the game: load recordings, start them at an offset, and
// steer each playback through its SoundChannel. Any number of playbacks may
// sound at once.
//
// The system is usable from construction on: until init(true) finds a sound
// device it plays silently, keeping time on its clock so playbacks still end
// when their recording would have. The device opens on a thread of its own
// while the program goes on starting; the first call that needs it waits for it.
class AudioSystem {
 public:
  AudioSystem();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Opens the sound device when wantDevice is set and one can be opened;
  // otherwise goes on silently (a wanted device that does not open is told in
  // one line on standard error). Never fails: always returns true. Channels
  // and sounds from before the call stop working (they read as finished).
  bool init(bool wantDevice);
  // Stops everything and closes the device; the system goes on silently.
  void shutdown();
  // The same at the end of the program, without waiting for the device to
  // drain and close: the process ending closes it.
  void shutdownForExit();
  bool hasDevice() const;

  // Reads a WAV or Ogg Vorbis recording's length from its headers; the sound
  // device decodes it when it plays (see SdlAudioBackend). Null when the
  // headers cannot be read.
  std::shared_ptr<Sound> load(std::string name, std::span<const unsigned char> bytes);
  // Starts the sound offsetMs into the recording at the given volume (0..1).
  // Always returns a channel; it never plays when the sound is null, the offset
  // is at or past its end, or the sound was loaded before the device opened.
  std::shared_ptr<SoundChannel> play(const std::shared_ptr<Sound>& sound, double offsetMs = 0, double volume = 1);
  // Playbacks sounding right now.
  int activePlaybacks() const;

  // The clock, in milliseconds, on which silent playbacks run out; a steady
  // wall clock unless set. Tests drive it by hand.
  void setClock(std::function<double()> nowMs);

 private:
  std::shared_ptr<AudioBackend> makeSilentBackend() const;
  // Waits for a device still opening, then uses it, or goes on silently if it failed.
  AudioBackend& backend() const;

  mutable std::shared_ptr<AudioBackend> backend_;
  std::function<double()> clock_;
  // A device being opened, and whether it opened.
  mutable std::shared_ptr<SdlAudioBackend> opening_;
  mutable std::future<bool> opened_;
};

}  // namespace platform
