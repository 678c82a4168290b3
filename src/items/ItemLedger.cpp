/*
 * Counts the items that come to the player and leave again, per reason, and keeps the latest of
 * these events for a debug dump. Whole items go through left and arrived, which skip empty
 * records, raise a counter, append a note and then tell the statistics if some are attached.
 * Single units of a stack go through leftUnit into a separate set of counters and leave no note.
 * toJson writes the counters and both lists out under the reason names.
 */
#include "items/ItemLedger.h"

#include <numeric>

#include "actors/Statistics.h"

#include "items/ItemScaling.h"
#include "items/ItemView.h"

using nlohmann::json;

namespace {
// Each text stands at the index of its Exit value, so a new reason goes to the same position in
// both lists. The assertions below compare the lengths, not the order.
constexpr std::string_view kExitNames[] = {"sold",           "soldAll",  "soldAtReset", "soldBagFull",   "soldForRoom",
                                           "autoSold",       "stacked",  "combined",    "used",          "drunk",
                                           "givenUpAtReset", "heroLeft", "saveDeleted", "replacedAtLoad"};
constexpr std::string_view kEntryNames[] = {"pickedUp", "combined", "startingGear", "loaded", "given"};
static_assert(std::size(kExitNames) == ItemLedger::kExits);
static_assert(std::size(kEntryNames) == ItemLedger::kEntries);
}  // namespace

std::string_view ItemLedger::name(Exit why) { return kExitNames[static_cast<size_t>(why)]; }
std::string_view ItemLedger::name(Entry from) { return kEntryNames[static_cast<size_t>(from)]; }

void ItemLedger::note(std::deque<Note>& list, const json& record, int reason) {
  const json& id = ItemView(record).uid();
  // A UID that is absent or not a number is noted as -1.
  list.push_back({id.is_number() ? id.get<int64_t>() : -1, reason, tick_});
  // One note goes in per call, so dropping one is enough to hold the limit: the 2001st note pushes
  // out the oldest.
  if (list.size() > kRecent) list.pop_front();
}

void ItemLedger::left(const json& record, Exit why) {
  if (ItemScaling::isEmpty(record)) return;
  ++exits_[static_cast<size_t>(why)];
  note(recentExits_, record, static_cast<int>(why));
  // The statistics count units where the ledger counts items: a stack of 5 that is sold raises the
  // exit counter by 1 and reports 5.
  if (statistics) statistics->itemLeft(why, ItemScaling::amount(record));
}

void ItemLedger::leftUnit(Exit why) {
  ++units_[static_cast<size_t>(why)];
  if (statistics) statistics->itemLeft(why, 1);
}

void ItemLedger::leftOne(const json& record, Exit why) {
  // The record must still hold the amount from before the unit is taken: 2 counts as a unit, while
  // 1 or no amount counts as the whole item leaving.
  if (ItemScaling::amount(record) > 1) {
    leftUnit(why);
  } else {
    left(record, why);
  }
}

void ItemLedger::arrived(const json& record, Entry from) {
  if (ItemScaling::isEmpty(record)) return;
  ++entries_[static_cast<size_t>(from)];
  note(recentEntries_, record, static_cast<int>(from));
  if (statistics) statistics->itemArrived(from);
}

int64_t ItemLedger::totalExits() const { return std::accumulate(exits_.begin(), exits_.end(), int64_t{0}); }
int64_t ItemLedger::totalEntries() const { return std::accumulate(entries_.begin(), entries_.end(), int64_t{0}); }

json ItemLedger::toJson() const {
  json out = {{"tick", tick_}, {"leftTotal", totalExits()}, {"arrivedTotal", totalEntries()}};
  // The references stay valid while more keys are added to out, because a json object keeps its
  // members in a map.
  json& leftBy = out["left"] = json::object();
  json& unitsBy = out["unitsLeft"] = json::object();
  for (size_t i = 0; i < kExits; ++i) {
    leftBy[std::string(kExitNames[i])] = exits_[i];
    unitsBy[std::string(kExitNames[i])] = units_[i];
  }
  json& arrivedBy = out["arrived"] = json::object();
  for (size_t i = 0; i < kEntries; ++i) arrivedBy[std::string(kEntryNames[i])] = entries_[i];
  auto list = [](const std::deque<Note>& notes, auto reasonName) {
    json a = json::array();
    for (const Note& n : notes) a.push_back({{"UID", n.uid}, {"why", reasonName(n.reason)}, {"tick", n.tick}});
    return a;
  };
  out["recentLeft"] = list(recentExits_, [](int r) { return std::string(kExitNames[r]); });
  out["recentArrived"] = list(recentEntries_, [](int r) { return std::string(kEntryNames[r]); });
  return out;
}
