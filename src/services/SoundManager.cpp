/*
 * Loads every track and effect by name up front, then plays them through the audio service. play()
 * starts a track and sets a timer that calls play() again when it runs out, which makes the loop;
 * stop() cancels that timer. update() does the fades, moving the channel's volume towards the goal
 * that `state` names.
 */
#include "services/SoundManager.h"

#include "platform/app/Resources.h"
#include "platform/audio/AudioSystem.h"
#include "platform/system/TimerQueue.h"
#include "core/MyUtils.h"

SoundManager::SoundManager(platform::AudioSystem* audioSystem, platform::TimerQueue* timerQueue,
                           const bool& soundSwitch)
    : audio(audioSystem), timers(timerQueue), enabled(soundSwitch) {
  if (!audio) return;
  for (const char* t : kTracks) {
    std::string file = std::string("music/") + t + ".ogg";
    music[t] = audio->load(file, platform::Resources::get(file));
  }
  for (const char* e : kEffects) {
    std::string file = std::string("sfx/") + e + ".ogg";
    effects[e] = audio->load(file, platform::Resources::get(file));
  }
}

SoundManager::~SoundManager() { cancelTimer(); }

void SoundManager::cancelTimer() {
  if (restartTimer && timers) timers->clear(restartTimer);
  restartTimer = 0;
}

void SoundManager::play(const std::string& track, bool fadeIn) {
  // Leaves before lastTrack is recorded, so resume() brings back the last track asked for while
  // the switch was on.
  if (!enabled) return;
  lastTrack = track;
  state = MusicState::Play;
  auto it = music.find(track);
  std::shared_ptr<platform::Sound> sound = it == music.end() ? nullptr : it->second;
  if (audio) channel = audio->play(sound, 25, fadeIn ? 0 : 1);
  double length = sound ? sound->lengthMs : 0;
  if (length > 0 && timers) {
    double offset = restartOffsets.count(track) ? restartOffsets[track] : 0;
    restartTimer = timers->setTimeout(length - offset, [this, track] {
      restartTimer = 0;
      play(track);
    });
  }
}

void SoundManager::stop(bool keepPlaying) {
  cancelTimer();
  // With keepPlaying the channel runs on, for update() to fade out; otherwise it is cut at once.
  if (!keepPlaying && channel) channel->stop();
  state = MusicState::Stop;
}

void SoundManager::resume() {
  if (!lastTrack.empty()) play(lastTrack);
}

std::string SoundManager::sfx(const std::string& requested, double volume) {
  if (!enabled) return "";
  std::string name = requested;
  if (name == "hit") name += std::to_string(static_cast<int>(MyUtils::cosmeticRndInt(1, 4)));
  if (name == "die" || name == "heal") name += std::to_string(static_cast<int>(MyUtils::cosmeticRndInt(1, 2)));
  auto it = effects.find(name);
  if (it == effects.end()) return "";
  if (audio) audio->play(it->second, 0, volume);
  return name;
}

void SoundManager::update() {
  if (!enabled) {
    state = MusicState::Stop;
    return;
  }
  if (!channel) return;
  double v = channel->volume();
  if (state == MusicState::Play) {
    // Closes a tenth of the gap to full volume each time: 0, 0.1, 0.19. The fade-out below is
    // slower: 1, 0.98, 0.9604.
    channel->setVolume(v + (1 - v) * 0.1);
  } else {
    channel->setVolume(v + (0 - v) * 0.02);
  }
}
