/*
 * Tests how AudioProbe reads the length of a recording from its headers and how AudioSystem plays,
 * stops and ends sounds. The helpers build WAV and Ogg files in memory, so each case controls the
 * header fields that decide the length. Playback is tested first on the silent back end, where a
 * clock moved by the test decides when a sound is over, then on SDL's dummy driver, which runs in
 * real time. Further cases cover channels and sounds that are still held after the system has shut
 * down or been destroyed.
 */
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/Resources.h"
#include "platform/audio/AudioProbe.h"
#include "platform/audio/AudioSystem.h"

using platform::AudioProbe;
using platform::AudioSystem;
using Bytes = std::vector<unsigned char>;

namespace {

// Writes the low byte first, as WAV and Ogg store numbers, whatever the byte order of the machine:
// 0x1234 becomes 34 12. Bits above the lowest 16 are dropped, and the wider versions build on
// this.
void put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void put64(Bytes& b, uint64_t v) {
  put32(b, uint32_t(v));
  put32(b, uint32_t(v >> 32));
}
// Copies exactly four characters, without a terminator, so the tag must be at least that long.
void putTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

// The defaults give 800 frames at 8000 a second, which is 100 ms; the tests that call wav({})
// count on that length.
struct WavShape {
  uint32_t rate = 8000;
  uint16_t channels = 1;
  uint16_t bits = 16;
  uint32_t frames = 800;
  size_t oddChunkBeforeData = 0;   // size of a "LIST" chunk put before the data
  int64_t declaredDataBytes = -1;  // what the data chunk claims, when not the truth
};

// A PCM WAV file holding a quiet square wave.
Bytes wav(const WavShape& s) {
  // Bytes for one frame over all channels: 16-bit stereo gives 2 * 2 = 4.
  const uint32_t blockAlign = s.channels * (s.bits / 8u);
  const uint32_t dataBytes = s.frames * blockAlign;
  Bytes b;
  putTag(b, "RIFF");
  put32(b, 0);  // patched below
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);
  put16(b, s.channels);
  put32(b, s.rate);
  put32(b, s.rate * blockAlign);
  put16(b, blockAlign);
  put16(b, s.bits);
  if (s.oddChunkBeforeData) {
    putTag(b, "LIST");
    put32(b, uint32_t(s.oddChunkBeforeData));
    // RIFF chunks start at even offsets, so an odd chunk is followed by a pad byte that its size
    // does not count. With 7 the header says 7 and 8 bytes follow; a reader that ignores the
    // padding misses the data chunk by one byte.
    b.insert(b.end(), s.oddChunkBeforeData + (s.oddChunkBeforeData & 1), 'x');
  }
  putTag(b, "data");
  // The field is a signed 64-bit number so that 0xFFFFFFFF can be claimed and -1 still means the
  // true size.
  put32(b, s.declaredDataBytes >= 0 ? uint32_t(s.declaredDataBytes) : dataBytes);
  for (uint32_t i = 0; i < dataBytes; ++i) b.push_back((i / 64) % 2 ? 0x10 : 0x00);
  // The RIFF size leaves out its own tag and size field, 8 bytes together, and is known only once
  // everything has been added.
  const uint32_t riffSize = uint32_t(b.size() - 8);
  for (int k = 0; k < 4; ++k) b[4 + k] = uint8_t(riffSize >> (8 * k));
  return b;
}

// One Ogg page; the checksum is left zero (the length reader does not need it).
void oggPage(Bytes& out, uint32_t serial, uint64_t granule, uint8_t flags, const Bytes& body) {
  static uint32_t sequence = 0;
  putTag(out, "OggS");
  out.push_back(0);
  out.push_back(flags);
  put64(out, granule);
  put32(out, serial);
  put32(out, sequence++);
  put32(out, 0);
  // A packet's length is stored as values of 255 closed by a smaller one: 600 becomes 255, 255,
  // 90. A length of exactly 255 becomes 255, 0, and an empty body a single 0. The number of values
  // is written as one byte, so the body may be at most 65024 bytes.
  Bytes lacing;
  size_t left = body.size();
  do {
    const size_t n = left < 255 ? left : 255;
    lacing.push_back(uint8_t(n));
    left -= n;
    if (n < 255) break;
  } while (true);
  out.push_back(uint8_t(lacing.size()));
  out.insert(out.end(), lacing.begin(), lacing.end());
  out.insert(out.end(), body.begin(), body.end());
}

Bytes vorbisIdHeader(uint32_t rate) {
  Bytes b = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  put32(b, 0);     // version
  b.push_back(2);  // channels
  put32(b, rate);
  put32(b, 0);
  put32(b, 128000);
  put32(b, 0);
  b.push_back(0xB8);
  b.push_back(1);
  return b;
}

// All bits set is Ogg's mark for a page on which no packet ends; such a page carries no position
// and must not be taken for the end of the stream.
constexpr uint64_t kNoGranule = ~uint64_t(0);

// The pages of a Vorbis stream whose audio pages end at the given granules.
Bytes ogg(uint32_t rate, std::vector<uint64_t> granules, uint32_t serial = 7) {
  Bytes b;
  // Flag 0x02 marks the first page of a stream, and 0x04 below marks the last. A granule is the
  // number of samples up to the end of its page, so the last usable one divided by the rate is the
  // length.
  oggPage(b, serial, 0, 0x02, vorbisIdHeader(rate));
  oggPage(b, serial, 0, 0x00, Bytes(300, 3));  // comment and setup headers
  for (size_t i = 0; i < granules.size(); ++i) {
    oggPage(b, serial, granules[i], i + 1 == granules.size() ? 0x04 : 0x00, Bytes(600, 0x55));
  }
  return b;
}

}  // namespace

TEST(AudioProbe, ReadsLengthsFromHeaders) {
  // A second logical stream with a larger granule must not count.
  Bytes twoStreams;
  // Stream 7 ends at 66150 / 44100 = 1.5 s. Stream 99 claims 10 s in between, so a reader that
  // takes the largest granule of any stream gets the wrong answer.
  oggPage(twoStreams, 7, 0, 0x02, vorbisIdHeader(44100));
  oggPage(twoStreams, 99, 0, 0x02, Bytes{'x', 'y'});
  oggPage(twoStreams, 7, 0, 0x00, Bytes(300, 3));
  oggPage(twoStreams, 99, 10 * 44100, 0x04, Bytes(10, 1));
  oggPage(twoStreams, 7, 66150, 0x04, Bytes(600, 0x55));
  Bytes cutLastPage = ogg(48000, {24000, 96000});
  // Takes 100 bytes off the last page's 600-byte body. The page before it then decides the length:
  // 24000 / 48000 = 500 ms rather than 2000.
  cutLastPage.resize(cutLastPage.size() - 100);

  struct Case {
    const char* what;
    Bytes bytes;
    double ms;
  };
  const Case cases[] = {
      {"8 kHz mono 16-bit", wav({.rate = 8000, .frames = 4000}), 500},
      {"44.1 kHz stereo 16-bit", wav({.rate = 44100, .channels = 2, .frames = 44100}), 1000},
      {"22.05 kHz mono 8-bit", wav({.rate = 22050, .bits = 8, .frames = 2205}), 100},
      {"odd-sized chunk before the data", wav({.frames = 800, .oddChunkBeforeData = 7}), 100},
      {"data size left unset by a streaming writer", wav({.frames = 800, .declaredDataBytes = 0xFFFFFFFF}), 100},
      {"ogg vorbis", ogg(44100, {22050, 44100, 66150}), 1500},
      {"ogg page without a finished packet", ogg(32000, {16000, kNoGranule}), 500},
      {"ogg with another stream interleaved", twoStreams, 1500},
      {"ogg with a cut-off last page", cutLastPage, 500},
  };
  for (const Case& c : cases) {
    const auto length = AudioProbe::lengthMs(c.bytes);
    // Stops here when there is no length, because the next line reads the optional's value.
    ASSERT_TRUE(length.has_value()) << c.what;
    EXPECT_NEAR(*length, c.ms, 1e-9) << c.what;
  }
}

TEST(AudioProbe, RejectsWhatItCannotRead) {
  Bytes noFormat = wav({});
  // Byte 12 follows the "RIFF" tag, the size and "WAVE", 4 bytes each, so it is the first letter
  // of the format chunk's tag.
  noFormat[12] = 'j';  // "fmt " becomes "jmt "
  Bytes notVorbis;
  oggPage(notVorbis, 1, 0, 0x02, Bytes{'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0, 0, 0x80, 0xBB, 0, 0});
  oggPage(notVorbis, 1, 48000, 0x04, Bytes(20, 0));
  // A sample rate of 0 would make the length a division by zero, so it has to count as unreadable.
  Bytes zeroRate = ogg(0, {1000});

  const Bytes cases[] = {{}, {'R', 'I', 'F', 'F'}, Bytes(64, 0), noFormat, notVorbis, zeroRate};
  for (const Bytes& c : cases) EXPECT_FALSE(AudioProbe::lengthMs(c).has_value()) << c.size();
}

namespace {

// An audio system on the silent back end with a clock the test moves.
class SilentAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock reads `now` through the fixture, so a test moves time by changing that field.
    audio.setClock([this] { return now; });
    audio.init(false);
    sound = audio.load("beep", wav({.rate = 8000, .frames = 4000}));  // 500 ms
    ASSERT_TRUE(sound);
  }

  // Starts away from 0, so a sound's age must be measured from its own start. Declared before
  // `audio`, it also outlives the system whose clock reads it.
  double now = 1000;
  AudioSystem audio;
  std::shared_ptr<platform::Sound> sound;
};

}  // namespace

TEST_F(SilentAudio, PlaybackEndsWhenTheRestOfTheRecordingHasPassed) {
  EXPECT_FALSE(audio.hasDevice());
  EXPECT_EQ(sound->name, "beep");
  EXPECT_DOUBLE_EQ(sound->lengthMs, 500);

  struct Case {
    double offsetMs;
    double playsForMs;  // 0: never starts
  };
  // A sound plays for its length minus the offset. A negative offset counts as 0, and one at or
  // past the end gives a channel that never plays.
  const Case cases[] = {{0, 500}, {25, 475}, {300, 200}, {-50, 500}, {499, 1}, {500, 0}, {900, 0}};
  for (const Case& c : cases) {
    const double startedAt = now;
    auto channel = audio.play(sound, c.offsetMs);
    ASSERT_TRUE(channel);
    if (c.playsForMs > 0) {
      EXPECT_TRUE(channel->playing()) << c.offsetMs;
      // Half a millisecond before the end it must still play; at the exact end it must be over.
      now = startedAt + c.playsForMs - 0.5;
      EXPECT_TRUE(channel->playing()) << c.offsetMs;
    }
    now = startedAt + c.playsForMs;
    EXPECT_FALSE(channel->playing()) << c.offsetMs;
    now += 1000;
  }
}

TEST_F(SilentAudio, VolumeAndStop) {
  auto channel = audio.play(sound, 0, 0.25);
  EXPECT_DOUBLE_EQ(channel->volume(), 0.25);

  struct Case {
    double set, reads;
  };
  // Volumes are held to the range 0 to 1, and NaN reads back as 0. The last case shows that a
  // normal value still works after it.
  const Case cases[] = {{0.6, 0.6}, {2, 1}, {-1, 0}, {std::nan(""), 0}, {1, 1}};
  for (const Case& c : cases) {
    channel->setVolume(c.set);
    EXPECT_DOUBLE_EQ(channel->volume(), c.reads) << c.set;
  }
  EXPECT_DOUBLE_EQ(audio.play(sound, 0, 7)->volume(), 1);

  auto other = audio.play(sound);
  channel->stop();
  EXPECT_FALSE(channel->playing());
  EXPECT_TRUE(other->playing());
  channel->stop();  // a second stop is harmless
  // A stopped channel still remembers a new volume, but setting one does not start it again.
  channel->setVolume(0.5);
  EXPECT_DOUBLE_EQ(channel->volume(), 0.5);
  EXPECT_FALSE(channel->playing());
}

TEST_F(SilentAudio, ManyPlaybacksAtOnce) {
  std::vector<std::shared_ptr<platform::SoundChannel>> channels;
  for (int i = 0; i < 300; ++i) channels.push_back(audio.play(sound, i));  // each ends 1 ms earlier
  EXPECT_EQ(audio.activePlaybacks(), 300);
  for (const auto& channel : channels) EXPECT_TRUE(channel->playing());

  // Playback i has 500 - i ms in all, so after 400 ms it has 100 - i left: number 99 has 1 ms to
  // go and number 100 has just ended.
  now += 400;  // only the 100 started nearest the beginning are left
  EXPECT_EQ(audio.activePlaybacks(), 100);
  EXPECT_TRUE(channels[99]->playing());
  EXPECT_FALSE(channels[100]->playing());
  now += 100;
  EXPECT_EQ(audio.activePlaybacks(), 0);
}

TEST_F(SilentAudio, UnreadableInputGivesChannelsThatNeverPlay) {
  EXPECT_EQ(audio.load("junk", Bytes(100, 0x42)), nullptr);
  // Playing a null sound still returns a channel, so callers can set the volume or stop it without
  // first checking whether loading worked.
  auto channel = audio.play(nullptr, 0, 0.4);
  ASSERT_TRUE(channel);
  EXPECT_FALSE(channel->playing());
  EXPECT_DOUBLE_EQ(channel->volume(), 0.4);
  channel->setVolume(1);
  channel->stop();
}

TEST(AudioSystem, ChannelsAndSoundsOutliveTheSystem) {
  std::shared_ptr<platform::SoundChannel> early, late;
  std::shared_ptr<platform::Sound> sound;
  {
    AudioSystem audio;
    // The clock stands still, so no sound ends by running out; only the second init and the end of
    // the block can stop one.
    audio.setClock([] { return 0.0; });
    sound = audio.load("beep", wav({}));
    early = audio.play(sound);
    EXPECT_TRUE(early->playing());
    audio.init(false);  // starting again ends what was playing
    EXPECT_FALSE(early->playing());
    late = audio.play(sound, 0, 0.3);
    EXPECT_TRUE(late->playing());
  }
  EXPECT_FALSE(late->playing());
  late->setVolume(0.8);
  late->stop();
  EXPECT_DOUBLE_EQ(late->volume(), 0.8);
  EXPECT_DOUBLE_EQ(sound->lengthMs, 100);
}

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The old value is copied before setenv, which may invalidate the pointer from getenv. The name
  // is kept as a pointer, so it must outlive the object; the tests pass literals.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // A variable that was not set before is removed again, which is different from setting it to
    // an empty string.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(AudioSystemDevice, DummyDevicePlaysManyAndShutsDownCleanly) {
  // Declared before the audio system, so the variable is put back only after the system has been
  // destroyed.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioSystem audio;
  ASSERT_TRUE(audio.init(true));
  ASSERT_TRUE(audio.hasDevice()) << "the dummy driver should always open";

  auto longSound = audio.load("long", wav({.rate = 22050, .channels = 2, .frames = 22050 * 3}));
  auto shortSound = audio.load("short", wav({.rate = 8000, .frames = 400}));  // 50 ms
  ASSERT_TRUE(longSound);
  ASSERT_TRUE(shortSound);
  EXPECT_NEAR(longSound->lengthMs, 3000, 2);  // resampled to the device rate
  EXPECT_EQ(audio.load("junk", Bytes(100, 0x42)), nullptr);

  // More playbacks than the mixer starts with.
  std::vector<std::shared_ptr<platform::SoundChannel>> channels;
  // The offsets reach at most 390 ms of a 3000 ms sound, so every playback has more than 2.6 s
  // left and the real-time device does not end one during the checks.
  for (int i = 0; i < 40; ++i) channels.push_back(audio.play(longSound, i * 10, 0.5));
  for (const auto& channel : channels) EXPECT_TRUE(channel->playing());
  EXPECT_EQ(audio.activePlaybacks(), 40);
  EXPECT_FALSE(audio.play(longSound, 3000)->playing());

  channels[3]->setVolume(0.1);
  EXPECT_DOUBLE_EQ(channels[3]->volume(), 0.1);
  channels[3]->stop();
  EXPECT_FALSE(channels[3]->playing());
  EXPECT_TRUE(channels[4]->playing());

  // A stopped playback's mixer channel is reused without reviving the old channel.
  auto reuse = audio.play(longSound);
  EXPECT_TRUE(reuse->playing());
  EXPECT_FALSE(channels[3]->playing());

  // The short sound runs out by itself (the dummy device consumes in real time).
  auto blip = audio.play(shortSound);
  // The sound lasts 50 ms; the limit of 5 s only makes a playback that never ends fail the test
  // instead of hanging it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (blip->playing() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(blip->playing());

  longSound.reset();  // playbacks keep their samples
  EXPECT_TRUE(channels[0]->playing());

  audio.shutdown();
  EXPECT_FALSE(audio.hasDevice());
  for (const auto& channel : channels) EXPECT_FALSE(channel->playing());
  // The channels outlive the device, so calls on them after the shutdown have to do no harm.
  channels[0]->setVolume(1);
  channels[0]->stop();
}

TEST(AudioSystemDevice, MusicStreamsOneTrackAtATime) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioSystem audio;
  ASSERT_TRUE(audio.init(true));
  ASSERT_TRUE(audio.hasDevice());
  auto title = audio.load("title", platform::Resources::get("music/title.ogg"));
  auto game = audio.load("game", platform::Resources::get("music/game.ogg"));
  auto door = audio.load("door", platform::Resources::get("sfx/door.ogg"));
  ASSERT_TRUE(title && game && door);
  EXPECT_NEAR(title->lengthMs, 60000, 100);

  auto first = audio.play(title, 25, 0.5);
  EXPECT_TRUE(first->playing());
  first->setVolume(0.2);
  EXPECT_DOUBLE_EQ(first->volume(), 0.2);
  // Effects mix with the stream; a second track ends the first.
  auto effect = audio.play(door);
  EXPECT_TRUE(effect->playing());
  auto second = audio.play(game, 1000);
  EXPECT_TRUE(second->playing());
  EXPECT_FALSE(first->playing());
  // The door effect and the second track are left; the displaced first track no longer counts.
  EXPECT_EQ(audio.activePlaybacks(), 2);
  first->stop();  // a stale stream playback leaves the current one alone
  EXPECT_TRUE(second->playing());
  // A track asked to start at its own end never plays, and it must not push out the one that is
  // running either.
  EXPECT_FALSE(audio.play(game, game->lengthMs)->playing());
  EXPECT_TRUE(second->playing());

  game.reset();  // the stream keeps its file
  EXPECT_TRUE(second->playing());
  second->stop();
  EXPECT_FALSE(second->playing());
  audio.shutdown();
  EXPECT_FALSE(effect->playing());
}

TEST(AudioSystemDevice, NoDeviceFallsBackToSilence) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  AudioSystem audio;
  double now = 0;
  audio.setClock([&now] { return now; });
  // init still reports success when the driver cannot be opened; only hasDevice() shows the
  // difference. Playback then follows the test's clock, and the default 100 ms sound ends at 100.
  ASSERT_TRUE(audio.init(true));
  EXPECT_FALSE(audio.hasDevice());
  auto channel = audio.play(audio.load("beep", wav({})));
  EXPECT_TRUE(channel->playing());
  now = 100;
  EXPECT_FALSE(channel->playing());
}

TEST(AudioSystemDevice, TheExitShutdownSilencesEverything) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioSystem audio;
  ASSERT_TRUE(audio.init(true));
  // The device opens on its own thread; the first use waits for it.
  auto title = audio.load("title", platform::Resources::get("music/title.ogg"));
  auto door = audio.load("door", platform::Resources::get("sfx/door.ogg"));
  ASSERT_TRUE(audio.hasDevice());
  auto music = audio.play(title);
  auto effect = audio.play(door);
  ASSERT_TRUE(music->playing() && effect->playing());

  audio.shutdownForExit();
  EXPECT_FALSE(audio.hasDevice());
  EXPECT_FALSE(music->playing());
  EXPECT_FALSE(effect->playing());
  EXPECT_EQ(audio.activePlaybacks(), 0);
  // The sounds can go with their samples while the device is still open; the system goes on silently.
  title.reset();
  door.reset();
  music.reset();
  effect.reset();
  double now = 0;
  // From here on the system runs on the silent back end, so the test's clock decides when the new
  // sound ends.
  audio.setClock([&now] { return now; });
  auto beep = audio.play(audio.load("beep", wav({})));
  EXPECT_TRUE(beep->playing());
  now = 100;
  EXPECT_FALSE(beep->playing());
}
