#pragma once
#include <bitset>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "actors/Stats.h"
#include "core/RecordFields.h"

class Actor;

// The stats of an actor: the number stats as fields (read them directly), the
// projectile as text. Which stats the actor has, and whether a number is still
// the record's whole number, is kept so that toJson() gives back the stats as
// the record and the additions made them. Entries the game has no use for
// (names it does not know, a text where a number belongs) are kept aside as
// they came. Enemies load and grow stronger with the player's reset level.
class ActorStats : public Stats {
 public:
  explicit ActorStats(Actor* actor, const nlohmann::json* record = nullptr);

  Actor* actor;
  // The projectile the actor shoots; "" for none.
  std::string bullet;

  // Replaces all the stats, defaults included, by the record's entries.
  void loadData(const nlohmann::json& record);
  // Adds to a stat (an absent one counts as 0), scaled for enemies and clamped.
  void add(Stat stat, double value = 1);
  // An item's entry by its written name: a number adds as above, a text
  // replaces the stat as it is.
  void add(const std::string& name, const nlohmann::json& value);
  // Overwrites a stat, without scaling or clamps.
  void setTo(Stat stat, int value);
  void setTo(Stat stat, double value);
  void setBullet(const std::string& name);

  // The stat; 0 when absent.
  double get(Stat stat) const { return (*this)[stat]; }
  bool has(Stat stat) const;
  bool hasBullet() const { return hasBullet_; }

  // The stats as the record names them: what the state dump and the info box show.
  nlohmann::json toJson() const;

  // Reads the stat entries `stats` of a record for their report, in the
  // record's order: an entry under a name of `known` must be a number, one
  // under another name is reported with `unknown`; the projectile is read on
  // its own. The game loads the stats with loadData.
  static void readEntries(const RecordFields& fields, const nlohmann::json& stats, std::span<const Stat> known,
                          const std::string& unknown);

 private:
  // The reset level when the owner is an enemy, else 0.
  int enemyResetLevel() const;
  void assign(Stat stat, double value, bool whole);
  void forget(const char* name);

  std::bitset<enumCount<Stat>()> present_;
  // Read as a whole number and not changed since: written back as one.
  std::bitset<enumCount<Stat>()> whole_;
  bool hasBullet_ = false;
  nlohmann::json others_ = nlohmann::json::object();
};
