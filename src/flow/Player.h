#pragma once
#include <cstdint>
#include <string>

class Director;

// The player's party, purse, progress and options.
class Player {
 public:
  explicit Player(Director* director) : director(director) {}

  Director* director;
  double gold = 0;
  int32_t resetLevel = 0;
  // Dungeon unlock record: six decimal digits, the first always 1.
  int32_t dungeons = 100000;
  int32_t lastEnteredDungeon = 0;
  bool goingNext = false;
  bool shader = false;
  bool screenshake = true;
  bool inventoryPause = false;
  // The last refusal spoken by the party's first hero ("Not enough gold").
  std::string lastSpeech;

  int partySize() const;
  void getGold(double amount) { gold += amount; }
  void sayFirstHero(const std::string& text) { lastSpeech = text; }
};
