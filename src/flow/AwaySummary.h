#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Director;

// What happened while the player was away: the game's state before and after
// the time away was played, compared, with the few counts the state does not
// keep (floors and bosses cleared, raids lost) counted as play goes.
class AwaySummary {
 public:
  // The game plays 60 ticks a second of time away, as of time in a window.
  static constexpr double kTicksPerSecond = 60;
  // Counted by the flow as play goes; the game's state keeps no trace of them.
  struct Counters {
    int64_t floorsCleared = 0;
    int64_t bossesCleared = 0;
    int64_t raidsLost = 0;
  };
  // The numbers of the game's state that the summary compares.
  struct Snapshot {
    double gold = 0;
    int doors = 0;
    int64_t heroLevels = 0;
    int heroes = 0;
    int64_t found = 0, soldBagFull = 0, autoSold = 0;
    Counters counters;
    static Snapshot of(const Director& director);
  };

  // Opens on the state before: `awaySeconds` away, of which `playSeconds` are played.
  AwaySummary(const Snapshot& before, double awaySeconds, double playSeconds, bool autoRaid);

  // The state after `playedTicks` ticks; `skipped` when the rest was given up.
  void finish(const Snapshot& after, uint64_t playedTicks, bool skipped);
  bool finished() const { return finished_; }

  // The dump's and the tests' record of it.
  nlohmann::json toJson() const;
  // The welcome-back screen's lines.
  std::vector<std::string> lines() const;

  // "2 h 05 min", "12 min 30 s", "42 s".
  static std::string duration(double seconds);

 private:
  Snapshot before_, after_;
  double awaySeconds_, playSeconds_;
  bool autoRaid_;
  uint64_t playedTicks_ = 0;
  bool skipped_ = false;
  bool finished_ = false;
};
