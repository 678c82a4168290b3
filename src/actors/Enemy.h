#pragma once
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "actors/Actor.h"
#include "items/Rarity.h"

class Room;

// An actor that hunts the party, made from a copy of an Enemies (or Bosses)
// record and scaled by the player's reset level. Hidden until its room opens,
// except on a boss floor. Past the second floor of a reset run one in five
// becomes a champion (six times the health); a boss has (r + 1)² times the
// record's health. When it dies it scatters gold and loot and gives the party
// experience.
class Enemy : public Actor {
 public:
  Enemy(SpriteEntityManager* manager, const nlohmann::json& record, int x, int y, bool boss = false);

  // The Enemies key of the final boss, whose death plays the ending.
  static constexpr const char* kFinalBoss = "whiskerlord";
  // Seconds from the final boss's death to the party's return to the base,
  // 4 s after the last of the ending's lines.
  static constexpr double kHomeAfterEnding = 19;

  // The room it was spawned in; none for the final enemy and strays.
  Room* room = nullptr;
  // The key of the record it was made from, set by its maker: its Enemies
  // key, or the `key` of its Bosses record. Unlike the shown name (a
  // champion's is starred) it never changes, so what an enemy is goes by it.
  std::string key;
  // The record's family and rarity, read once (an enemy without a rarity drops as a common one; one of a rarity
  // the game does not know drops nothing).
  std::string family;
  std::optional<Rarity> rarity;
  bool champion = false;
  bool boss = false;

  bool isBoss() const override { return boss; }
  bool isChampionBody() const override { return champion; }
  Room* homeRoom() const override { return room; }

  void hurt(Actor& attacker) override;
  void heal(double amount, bool percent = false, bool sound = true) override;
  void die(Actor* killer = nullptr) override;
  void updateGraphics() override;

 protected:
  // The player's tap: the enemy turns to fight and takes the tap damage.
  void onBodyTapped() override;

  // "enemies/<family>/<texture>".
  static std::string bodyTexture(const nlohmann::json& record);

 private:
  // Leaves the ground loot of its death on its tile and around it.
  void dropLoot();
  // The gold and the item of an enemy's death on an ordinary floor, by the death's roll.
  void dropFloorLoot(double roll, std::optional<Rarity> rarity);
  // Two gold piles on every walkable tile of the nine around it.
  void dropGoldAround();
  // A boss's epic or legendary wearable, soulbound the first time the boss falls.
  void dropBossLoot();
  // A gold pile on (x, y).
  void dropGold(int x, int y);
  // An item record of the key scaled to the level, with the next UID, on its tile.
  void dropItem(nlohmann::json record);
  // A key of the family's drop list of that rarity; "" when there is none.
  std::string drawDrop(std::optional<Rarity> rarity) const;
  bool lastOfRoom() const;
  void playEnding();
};
