/*
 * Counts what the player does in two parallel sets of totals, one for the whole game and one since
 * the last reset. The add, earned and reachedFloor calls write to both, and itemLeft and
 * itemArrived translate item movements into counters through add; resetMade clears only the
 * second. Saved totals come back through fromJson, which keeps each sound value and leaves the
 * default for the rest.
 */
#include "actors/Statistics.h"

#include <algorithm>
#include <cmath>
#include <optional>

using nlohmann::json;

namespace {

// Indexed by Count, so the order must follow that enum; the assert below checks only the length.
// The names are also the saved keys: a renamed one no longer finds its old value.
constexpr std::string_view kNames[] = {"playTicks",     "awayTicks",  "enemiesKilled", "bossesKilled", "floorsCleared",
                                       "raidsWon",      "raidsLost",  "itemsFound",    "itemsSold",    "itemsCombined",
                                       "resets",        "enemyTaps",  "heroTaps"};
static_assert(std::size(kNames) == Statistics::kCounts);

// Counters stay whole and exact in a double (the saved number); floors stay
// within what a dungeon could ever have; gold is any finite amount.
constexpr double kMaxCount = 9007199254740992.0;  // 2^53
constexpr double kMaxFloor = 1000000;
constexpr double kMaxGoldEarned = 1e300;

bool isSale(ItemLedger::Exit why) {
  using E = ItemLedger::Exit;
  switch (why) {
    case E::Sold:
    case E::SoldAll:
    case E::SoldAtReset:
    case E::SoldBagFull:
    case E::SoldForRoom:
    case E::AutoSold:
      return true;
    default:
      return false;
  }
}

// A number within [0, hi], whole when asked; nothing for anything else.
std::optional<double> bounded(const json& v, double hi, bool whole) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < 0 || d > hi || (whole && d != std::floor(d))) return std::nullopt;
  return d;
}

}  // namespace

std::string_view Statistics::name(Count c) { return kNames[static_cast<size_t>(c)]; }

Statistics::Totals Statistics::Totals::since(const Totals& before) const {
  Totals out;
  for (size_t i = 0; i < kCounts; ++i) out.counts[i] = counts[i] - before.counts[i];
  out.goldEarned = goldEarned - before.goldEarned;
  // A best floor is not a difference: 12 after 9 gives 12, an unchanged 9 gives 0.
  for (size_t i = 0; i < bestFloor.size(); ++i) out.bestFloor[i] = bestFloor[i] > before.bestFloor[i] ? bestFloor[i] : 0;
  return out;
}

json Statistics::Totals::toJson() const {
  json out = json::object();
  for (size_t i = 0; i < kCounts; ++i) out[std::string(kNames[i])] = counts[i];
  out["goldEarned"] = goldEarned;
  out["bestFloor"] = bestFloor;
  return out;
}

// The flag is only ever raised, never cleared, so one flag can gather faults over several calls,
// as soundCopy does. Null input and missing keys raise nothing.
Statistics::Totals Statistics::Totals::fromJson(const json& raw, bool* faulty) {
  Totals t;
  auto unsound = [faulty] {
    if (faulty) *faulty = true;
  };
  if (!raw.is_object()) {
    if (!raw.is_null()) unsound();
    return t;
  }
  for (size_t i = 0; i < kCounts; ++i) {
    const auto it = raw.find(std::string(kNames[i]));
    if (it == raw.end()) continue;
    if (auto d = bounded(*it, kMaxCount, true))
      t.counts[i] = static_cast<int64_t>(*d);
    else
      unsound();
  }
  if (const auto it = raw.find("goldEarned"); it != raw.end()) {
    if (auto d = bounded(*it, kMaxGoldEarned, false))
      t.goldEarned = *d;
    else
      unsound();
  }
  if (const auto it = raw.find("bestFloor"); it != raw.end()) {
    if (!it->is_array()) unsound();
    for (size_t i = 0; it->is_array() && i < it->size(); ++i) {
      // A bad entry loses only its own slot; entries beyond the end of bestFloor are ignored
      // without a fault.
      if (auto d = i < t.bestFloor.size() ? bounded((*it)[i], kMaxFloor, true) : std::nullopt)
        t.bestFloor[i] = static_cast<int32_t>(*d);
      else if (i < t.bestFloor.size())
        unsound();
    }
  }
  return t;
}

void Statistics::add(Count c, int64_t n) {
  game_.counts[static_cast<size_t>(c)] += n;
  sinceReset_.counts[static_cast<size_t>(c)] += n;
}

void Statistics::earned(double gold) {
  // Written as a negation so that NaN is turned away along with zero and negative amounts.
  if (!(gold > 0)) return;
  game_.goldEarned += gold;
  sinceReset_.goldEarned += gold;
}

void Statistics::reachedFloor(int dungeon, int floor) {
  if (dungeon < 0 || dungeon >= kDungeons) return;
  const auto i = static_cast<size_t>(dungeon);
  for (Totals* t : {&game_, &sinceReset_}) t->bestFloor[i] = std::max(t->bestFloor[i], floor);
}

void Statistics::resetMade() {
  // Counted before the clearing, so the whole-game total keeps this reset while the new period
  // starts empty.
  add(Count::Resets);
  sinceReset_ = {};
}

void Statistics::itemLeft(ItemLedger::Exit why, int64_t units) {
  if (isSale(why)) add(Count::ItemsSold, units);
  // An auto-sold item was picked up too: it never came into the bag.
  if (why == ItemLedger::Exit::AutoSold) add(Count::ItemsFound);
}

void Statistics::itemArrived(ItemLedger::Entry from) {
  if (from == ItemLedger::Entry::PickedUp) add(Count::ItemsFound);
  if (from == ItemLedger::Entry::Combined) add(Count::ItemsCombined);
}

json Statistics::toJson() const { return {{"game", game_.toJson()}, {"sinceReset", sinceReset_.toJson()}}; }

void Statistics::load(const json& saved) {
  const json none;
  // No flag is passed, so faults go unreported; both sets are replaced even if saved is no object.
  game_ = Totals::fromJson(saved.is_object() ? saved.value("game", none) : none);
  sinceReset_ = Totals::fromJson(saved.is_object() ? saved.value("sinceReset", none) : none);
}

json Statistics::soundCopy(const json& raw, bool* faulty) {
  if (!raw.is_object()) {
    if (faulty) *faulty = true;
    return Statistics().toJson();
  }
  // The fallback for an absent part: fromJson reads null as default totals without raising the
  // flag.
  const json none;
  Statistics s;
  s.game_ = Totals::fromJson(raw.value("game", none), faulty);
  s.sinceReset_ = Totals::fromJson(raw.value("sinceReset", none), faulty);
  return s.toJson();
}
