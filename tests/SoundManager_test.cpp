// Music looping and fades, effect variants and the sound switch.
#include "services/SoundManager.h"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/system/RandomStream.h"
#include "platform/system/TimerQueue.h"
#include "shell/Game.h"

namespace {

// Runs a real Game's sound manager on a hand-moved clock, so that loops and fades can be checked
// without waiting. The audio system and the timer queue both read nowMs, and advance() is what
// moves it. Fades do not follow that clock: they go one step per update() call, which each test
// makes itself. The game is declared after the audio and timers it is given pointers to, so it is
// destroyed before them.
struct SoundFixture : ::testing::Test {
  double nowMs = 0;
  platform::AudioSystem audio;
  platform::TimerQueue timers{[this] { return static_cast<uint64_t>(nowMs); }};
  std::shared_ptr<Game> game;
  SoundManager* sound = nullptr;

  void SetUp() override {
    audio.setClock([this] { return nowMs; });
    GameServices s;
    s.audio = &audio;
    s.timers = &timers;
    game = Game::create(s, false, false, 800, 450);
    ASSERT_EQ(game->state, GameState::Init);
    sound = game->soundManager.get();
    // Each test starts from stopped music, whatever creating the game did to it.
    sound->stop();
  }
  void advance(double ms) {
    nowMs += ms;
    // Polled once per jump, after the clock has moved, so timers that fell due within the jump run
    // here.
    timers.poll();
  }
};

TEST_F(SoundFixture, EveryTrackAndEffectIsBuiltIn) {
  for (const char* t : SoundManager::kTracks) {
    ASSERT_TRUE(sound->music[t]) << t;
    EXPECT_GE(sound->music[t]->lengthMs, 30000) << t;
    EXPECT_LE(sound->music[t]->lengthMs, 90000) << t;
  }
  for (const char* e : SoundManager::kEffects) {
    ASSERT_TRUE(sound->effects[e]) << e;
    EXPECT_GT(sound->effects[e]->lengthMs, 0) << e;
  }
}

TEST_F(SoundFixture, TrackLoopsUntilStopped) {
  sound->play("game");
  EXPECT_EQ(sound->state, MusicState::Play);
  EXPECT_EQ(sound->lastTrack, "game");
  auto first = sound->channel;
  ASSERT_TRUE(first);
  EXPECT_DOUBLE_EQ(first->volume(), 1);
  double length = sound->music["game"]->lengthMs;
  advance(length - 1);
  EXPECT_EQ(sound->channel, first);
  // One millisecond short of the length, then one past it: the restart has to fall between the
  // two.
  advance(2);
  EXPECT_NE(sound->channel, first) << "the track starts again when its length has passed";
  EXPECT_DOUBLE_EQ(sound->channel->volume(), 1) << "a loop never fades in";
  auto second = sound->channel;
  sound->stop();
  EXPECT_EQ(sound->state, MusicState::Stop);
  EXPECT_FALSE(second->playing());
  advance(length * 3);
  EXPECT_EQ(sound->channel, second) << "a stopped track does not come back";
}

TEST_F(SoundFixture, FadeInAndFadeOut) {
  sound->play("shop", true);
  EXPECT_DOUBLE_EQ(sound->channel->volume(), 0);
  for (int i = 0; i < 10; ++i) sound->update();
  // Each update closes a tenth of the gap to full volume: after ten, 1 - 0.9^10 is about 0.65.
  EXPECT_NEAR(sound->channel->volume(), 1 - std::pow(0.9, 10), 1e-9);
  for (int i = 0; i < 100; ++i) sound->update();
  sound->stop(true);
  double start = sound->channel->volume();
  EXPECT_TRUE(sound->channel->playing() || audio.hasDevice() == false);
  for (int i = 0; i < 55; ++i) sound->update();
  // Fading out keeps 98% of the volume per update, so about a third is left after 55 and the track
  // is still mid-fade when its loop time passes below.
  EXPECT_NEAR(sound->channel->volume(), start * std::pow(0.98, 55), 1e-6);
  auto fading = sound->channel;
  advance(sound->music["shop"]->lengthMs + 10);
  EXPECT_EQ(sound->channel, fading) << "the fading track is not restarted";
}

TEST_F(SoundFixture, DisabledSoundKeepsTheChosenTrack) {
  sound->play("boss");
  sound->stop();
  game->soundEnabled = false;
  sound->play("title");
  // A track asked for while sound is off is not remembered, so resume() goes back to "boss".
  EXPECT_EQ(sound->lastTrack, "boss");
  EXPECT_EQ(sound->sfx("hit"), "");
  sound->update();
  EXPECT_EQ(sound->state, MusicState::Stop);
  game->soundEnabled = true;
  sound->resume();
  EXPECT_EQ(sound->lastTrack, "boss");
  EXPECT_EQ(sound->state, MusicState::Play);
}

TEST_F(SoundFixture, EffectVariantsAreChosenEvenly) {
  platform::RandomStream::cosmetic().seed(99);
  std::map<std::string, int> seen;
  const int n = 8000;
  for (int i = 0; i < n; ++i) ++seen[sound->sfx("hit", 0.5)];
  ASSERT_EQ(seen.size(), 4u);
  // About 2000 draws for each variant, give or take 240; the fixed seed makes the counts
  // repeatable.
  for (const char* v : {"hit1", "hit2", "hit3", "hit4"}) EXPECT_NEAR(seen[v], n / 4, n * 0.03) << v;
  for (int i = 0; i < 200; ++i) {
    std::string die = sound->sfx("die"), heal = sound->sfx("heal");
    EXPECT_TRUE(die == "die1" || die == "die2") << die;
    EXPECT_TRUE(heal == "heal1" || heal == "heal2") << heal;
  }
  EXPECT_EQ(sound->sfx("door", 0.5), "door");
  EXPECT_EQ(sound->sfx("no-such-effect"), "");
}

}  // namespace
