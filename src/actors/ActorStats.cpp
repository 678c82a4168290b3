#include "actors/ActorStats.h"

#include <cmath>

#include "actors/Actor.h"
#include "actors/Party.h"
#include "world/SpriteEntityManager.h"
#include "world/World.h"

ActorStats::ActorStats(Actor* owner, const nlohmann::json* record) : actor(owner), map(defaults()) {
  if (record) loadData(*record);
}

nlohmann::json ActorStats::defaults() {
  nlohmann::json d = {{"range", 1}, {"bullet", ""}};
  for (const char* stat : {"attackDamage", "attackSpeed", "critChance", "critDamage", "lifeSteal", "knockback",
                           "health", "moveSpeed", "healthGrowth", "attackDamageGrowth", "attackSpeedGrowth",
                           "critChanceGrowth", "critDamageGrowth", "lifeStealGrowth"}) {
    d[stat] = 0;
  }
  return d;
}

int ActorStats::enemyResetLevel() const {
  if (!actor || !actor->isEnemy() || !actor->manager) return 0;
  const World& world = actor->world();
  return world.party().reset;
}

void ActorStats::loadData(const nlohmann::json& record) {
  map = record.is_object() ? record : nlohmann::json::object();
  const int r = enemyResetLevel();
  if (r <= 0) return;
  const double factor = 5 + (r + 0.7) * (r + 0.7);
  for (const char* stat : {"health", "attackDamage"}) {
    if (map.contains(stat) && map[stat].is_number()) map[stat] = map[stat].get<double>() * factor;
  }
}

void ActorStats::add(const std::string& stat, const nlohmann::json& value) {
  if (value.is_string()) {
    map[stat] = value;
    return;
  }
  if (!value.is_number()) return;
  double v = value.get<double>();
  const int r = enemyResetLevel();
  if (r > 0) v *= (stat == "health" || stat == "attackDamage") ? (r + 1.0) * (r + 1.0) : 1 + 0.1 * (r + 1);
  double sum = get(stat) + v;
  if (stat == "moveSpeed" && sum > 15) sum = 15;
  if ((stat == "moveSpeed" || stat == "attackSpeed") && sum < 0.25) sum = 0.25;
  if (stat == "range" && sum > 8) sum = 8;
  map[stat] = sum;
}

void ActorStats::setTo(const std::string& stat, int value) { map[stat] = value; }

double ActorStats::get(const std::string& stat) const {
  auto it = map.find(stat);
  return it != map.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::string ActorStats::text(const std::string& stat) const {
  auto it = map.find(stat);
  return it != map.end() && it->is_string() ? it->get<std::string>() : std::string();
}
