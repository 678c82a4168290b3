#include "platform/audio/SdlAudioBackend.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/app/Resources.h"
#include "platform/audio/AlsaErrors.h"
#include "platform/audio/AudioProbe.h"

namespace platform {

namespace {

constexpr int kFirstChannelCount = 16;
// The slot of the one streamed playback (the mixer's music stream).
constexpr int kStreamSlot = -2;
// Ogg Vorbis recordings longer than this are streamed rather than decoded.
constexpr double kStreamFromMs = 5000;

// A recording as loaded: the file's bytes, and for a short one the samples in
// the device's format, decoded when it first plays and kept from then on.
// Owned by us rather than the mixer so they can outlive the device. A file
// built into the program is read where it lies; any other is copied.
struct SdlSamples : Sound::Samples {
  bool streamed = false;
  mutable std::vector<Uint8> copy;
  mutable std::span<const Uint8> file;  // the embedded bytes, or `copy`
  mutable std::vector<Uint8> data;
  mutable bool decoded = false;

  // False when the file cannot be decoded.
  bool decode(size_t frameBytes) const {
    if (decoded) return !data.empty();
    decoded = true;
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), int(file.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (chunk) {
      // Whole frames only, so any offset into the data stays frame-aligned.
      data.assign(chunk->abuf, chunk->abuf + chunk->alen / frameBytes * frameBytes);
      Mix_FreeChunk(chunk);
    }
    std::vector<Uint8>().swap(copy);
    file = {};
    return !data.empty();
  }
};

// The chunk a channel plays: a view into a sound's samples from the start
// offset on, kept together with those samples.
struct ChunkView {
  Mix_Chunk chunk{};
  std::shared_ptr<const Sound::Samples> keep;
};

struct Slot {
  uint64_t serial = 0;
  std::shared_ptr<ChunkView> view;
};

int mixerVolume(double volume) {
  if (!(volume > 0)) return 0;
  if (volume >= 1) return MIX_MAX_VOLUME;
  return int(std::lround(volume * MIX_MAX_VOLUME));
}

}  // namespace

struct SdlAudioBackend::State {
  bool open = false;
  int frequency = 0;
  int channels = 0;
  int frameBytes = 0;
  std::vector<Slot> slots;
  uint64_t nextSerial = 1;
  int searchFrom = 0;
  // The streamed playback: the mixer's one music stream, reading the file it
  // keeps alive as it plays.
  Mix_Music* music = nullptr;
  std::shared_ptr<const Sound::Samples> musicFile;
  uint64_t musicSerial = 0;

  void endStream() {
    if (music) Mix_FreeMusic(music);  // halts it first
    music = nullptr;
    musicFile.reset();
    musicSerial = 0;
  }

  bool currentStream(Playback p) const {
    return open && p.slot == kStreamSlot && p.serial != 0 && p.serial == musicSerial;
  }

  bool current(Playback p) const {
    return open && p.serial != 0 && p.slot >= 0 && p.slot < int(slots.size()) &&
           slots[size_t(p.slot)].serial == p.serial;
  }

  // A channel with nothing playing on it, making more when all are in use.
  // Only this thread starts channels, so a free one stays free until we use it.
  int freeChannel() {
    const int count = int(slots.size());
    for (int k = 0; k < count; ++k) {
      const int i = (searchFrom + k) % count;
      if (!Mix_Playing(i)) {
        searchFrom = (i + 1) % count;
        return i;
      }
    }
    const int grown = Mix_AllocateChannels(count * 2);
    if (grown <= count) return -1;
    slots.resize(size_t(grown));
    searchFrom = count + 1;
    return count;
  }
};

SdlAudioBackend::SdlAudioBackend() : state_(std::make_unique<State>()) {}

SdlAudioBackend::~SdlAudioBackend() { close(); }

bool SdlAudioBackend::open() {
  if (state_->open) return true;
  if (!prepare()) return false;
  if (openDevice()) return true;
  abandon();
  return false;
}

bool SdlAudioBackend::prepare() {
  // A machine without a sound card is told so in one line of ours, not in ALSA's many.
  AlsaErrors::silence();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  Mix_Init(MIX_INIT_OGG);  // WAV needs no decoder; without Ogg support those loads fail
  return true;
}

bool SdlAudioBackend::openDevice() {
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return false;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  state_->frequency = frequency;
  state_->channels = channels;
  state_->frameBytes = channels * int(SDL_AUDIO_BITSIZE(format) / 8);
  if (state_->frequency <= 0 || state_->frameBytes <= 0) {
    Mix_CloseAudio();
    return false;
  }
  state_->slots.assign(size_t(Mix_AllocateChannels(kFirstChannelCount)), Slot{});
  state_->searchFrom = 0;
  state_->open = true;
  return true;
}

void SdlAudioBackend::abandon() {
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::close() {
  if (!state_->open) return;
  state_->endStream();
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // The mixer has let go of every chunk; the views can go now.
  state_->slots.clear();
  state_->open = false;
}

void SdlAudioBackend::stopForExit() {
  if (!state_->open) return;
  // Both halts wait for the mixer's thread to be out of its mixing, so
  // nothing it reads afterwards belongs to us.
  state_->endStream();
  Mix_HaltChannel(-1);
  state_->slots.clear();
  state_->open = false;
}

bool SdlAudioBackend::hasDevice() const { return state_->open; }

std::shared_ptr<Sound> SdlAudioBackend::load(std::string name, std::span<const unsigned char> bytes) {
  if (!state_->open || bytes.empty() || bytes.size() > size_t(INT32_MAX)) return nullptr;
  // Only the headers are read now; the samples come when the sound plays.
  const auto length = AudioProbe::lengthMs(bytes);
  if (!length) return nullptr;
  auto samples = std::make_shared<SdlSamples>();
  samples->streamed = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0 && *length > kStreamFromMs;
  if (Resources::embeds(bytes)) {
    samples->file = bytes;
  } else {
    samples->copy.assign(bytes.begin(), bytes.end());
    samples->file = samples->copy;
  }

  auto sound = std::make_shared<Sound>();
  sound->name = std::move(name);
  sound->lengthMs = *length;
  sound->samples = std::move(samples);
  return sound;
}

AudioBackend::Playback SdlAudioBackend::startStream(const Sound& sound, double offsetMs, double volume) {
  State& s = *state_;
  const auto& samples = static_cast<const SdlSamples&>(*sound.samples);
  const double offset = offsetMs > 0 ? offsetMs : 0;
  if (!(offset < sound.lengthMs)) return {};
  s.endStream();
  SDL_RWops* rw = SDL_RWFromConstMem(samples.file.data(), int(samples.file.size()));
  s.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
  if (!s.music) return {};
  Mix_VolumeMusic(mixerVolume(volume));
  if (Mix_PlayMusic(s.music, 0) < 0) {
    s.endStream();
    return {};
  }
  if (offset > 0) Mix_SetMusicPosition(offset / 1000.0);
  s.musicFile = sound.samples;
  s.musicSerial = s.nextSerial++;
  return {kStreamSlot, s.musicSerial};
}

AudioBackend::Playback SdlAudioBackend::start(const Sound& sound, double offsetMs, double volume) {
  State& s = *state_;
  if (!s.open) return {};
  const auto* samples = dynamic_cast<const SdlSamples*>(sound.samples.get());
  if (!samples) return {};
  if (samples->streamed) return startStream(sound, offsetMs, volume);
  if (!samples->decode(size_t(s.frameBytes))) return {};

  const size_t frames = samples->data.size() / size_t(s.frameBytes);
  const double offsetFrames = std::floor((offsetMs > 0 ? offsetMs : 0) * s.frequency / 1000.0);
  if (!(offsetFrames < double(frames))) return {};
  const size_t offsetBytes = size_t(offsetFrames) * size_t(s.frameBytes);

  const int channel = s.freeChannel();
  if (channel < 0) return {};

  auto view = std::make_shared<ChunkView>();
  view->keep = sound.samples;
  view->chunk.allocated = 0;
  view->chunk.abuf = const_cast<Uint8*>(samples->data.data() + offsetBytes);
  view->chunk.alen = Uint32(samples->data.size() - offsetBytes);
  view->chunk.volume = MIX_MAX_VOLUME;

  // The volume is set before the start so no loud first buffer slips out.
  Mix_Volume(channel, mixerVolume(volume));
  if (Mix_PlayChannel(channel, &view->chunk, 0) < 0) return {};

  Slot& slot = s.slots[size_t(channel)];
  slot.serial = s.nextSerial++;
  slot.view = std::move(view);  // the channel's previous chunk is no longer read
  return {channel, slot.serial};
}

bool SdlAudioBackend::isPlaying(Playback playback) {
  if (state_->currentStream(playback)) return Mix_PlayingMusic() != 0;
  return state_->current(playback) && Mix_Playing(playback.slot) != 0;
}

void SdlAudioBackend::setVolume(Playback playback, double volume) {
  if (state_->currentStream(playback)) Mix_VolumeMusic(mixerVolume(volume));
  if (state_->current(playback)) Mix_Volume(playback.slot, mixerVolume(volume));
}

void SdlAudioBackend::stop(Playback playback) {
  if (state_->currentStream(playback)) state_->endStream();
  if (!state_->current(playback)) return;
  Mix_HaltChannel(playback.slot);
  Slot& slot = state_->slots[size_t(playback.slot)];
  slot.serial = 0;
  slot.view.reset();
}

int SdlAudioBackend::activePlaybacks() {
  if (!state_->open) return 0;
  return Mix_Playing(-1) + (state_->music && Mix_PlayingMusic() ? 1 : 0);
}

}  // namespace platform
