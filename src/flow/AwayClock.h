#pragma once
#include <string>

// When the game was left and how, as every save writes it, and the time away
// it gives at the next start. Times are wall-clock seconds since 1970. The
// time a save writes never goes below the one it was loaded with nor below an
// earlier one of the session: a clock set back (or set forward and back again
// for a day's catch-up) plays nothing until it has passed the leave time, and
// a start whose clock is behind it says so in one line.
class AwayClock {
 public:
  // The system's wall clock.
  static double wallNow();

  // What the start found: when the save was written (0: it did not say) and
  // whether auto-raid was on.
  double leftAt = 0;
  bool autoRaid = false;

  // The leave time a save written now keeps.
  double stamp() const;

  // The time away and what of it is played.
  struct Gap {
    double away = 0;    // seconds between leaving and now
    double played = 0;  // what is played: the time away, at most the limit
    std::string line;   // why nothing is played, when the player should hear it
    bool plays() const { return played > 0; }
  };
  // From a leave time to now: nothing without a leave time, nothing (and the
  // line) when now is before it, nothing under `minimum` seconds.
  static Gap between(double leftAt, double now, double limit, double minimum);
  // A time away given as it is (--away): only the limit holds.
  static Gap given(double away, double limit);

 private:
  mutable double lastStamp_ = 0;
};
