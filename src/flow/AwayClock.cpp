/*
 * Keeps the leave time that a save writes from moving backwards, and turns a leave time or a given
 * span into seconds away and seconds to play.
 */
#include "flow/AwayClock.h"

#include <algorithm>
#include <chrono>

double AwayClock::wallNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double AwayClock::stamp() const {
  lastStamp_ = std::max({lastStamp_, leftAt, wallNow()});
  return lastStamp_;
}

AwayClock::Gap AwayClock::between(double leftAt, double now, double limit, double minimum) {
  Gap gap;
  // The negated comparison also catches a NaN leave time, which gets the same empty gap as 0.
  if (!(leftAt > 0)) return gap;
  if (now < leftAt) {
    gap.line = "The clock is behind the time the game was left (set back, or a save from the future): no time away is played.";
    return gap;
  }
  gap.away = now - leftAt;
  if (gap.away < minimum) return gap;
  gap.played = std::min(gap.away, std::max(0.0, limit));
  return gap;
}

AwayClock::Gap AwayClock::given(double away, double limit) {
  Gap gap;
  gap.away = std::max(0.0, away);
  gap.played = std::min(gap.away, std::max(0.0, limit));
  return gap;
}
