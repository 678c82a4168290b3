// Target choices: every actor of a crowded floor picks its target in the same
// tick, as the AI does when a fight starts (each hero the closest enemy by
// path, each enemy the closest hero). The floor is a generated fourth floor of
// The Void with every room open and its rooms filled to kCrowd enemies, built
// untimed from the iteration's fixed seed; one iteration is the whole tick of
// choices. Counters: median_us, p90_us, max_us (the slowest tick),
// frame_share, and actors (how many chose).
#include <cstdint>
#include <memory>

#include <benchmark/benchmark.h>

#include "Samples.h"
#include "actors/Actor.h"
#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "platform/audio/AudioSystem.h"
#include "platform/system/RandomStream.h"
#include "platform/system/TimerQueue.h"
#include "shell/Game.h"
#include "core/MyUtils.h"
#include "world/LevelManager.h"
#include "world/Room.h"
#include "world/SpriteEntityManager.h"
#include "world/WorldConstants.h"

namespace {

constexpr size_t kCrowd = 60;
constexpr int kTicks = 100;
constexpr uint64_t kSeed = 20241225;

void BM_TargetChoiceTick(benchmark::State& state) {
  platform::AudioSystem audio;
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  GameServices s;
  s.audio = &audio;
  s.timers = &timers;
  std::shared_ptr<Game> game = Game::create(s, false, false, 800, 450);
  Director& director = *game->director;
  Player& player = *director.player;
  for (const char* key : {"healer", "archer", "wizard"}) player.createHero(key);
  LevelManager& level = *director.levelManager;
  SpriteEntityManager& sprites = *director.spriteEntityManager;
  Samples samples;
  int64_t i = 0;
  double actors = 0;
  for (auto _ : state) {
    MyUtils::seed(kSeed + static_cast<uint64_t>(i));
    platform::RandomStream::cosmetic().seed(kSeed + static_cast<uint64_t>(i));
    ++i;
    director.enterDungeon(world::kTheVoid);
    level.currentLevel = 3;
    director.nextLevel();
    // The crowd on random floor cells of the rooms after the party's.
    for (size_t k = 0; sprites.enemies.size() < kCrowd && level.roomList.size() > 1; ++k) {
      const Room& room = *level.roomList[1 + k % (level.roomList.size() - 1)];
      sprites.add(
          SpriteEntity::Kind::Enemy, static_cast<int>(MyUtils::rndInt(room.posX + 1, room.posX + room.width - 2)),
          static_cast<int>(MyUtils::rndInt(room.posY + 1, room.posY + room.height - 2)), level.currentEnemyFamily);
    }
    for (auto& room : level.roomList) room->open();
    // The end of a frame: what the floor changes removed is freed.
    sprites.sweep();
    int chose = 0;
    samples.start();
    for (auto& hero : player.heroes) {
      benchmark::DoNotOptimize(hero->findClosest(SpriteEntity::Kind::Enemy));
      ++chose;
    }
    for (Enemy* enemy : sprites.enemies) {
      benchmark::DoNotOptimize(enemy->findClosest(SpriteEntity::Kind::Hero));
      ++chose;
    }
    samples.stop(state);
    actors += chose;
  }
  MyUtils::resetRandomSource();
  samples.report(state);
  state.counters["actors"] = benchmark::Counter(actors, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TargetChoiceTick)->Iterations(kTicks)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
