/*
 * Compares two snapshots of the game, taken before and after the time away is played, and gives
 * the differences as a JSON record and as lines of text. The constructor puts the first snapshot
 * in both places, so until finish() brings the second one each difference comes out as 0. lines()
 * draws its numbers from toJson(), which keeps the screen and the record in agreement.
 */
#include "flow/AwaySummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "actors/Hero.h"
#include "core/MyUtils.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "items/ItemLedger.h"

AwaySummary::Snapshot AwaySummary::Snapshot::of(const Director& director) {
  const Player& player = *director.player;
  Snapshot s;
  s.gold = player.gold();
  // The unlock record is a 1 and then a digit a dungeon; the Wildlands are always open.
  const std::string digits = std::to_string(player.dungeons);
  // The min keeps the start inside the text: a one-digit record gives an empty range and a count
  // of 0.
  s.doors = static_cast<int>(std::count(digits.begin() + std::min<size_t>(digits.size(), 2), digits.end(), '1'));
  // A hero who joins meanwhile has gained the levels above the first.
  for (const Hero* hero : player.heroes) s.heroLevels += hero->level - 1;
  s.heroes = player.partySize();
  s.found = player.ledger.entries(ItemLedger::Entry::PickedUp);
  s.soldBagFull = player.ledger.exits(ItemLedger::Exit::SoldBagFull);
  s.autoSold = player.ledger.exits(ItemLedger::Exit::AutoSold);
  s.counters = director.playCounters;
  return s;
}

AwaySummary::AwaySummary(const Snapshot& before, double awaySeconds, double playSeconds, bool autoRaid)
    : before_(before), after_(before), awaySeconds_(awaySeconds), playSeconds_(playSeconds), autoRaid_(autoRaid) {}

void AwaySummary::finish(const Snapshot& after, uint64_t playedTicks, bool skipped) {
  after_ = after;
  playedTicks_ = playedTicks;
  skipped_ = skipped;
  finished_ = true;
}

std::string AwaySummary::duration(double seconds) {
  // Rounding comes before the split, so 59.6 becomes 60 and reads "1 min 00 s", not "60 s".
  // Negative spans read "0 s".
  const auto total = static_cast<long long>(std::llround(std::max(0.0, seconds)));
  const long long h = total / 3600, m = total / 60 % 60, s = total % 60;
  char text[48];
  if (h > 0)
    std::snprintf(text, sizeof text, "%lld h %02lld min", h, m);
  else if (m > 0)
    std::snprintf(text, sizeof text, "%lld min %02lld s", m, s);
  else
    std::snprintf(text, sizeof text, "%lld s", s);
  return text;
}

nlohmann::json AwaySummary::toJson() const {
  const Counters& a = after_.counters;
  const Counters& b = before_.counters;
  return {{"awaySeconds", awaySeconds_},
          {"playSeconds", playSeconds_},
          {"playedTicks", playedTicks_},
          {"playedSeconds", static_cast<double>(playedTicks_) / kTicksPerSecond},
          {"finished", finished_},
          {"skipped", skipped_},
          {"autoRaid", autoRaid_},
          {"gold", after_.gold - before_.gold},
          {"floorsCleared", a.floorsCleared - b.floorsCleared},
          {"bossesCleared", a.bossesCleared - b.bossesCleared},
          {"doorsOpened", after_.doors - before_.doors},
          {"heroLevels", after_.heroLevels - before_.heroLevels},
          {"heroesJoined", after_.heroes - before_.heroes},
          {"itemsFound", after_.found - before_.found},
          {"soldBagFull", after_.soldBagFull - before_.soldBagFull},
          {"autoSold", after_.autoSold - before_.autoSold},
          {"raidsLost", a.raidsLost - b.raidsLost}};
}

std::vector<std::string> AwaySummary::lines() const {
  const nlohmann::json j = toJson();
  const double played = j["playedSeconds"].get<double>();
  std::vector<std::string> out;
  // Two hours away with 3600 playable seconds, all 216000 ticks run, reads "Away 2 h 00 min: 1 h
  // 00 min played (the most that is played)." A skip is named first, even when the limit also cut
  // the time.
  std::string first = "Away " + duration(awaySeconds_) + ": " + duration(played) + " played";
  if (skipped_)
    first += ", the rest skipped.";
  else if (playSeconds_ < awaySeconds_)
    first += " (the most that is played).";
  else
    first += ".";
  out.push_back(first);
  if (!autoRaid_) {
    out.push_back("AUTO was off, so the party waited in the base and nothing happened.");
    out.push_back("Leave with AUTO on to raid while you are away.");
  }
  // The record is const, so looking up a key it lacks is undefined behaviour instead of giving
  // null: the keys used here must match those toJson() writes.
  auto count = [&](const char* key) { return std::to_string(j[key].get<int64_t>()); };
  // Gold is a net change and turns negative when more was spent than earned; the screen then shows
  // 0 while the record keeps the negative number.
  out.push_back("Gold earned: " + MyUtils::ezNum(std::max(0.0, j["gold"].get<double>())));
  out.push_back("Floors cleared: " + count("floorsCleared") + "   Bosses: " + count("bossesCleared") +
                "   Doors opened: " + count("doorsOpened"));
  out.push_back("Hero levels gained: " + count("heroLevels") + "   Raids lost: " + count("raidsLost"));
  out.push_back("Items found: " + count("itemsFound") + "   Sold by the full bag: " + count("soldBagFull") +
                "   Auto-sold: " + count("autoSold"));
  return out;
}
