#include "items/ItemComparison.h"

#include <cmath>

#include "core/RecordFields.h"
#include "items/Equipment.h"
#include "items/ItemScaling.h"
#include "items/ItemView.h"

using nlohmann::json;

namespace {
// A stat's value in a record's bonuses (0 when it has none).
double bonus(const json& record, Stat stat) {
  const json& stats = ItemView(record).stats();
  if (!stats.is_object()) return 0;
  return RecordFields(stats).number(name(stat)).value_or(0);
}
// Differences smaller than this are rounding, not a change.
constexpr double kEpsilon = 1e-9;
}  // namespace

std::string ItemComparison::ringSlotToCompare(const Equipment& equipment) {
  std::string weakest;
  double least = 0;
  for (const std::string& ring : ItemScaling::slotsFor("ring")) {
    const json* worn = equipment.getItem(ring);
    if (!worn) return ring;
    const double worth = ItemView(*worn).price();
    if (weakest.empty() || worth < least) {
      weakest = ring;
      least = worth;
    }
  }
  return weakest;
}

std::optional<ItemComparison> ItemComparison::of(const json& item, const Equipment& equipment) {
  if (ItemScaling::isEmpty(item)) return std::nullopt;
  const std::string family = ItemView(item).familyName();
  if (ItemScaling::slotsFor(family).empty()) return std::nullopt;
  ItemComparison out;
  out.slot = family == "ring" ? ringSlotToCompare(equipment) : family;
  // A two-handed item in either hand leaves the other hand empty.
  std::string otherHand;
  if (family == "weapon" || family == "shield") {
    const std::string other = family == "weapon" ? "shield" : "weapon";
    const json* held = equipment.getItem(other);
    if (held && (ItemScaling::isTwoHanded(item) || ItemScaling::isTwoHanded(*held))) otherHand = other;
  }
  // In slot order: the weapon before the shield.
  for (const Equipment::Slot& s : Equipment::slots()) {
    if (s.name != out.slot && s.name != otherHand) continue;
    if (const json* worn = equipment.getItem(s.name)) out.replaced.push_back(*worn);
  }
  for (Stat stat : kItemStats) {
    double change = bonus(item, stat);
    for (const json& worn : out.replaced) change -= bonus(worn, stat);
    if (std::abs(change) > kEpsilon) out.changes.push_back({stat, change});
  }
  return out;
}
