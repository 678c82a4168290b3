#pragma once
#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "flow/AwaySummary.h"

class Game;
class AwayScreen;

// Plays the time the player was away by the game's own loop, tick by tick
// with the same rules, as if the game had been open: the title left, auto-raid
// as it was, nothing drawn, heard or sprayed (particles) meanwhile. The
// welcome-back screen shows the progress, a skip button and, at the end, the
// summary; the game waits while it is up.
class AwayCatchUp {
 public:
  struct Plan {
    double awaySeconds = 0;  // the time away
    double playSeconds = 0;  // what of it is played (at most the data file's limit)
    bool autoRaid = false;   // auto-raid as the game was left
  };
  // How the frames share the work: headless a fixed number of ticks a frame
  // (a repeatable run), in a window as many as fit in a few hundred milliseconds.
  enum class Pace { Headless, Window };

  // The data file's "Away" limits: the most seconds played (24 hours unless
  // it says), and the least a start plays (a minute).
  static double limitSeconds(const nlohmann::json& data);
  static double minimumSeconds(const nlohmann::json& data);

  // Leaves the title (as a tap would) and sets auto-raid as planned; the
  // playing starts with the next frame.
  AwayCatchUp(Game& game, const Plan& plan, Pace pace);
  ~AwayCatchUp();
  AwayCatchUp(const AwayCatchUp&) = delete;
  AwayCatchUp& operator=(const AwayCatchUp&) = delete;

  // One frame while the screen is up: the next share of the time away.
  void frame();
  bool open() const { return screen_ != nullptr; }
  bool playing() const { return open() && !summary_->finished(); }
  uint64_t playedTicks() const { return played_; }
  uint64_t totalTicks() const { return total_; }
  // The rest of the time away is given up; the summary shows.
  void skip();
  // The summary is read: the screen goes at the next frame and the game goes on.
  void close();
  nlohmann::json report() const;

  // Ticks a headless frame plays: one minute of time away.
  static constexpr uint64_t kHeadlessTicksPerFrame = 3600;
  // The time a window frame plays before the screen is drawn again.
  static constexpr double kWindowSecondsPerFrame = 0.25;

 private:
  void begin();
  void end(bool skipped);
  // The frames from now on are the time away's: no effect sounds, counted as time away.
  void setCatchingUp(bool on);
  void playTicks(uint64_t count);
  void showProgress();

  Game& game_;
  Plan plan_;
  Pace pace_;
  uint64_t total_ = 0, played_ = 0;
  int tenthsTold_ = 0;
  bool soundWasOn_ = false;
  bool closeAsked_ = false;
  std::unique_ptr<AwaySummary> summary_;
  std::unique_ptr<AwayScreen> screen_;
};
