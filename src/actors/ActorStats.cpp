/*
 * Holds an actor's stats and turns them from a JSON record into number fields and back. Reading a
 * record wipes what was there, then sorts its entries into known numbers, the projectile text and
 * a side object for the rest. Numbers are written through one helper that also sets the presence
 * and whole-number flags, and toJson relies on those flags. For an enemy, the party's reset level
 * scales what is loaded and what is added, but not what is set outright.
 */
#include "actors/ActorStats.h"

#include <algorithm>
#include <cmath>

#include "actors/Actor.h"
#include "actors/Party.h"
#include "world/SpriteEntityManager.h"
#include "world/World.h"

using nlohmann::json;

ActorStats::ActorStats(Actor* owner, const json* record) : actor(owner) {
  // The defaults: every stat 0 but range 1, no projectile; no path range and no move speed growth.
  for (const auto& [stat, written] : EnumNames<Stat>::table) {
    // The two skipped stats stay absent, so has() is false for them and toJson() leaves them out,
    // although they read as 0.
    if (stat != Stat::PathRange && stat != Stat::MoveSpeedGrowth) assign(stat, 0, true);
  }
  assign(Stat::Range, 1, true);
  hasBullet_ = true;
  if (record) loadData(*record);
}

int ActorStats::enemyResetLevel() const {
  // Without an owner or a manager there is no world to ask, so the level is 0 and nothing is
  // scaled.
  if (!actor || !actor->isEnemy() || !actor->manager) return 0;
  const World& world = actor->world();
  return world.party().reset;
}

void ActorStats::assign(Stat stat, double value, bool whole) {
  (*this)[stat] = value;
  present_.set(static_cast<std::size_t>(stat));
  whole_.set(static_cast<std::size_t>(stat), whole);
  // A name must not live both as a number and as a kept entry, so the kept one goes.
  if (!others_.empty()) forget(name(stat));
}

void ActorStats::forget(const char* written) {
  if (!others_.empty()) others_.erase(written);
}

void ActorStats::loadData(const json& record) {
  static_cast<Stats&>(*this) = Stats{};
  present_.reset();
  whole_.reset();
  bullet.clear();
  hasBullet_ = false;
  others_ = json::object();
  if (record.is_object()) {
    for (const auto& [written, value] : record.items()) {
      if (written == kBulletStat && value.is_string()) {
        setBullet(value.get<std::string>());
      } else if (auto stat = fromName<Stat>(written); stat && value.is_number()) {
        assign(*stat, value.get<double>(), !value.is_number_float());
      } else {
        others_[written] = value;
      }
    }
  }
  const int r = enemyResetLevel();
  if (r <= 0) return;
  // At reset level 1 the factor is 5 + 1.7 * 1.7 = 7.89, so a health of 100 loads as 789.
  const double factor = 5 + (r + 0.7) * (r + 0.7);
  for (Stat stat : {Stat::Health, Stat::AttackDamage}) {
    if (present_.test(static_cast<std::size_t>(stat))) assign(stat, (*this)[stat] * factor, false);
  }
}

void ActorStats::add(Stat stat, double v) {
  const int r = enemyResetLevel();
  // At reset level 1 an enemy's 10 health adds 40, and 10 of another stat adds 12. The clamps
  // below act on the scaled sum.
  if (r > 0) v *= (stat == Stat::Health || stat == Stat::AttackDamage) ? (r + 1.0) * (r + 1.0) : 1 + 0.1 * (r + 1);
  double sum = get(stat) + v;
  if (stat == Stat::MoveSpeed && sum > 15) sum = 15;
  if ((stat == Stat::MoveSpeed || stat == Stat::AttackSpeed) && sum < 0.25) sum = 0.25;
  if (stat == Stat::Range && sum > 8) sum = 8;
  assign(stat, sum, false);
}

void ActorStats::add(const std::string& written, const json& value) {
  const auto stat = fromName<Stat>(written);
  if (value.is_string()) {
    if (written == kBulletStat) {
      setBullet(value.get<std::string>());
      return;
    }
    // The number gives way to the text: the field reads 0 again, yet has() still finds the name
    // among the kept entries.
    if (stat) {
      (*this)[*stat] = 0;
      present_.reset(static_cast<std::size_t>(*stat));
    }
    others_[written] = value;
    return;
  }
  if (!value.is_number()) return;
  if (stat) {
    add(*stat, value.get<double>());
    return;
  }
  // A number under a name the game has no stat for: kept, scaled as enemies scale their other stats.
  double v = value.get<double>();
  const int r = enemyResetLevel();
  if (r > 0) v *= 1 + 0.1 * (r + 1);
  if (written == kBulletStat) {
    bullet.clear();
    hasBullet_ = false;
  }
  auto kept = others_.find(written);
  // Repeated additions sum up, while a text kept under the name counts as 0 and is overwritten.
  others_[written] = (kept != others_.end() && kept->is_number() ? kept->get<double>() : 0.0) + v;
}

void ActorStats::setTo(Stat stat, int value) { assign(stat, value, true); }

void ActorStats::setTo(Stat stat, double value) { assign(stat, value, false); }

void ActorStats::setBullet(const std::string& projectile) {
  bullet = projectile;
  hasBullet_ = true;
  forget(kBulletStat);
}

bool ActorStats::has(Stat stat) const {
  return present_.test(static_cast<std::size_t>(stat)) || (!others_.empty() && others_.contains(name(stat)));
}

json ActorStats::toJson() const {
  json out = others_;
  for (const auto& [stat, written] : EnumNames<Stat>::table) {
    const auto i = static_cast<std::size_t>(stat);
    if (!present_.test(i)) continue;
    if (whole_.test(i)) {
      // The cast makes JSON print 5 instead of 5.0 for a number that is still whole.
      out[written] = static_cast<long long>((*this)[stat]);
    } else {
      out[written] = (*this)[stat];
    }
  }
  if (hasBullet_) out[kBulletStat] = bullet;
  return out;
}

void ActorStats::readEntries(const RecordFields& fields, const json& stats, std::span<const Stat> known,
                             const std::string& unknown) {
  if (!stats.is_object()) return;
  for (const auto& [written, value] : stats.items()) {
    if (written == kBulletStat) continue;
    const std::optional<Stat> stat = fromName<Stat>(written);
    if (stat && std::find(known.begin(), known.end(), *stat) != known.end()) {
      fields.number(written.c_str());
    } else {
      fields.report(fields.pathOf(written), unknown);
    }
  }
}
