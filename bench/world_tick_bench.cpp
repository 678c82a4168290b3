// One world tick of a crowded floor in full combat, ticked the way the main
// loop does it every frame: Game::update (which counts the hit freeze down and
// lets the director move the world) and then the particle system. Drawing is
// left out; frame_bench covers it.
//
// Four heroes (warrior, healer, archer, necro, all at level kPartyLevel) fight
// the crowd of a floor of The Void whose rooms are all open, so the eyes shoot
// back at the party's arrows and spells. Three floors:
//   rolled   a generated fourth floor, with the enemies its rooms rolled
//   crowded  the same kind of floor, its rooms filled up with their own spawn
//            roll to kCrowd enemies at random cells
//   open     a hand-made open 30 x 30 floor with kCrowd enemies scattered over it
//
// Each fight is a new game on a new floor (the seed moves on): building it,
// deploying the party, opening the rooms and the first kWarmUpTicks while the
// fight is joined are not timed. Then every tick is timed on its own, for at
// most kFightTicks; the fight ends early once half the party has fallen, the
// crowd is down to a quarter or the raid is over.
//
// Time is the average tick (the CPU column also holds the untimed building and
// watching; read Time). Counters:
//   budget_share    average tick / 16.7 ms
//   peak_us         slowest tick; peak_share the same / 16.7 ms
//   frozen_share    share of ticks the hit freeze held the world still
//   moving_us       average of the other ticks, those the world moved in
//   fights, enemies (at the start of the fights, all told)
// and what happened during the timed ticks, all fights together:
//   swings          attacks wound up
//   hits            an actor losing life in a tick
//   kills, heroes_fallen
//   shots           projectiles launched; peak_bullets most in flight at once
//   peak_particles  most live particles at once, over every emitter
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "BenchParty.h"
#include "FrameBudget.h"
#include "actors/Actor.h"
#include "actors/Bullet.h"
#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "platform/audio/AudioSystem.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/system/RandomStream.h"
#include "platform/system/TimerQueue.h"
#include "shell/Game.h"
#include "core/MyUtils.h"
#include "world/LevelManager.h"
#include "world/Room.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntityManager.h"
#include "world/World.h"
#include "world/WorldConstants.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kFloor = 4;  // the deepest floor before the boss
constexpr int kPartyLevel = 8;
constexpr size_t kCrowd = 60;
constexpr int kWarmUpTicks = 120;
constexpr int kFightTicks = 900;
constexpr int kTicksPerRun = 3600;

enum class Floor { Rolled, Crowded, Open };

// A game without a window, its party of four levelled up, standing on a floor
// of the dungeon with every room open.
struct Battle {
  platform::AudioSystem audio;
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  platform::ParticleSystem particles;
  std::shared_ptr<Game> game;
  Director* director = nullptr;

  Battle(Floor floor, uint64_t seed) {
    MyUtils::seed(seed);
    platform::RandomStream::cosmetic().seed(seed);
    GameServices s;
    s.audio = &audio;
    s.timers = &timers;
    s.particles = &particles;
    game = Game::create(s, false, false, 800, 450);
    if (game->state == GameState::Failed) return;
    director = game->director.get();
    recruitFullParty(*director->player, kPartyLevel);
    director->enterDungeon(world::kTheVoid);
    LevelManager& level = *director->levelManager;
    if (floor == Floor::Open) {
      buildOpenFloor();
    } else {
      level.currentLevel = kFloor - 1;
      director->nextLevel();
      if (floor == Floor::Crowded) fillRooms();
    }
    for (auto& room : level.roomList) room->open();
  }

  bool ok() const { return director != nullptr; }

  // One frame of the main loop, without the drawing.
  void tick() {
    game->update(kFrame);
    particles.advanceTime(kFrame);
  }

 private:
  // Every room but the party's, in turn, takes one more enemy of the dungeon's
  // family from the spawn roll, on a random cell of its floor.
  void fillRooms() {
    LevelManager& level = *director->levelManager;
    SpriteEntityManager& sprites = *director->spriteEntityManager;
    const nlohmann::json& records = (*game->json)["Enemies"];
    if (level.roomList.size() < 2) return;
    for (size_t i = 0; sprites.enemies.size() < kCrowd && i < 10 * kCrowd; ++i) {
      Room& room = *level.roomList[1 + i % (level.roomList.size() - 1)];
      const std::string key =
          sprites.pickEnemy(level.currentEnemyFamily, SpriteEntityManager::rollRarity(level.currentLevel));
      if (key.empty()) continue;
      const int x = static_cast<int>(MyUtils::rndInt(room.posX + 1, room.posX + room.width - 2));
      const int y = static_cast<int>(MyUtils::rndInt(room.posY + 1, room.posY + room.height - 2));
      room.addEnemy(&records[key], x, y);
    }
  }

  // A ring of walls around open floor, the crowd anywhere on it and the party
  // in the middle.
  void buildOpenFloor() {
    LevelManager& level = *director->levelManager;
    level.clear();
    level.currentLevel = kFloor;
    TileEntityManager& grid = *director->tileEntityManager;
    const int last = world::kLastCell;
    for (int x = 0; x < world::kMapWidth; ++x) {
      for (int y = 0; y < world::kMapHeight; ++y) {
        grid.addTile(x == 0 || y == 0 || x == last || y == last ? "wall" : "floor", x, y);
      }
    }
    level.setShadows();
    SpriteEntityManager& sprites = *director->spriteEntityManager;
    for (size_t i = 0; i < kCrowd; ++i) {
      const int x = static_cast<int>(MyUtils::rndInt(1, last - 1));
      const int y = static_cast<int>(MyUtils::rndInt(1, last - 1));
      auto enemy = sprites.add(SpriteEntity::Kind::Enemy, x, y, level.currentEnemyFamily);
      if (enemy) enemy->image->visible = true;
    }
    Player& player = *director->player;
    player.deployHeroesAt(14, 14, true);
    for (size_t i = 0; i < player.heroes.size(); ++i) {
      player.heroes[i]->addTo(14 + static_cast<int>(i % 2), 14 + static_cast<int>(i / 2));
    }
  }
};

// What the fight did, read between the timed ticks.
struct FightWatch {
  struct Watched {
    EntityHandle<Actor> actor;
    int life;
    bool attacking;
    bool dead;
  };
  std::vector<Watched> watched;
  int64_t swings = 0, hits = 0, kills = 0, heroesFallen = 0, shots = 0;
  size_t peakBullets = 0;
  int peakParticles = 0;

  void start(const Director& director) {
    watched.clear();
    for (const auto& hero : director.player->heroes) watched.push_back({hero, hero->life, hero->attacking, hero->dead});
    for (Enemy* enemy : director.spriteEntityManager->enemies) {
      watched.push_back({enemy, enemy->life, enemy->attacking, enemy->dead});
    }
  }

  // After a tick; `moved` tells whether the world ran in it or stood frozen.
  void look(const Director& director, bool moved) {
    for (Watched& w : watched) {
      auto a = w.actor.get();
      if (!a) continue;
      swings += a->attacking && !w.attacking;
      hits += a->life < w.life;
      if (a->dead && !w.dead) ++(a->isHero() ? heroesFallen : kills);
      w = {w.actor, a->life, a->attacking, a->dead};
    }
    // A projectile starts with twelve ticks to fly and loses one each tick the
    // world runs, so the ones still at twelve were launched in this tick.
    if (moved) {
      for (const auto& b : director.bulletList) shots += b->life == 12;
    }
    peakBullets = std::max(peakBullets, director.bulletList.size());
    int particles = 0;
    for (const auto& child : director.world.layers().particle->children()) {
      auto* emitter = dynamic_cast<const platform::ParticleEmitter*>(child.get());
      if (emitter) particles += emitter->numParticles();
    }
    peakParticles = std::max(peakParticles, particles);
  }

  int living(bool heroes) const {
    int n = 0;
    for (const Watched& w : watched) {
      auto a = w.actor.get();
      if (a && a->isHero() == heroes && a->alive()) ++n;
    }
    return n;
  }

  // Half the party fallen, a quarter of the crowd left, or the raid over.
  bool over(const Director& director, size_t crowd) const {
    if (director.state != DirectorState::Dungeon || director.player->goingNext) return true;
    return living(true) * 2 <= static_cast<int>(director.player->heroes.size()) ||
           static_cast<size_t>(living(false)) * 4 < crowd;
  }
};

void BM_WorldTickInFullCombat(benchmark::State& state, Floor floor) {
  std::unique_ptr<Battle> battle;
  FightWatch watch;
  uint64_t seed = 11;
  int fights = 0, fightTicks = 0, frozen = 0;
  size_t crowd = 0, enemies = 0;
  double total = 0, moving = 0, peak = 0;
  for (auto _ : state) {
    if (!battle || fightTicks >= kFightTicks || watch.over(*battle->director, crowd)) {
      battle.reset();
      battle = std::make_unique<Battle>(floor, seed++);
      if (!battle->ok()) {
        state.SkipWithError("the game could not be built (assets)");
        return;
      }
      for (int i = 0; i < kWarmUpTicks; ++i) battle->tick();
      watch.start(*battle->director);
      crowd = battle->director->spriteEntityManager->enemies.size();
      enemies += crowd;
      ++fights;
      fightTicks = 0;
    }
    const int worldTick = battle->director->tick;
    const auto t0 = std::chrono::steady_clock::now();
    battle->tick();
    const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(dt);
    total += dt;
    peak = std::max(peak, dt);
    ++fightTicks;
    const bool moved = battle->director->tick != worldTick;
    frozen += !moved;
    if (moved) moving += dt;
    watch.look(*battle->director, moved);
  }
  const double ticks = static_cast<double>(state.iterations());
  state.counters["budget_share"] = total / ticks / kFrameBudget;
  state.counters["peak_us"] = peak * 1e6;
  state.counters["peak_share"] = peak / kFrameBudget;
  state.counters["frozen_share"] = frozen / ticks;
  state.counters["moving_us"] = frozen < ticks ? moving / (ticks - frozen) * 1e6 : 0;
  state.counters["fights"] = fights;
  state.counters["enemies"] = static_cast<double>(enemies);
  state.counters["swings"] = static_cast<double>(watch.swings);
  state.counters["hits"] = static_cast<double>(watch.hits);
  state.counters["kills"] = static_cast<double>(watch.kills);
  state.counters["heroes_fallen"] = static_cast<double>(watch.heroesFallen);
  state.counters["shots"] = static_cast<double>(watch.shots);
  state.counters["peak_bullets"] = static_cast<double>(watch.peakBullets);
  state.counters["peak_particles"] = watch.peakParticles;
}
BENCHMARK_CAPTURE(BM_WorldTickInFullCombat, rolled, Floor::Rolled)
    ->UseManualTime()
    ->Iterations(kTicksPerRun)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WorldTickInFullCombat, crowded, Floor::Crowded)
    ->UseManualTime()
    ->Iterations(kTicksPerRun)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WorldTickInFullCombat, open, Floor::Open)
    ->UseManualTime()
    ->Iterations(kTicksPerRun)
    ->Unit(benchmark::kMicrosecond);

// Every actor of the open floor looking for its nearest opponent once: heroes
// for enemies, enemies for heroes, each search loading its own path map first.
void BM_EveryActorSearchesOnce(benchmark::State& state) {
  Battle battle(Floor::Open, 7);
  if (!battle.ok()) {
    state.SkipWithError("the game could not be built (assets)");
    return;
  }
  const auto& sprites = *battle.director->spriteEntityManager;
  std::vector<Actor*> actors;
  for (const auto& e : sprites.sprites) {
    if (auto a = dynamic_cast<Actor*>(e)) actors.push_back(a);
  }
  size_t found = 0;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (auto& a : actors) {
      found += a->findClosest(a->isHero() ? SpriteEntity::Kind::Enemy : SpriteEntity::Kind::Hero) != nullptr;
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  benchmark::DoNotOptimize(found);
  state.counters["searches"] = static_cast<double>(actors.size());
  state.counters["budget_share"] = total / static_cast<double>(state.iterations()) / kFrameBudget;
}
BENCHMARK(BM_EveryActorSearchesOnce)->Unit(benchmark::kMicrosecond);

}  // namespace
