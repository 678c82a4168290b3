#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "services/MusicState.h"

namespace platform {
class AudioSystem;
class Sound;
class SoundChannel;
class TimerQueue;
}  // namespace platform

// Plays the music (one looping track at a time, with fades) and the sound
// effects, all embedded with the program. The player's sound switch, off,
// silences it all.
class SoundManager {
 public:
  // Either service may be null: no sound, or no looping. `enabled` is the
  // player's sound switch, read at every call.
  SoundManager(platform::AudioSystem* audio, platform::TimerQueue* timers, const bool& enabled);
  ~SoundManager();

  platform::AudioSystem* audio;
  platform::TimerQueue* timers;
  const bool& enabled;
  MusicState state = MusicState::Stop;
  std::string lastTrack;
  std::shared_ptr<platform::SoundChannel> channel;
  uint64_t restartTimer = 0;
  std::map<std::string, double> restartOffsets{{"title", 0}, {"shop", 0}, {"game", 0}, {"boss", 0}, {"end", 0}};
  std::map<std::string, std::shared_ptr<platform::Sound>> music, effects;

  static constexpr const char* kTracks[] = {"title", "shop", "game", "boss", "end"};
  static constexpr const char* kEffects[] = {"hit1",  "hit2", "hit3", "hit4",   "die1",      "die2", "heal1",
                                             "heal2", "door", "sell", "button", "inventory", "coger"};

  void play(const std::string& track, bool fadeIn = false);
  void stop(bool keepPlaying = false);
  void resume();
  // Plays an effect once; "hit", "die" and "heal" pick one of their variants.
  // Returns the name actually played ("" when silent or unknown).
  std::string sfx(const std::string& name, double volume = 1);
  void update();

 private:
  void cancelTimer();
};
