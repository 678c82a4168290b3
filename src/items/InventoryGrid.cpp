/*
 * Keeps the inventory's item records in `cells` and reports the outcome of each operation to the
 * caller, who credits gold and handles displaced items. An added record is stacked, stored,
 * swapped in for a less valuable one or sold, in that order of preference. Sales go through
 * sellOne, which takes units out with takeOne. Sorting goes through reorderTracking, which does
 * not notify by itself, so its callers do that once the cells are final.
 */
#include "items/InventoryGrid.h"

#include <algorithm>
#include <cctype>
#include <tuple>
#include <vector>

#include "items/ItemScaling.h"
#include "items/ItemView.h"

using nlohmann::json;

namespace {

// What the sort compares of one cell.
struct SortEntry {
  bool empty = true;
  // The flags `ranked` and `levelled` say whether the number after them means anything; before()
  // looks at the number only when both entries have the flag set.
  bool ranked = false;
  double rank = 0;
  std::string name;  // lower case
  bool levelled = false;
  double level = 0;
  int from = 0;  // the cell it came from
};

// The cast to unsigned char is required: std::tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Strict order of two entries; ties keep their cell order (stable sort).
bool before(const SortEntry& a, const SortEntry& b) {
  // Two empty entries compare as equal, which std::stable_sort needs for a valid strict order.
  if (a.empty != b.empty) return b.empty;
  if (a.empty) return false;
  if (a.ranked != b.ranked) return a.ranked;
  if (a.ranked && a.rank != b.rank) return a.rank < b.rank;
  if (a.name != b.name) return a.name < b.name;  // char_traits<char> compares as unsigned codes
  if (a.levelled != b.levelled) return a.levelled;
  if (a.levelled && a.level != b.level) return a.level < b.level;
  return false;
}

}  // namespace

// Only the pointer to the order table is kept, so the table has to outlive the grid.
InventoryGrid::InventoryGrid(const json* itemOrder)
    : itemOrder(itemOrder), cells(world::kInventoryColumns, world::kInventoryRows, ItemScaling::emptyRecord()) {}

// Writing through this pointer notifies nobody; the methods here that do so call notify()
// themselves.
json* InventoryGrid::slot(int column, int row) {
  if (!cells.inside(column, row)) return nullptr;
  // Grid2D hands out const references only; the grid itself is ours to change.
  return const_cast<json*>(&cells.get(column, row));
}

InventoryGrid::AddResult InventoryGrid::add(const json& record, bool sort) {
  AddResult result;
  if (ItemScaling::isEmpty(record)) return result;
  const std::string name = ItemView(record).name();
  int target = -1;
  bool stack = false;
  int i = 0;
  // The first fitting cell wins, be it a hole or a stack. With a hole at flat index 2 and a
  // matching stack at 5, the record goes into the hole and starts a second stack.
  cells.walk([&](int, int, json& cell) {
    if (target < 0) {
      if (ItemScaling::isEmpty(cell)) {
        target = i;
      } else if (ItemScaling::isStackable(cell) && ItemView(cell).name() == name &&
                 ItemScaling::isSoulbound(cell) == ItemScaling::isSoulbound(record)) {
        // A soulbound unit stacks only with soulbound ones: the flag is the stack's.
        target = i;
        stack = true;
      }
    }
    ++i;
  });
  // Reached without a target only when no cell is empty and no stack takes the record.
  if (target < 0 && ItemScaling::hasSoulLink(record)) {
    if (const std::optional<Cell> room = roomFor()) {
      // Rows are 23 cells long, so cell (4, 1) has the flat index 1 * 23 + 4 = 27, which cellOf
      // turns back into (4, 1).
      target = room->y * world::kInventoryColumns + room->x;
      result.displaced = std::move(*slot(room->x, room->y));
      result.gold = ItemScaling::number(result.displaced, "price") * ItemScaling::amount(result.displaced);
      *slot(room->x, room->y) = ItemScaling::emptyRecord();
    }
  }
  // No cell has changed on this path, so it returns without notifying.
  if (target < 0) {
    result.outcome = Outcome::Sold;
    result.gold = ItemView(record).price();
    return result;
  }
  const Cell cell = cellOf(target);
  json& place = *slot(cell.x, cell.y);
  if (stack) {
    // An item of its own until now: its identity ends in the stack's.
    const json& id = ItemView(record).uid();
    if (ledger && id.is_number() && id != ItemView(place).uid())
      ledger->left(record, ItemLedger::Exit::Stacked);
    place["amount"] = ItemScaling::amount(place) + 1;
    result.outcome = Outcome::Stacked;
  } else {
    // The amount and the UID are set on the copy in the cell; the caller's record stays as it was.
    place = record;
    if (!ItemView(place).hasAmount()) place["amount"] = 1;
    if (uidCounter) ItemScaling::assignUID(place, *uidCounter);
    result.outcome = Outcome::Stored;
  }
  // Sorting may move the item just placed, so its flat index is followed to the cell where it ends
  // up. The notification comes after that, and listeners hear once, with the sorted grid.
  result.cell = sort ? cellOf(reorderTracking(target)) : cell;
  notify();
  return result;
}

// Tuples compare from the left and false sorts before true. An unlevelled stack of 3 at price 50
// has the key (false, false, 0, 150), which is below (false, true, 2, 10) for a level 2 item at
// price 10, so the stack leaves although it is worth more.
std::optional<Cell> InventoryGrid::roomFor() const {
  // Compared as (soulbound, levelled, level, value): the smallest goes.
  using Key = std::tuple<bool, bool, double, double>;
  std::optional<Key> best;
  std::optional<Cell> room;
  for (int row = 0; row < world::kInventoryRows; ++row) {
    for (int column = 0; column < world::kInventoryColumns; ++column) {
      const json& item = at(column, row);
      if (ItemScaling::isEmpty(item) || ItemScaling::hasSoulLink(item)) continue;
      const json& level = ItemScaling::get(item, "level");
      const Key key{ItemScaling::isSoulbound(item), level.is_number(), level.is_number() ? level.get<double>() : 0,
                    ItemScaling::number(item, "price") * ItemScaling::amount(item)};
      // The strict comparison keeps the earlier cell when two keys are equal.
      if (!best || key < *best) {
        best = key;
        room = Cell{column, row};
      }
    }
  }
  return room;
}

json InventoryGrid::remove(int column, int row, bool leaveUnfilled) {
  json* place = slot(column, row);
  if (!place) return nullptr;
  json taken = std::move(*place);
  *place = leaveUnfilled ? json() : ItemScaling::emptyRecord();
  notify();
  return taken;
}

json InventoryGrid::removeByUID(int64_t uid) {
  std::optional<Cell> cell = findByUID(uid);
  return cell ? remove(cell->x, cell->y) : json();
}

bool InventoryGrid::takeOne(int column, int row) {
  json* place = slot(column, row);
  if (!place || ItemScaling::isEmpty(*place)) return false;
  const int units = ItemScaling::amount(*place);
  // A stack of 3 stays with amount 2; an amount of 1 or less empties the cell.
  if (units <= 1) {
    *place = ItemScaling::emptyRecord();
  } else {
    (*place)["amount"] = units - 1;
  }
  notify();
  return true;
}

void InventoryGrid::fillEmpty(bool clearAll, ItemLedger::Exit why) {
  cells.walk([&](int, int, json& cell) {
    // Null cells are tested before the soulbound flag, so an unfilled cell gets its empty record
    // back even when soulbound items are kept.
    if (clearAll || cell.is_null() || !ItemScaling::isSoulbound(cell)) {
      if (ledger && !cell.is_null()) ledger->left(cell, why);
      cell = ItemScaling::emptyRecord();
    }
  });
  notify();
}

void InventoryGrid::reorder() {
  reorderTracking(-1);
  notify();
}

void InventoryGrid::notify() {
  // Calling an empty std::function throws, and a grid without a listener is allowed.
  if (changed) changed();
}

int InventoryGrid::reorderTracking(int follow) {
  // The sort works on a separate list, so writing a cell below cannot overwrite a record that has
  // yet to be placed.
  std::vector<json> records = cells.flat();
  std::vector<SortEntry> entries(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const json& record = records[i];
    SortEntry& e = entries[i];
    e.from = static_cast<int>(i);
    e.empty = ItemScaling::isEmpty(record);
    if (e.empty) continue;
    const std::string family = ItemView(record).familyName();
    // Without a usable order table or a numeric rank for the family, the entry stays unranked and
    // sorts behind the ranked ones.
    if (itemOrder && itemOrder->is_object() && !family.empty()) {
      auto it = itemOrder->find(family);
      if (it != itemOrder->end() && it->is_number()) {
        e.ranked = true;
        e.rank = it->get<double>();
      }
    }
    e.name = lower(ItemView(record).name());
    const json& level = ItemView(record).level();
    if (level.is_number()) {
      e.levelled = true;
      e.level = level.get<double>();
    }
  }
  std::stable_sort(entries.begin(), entries.end(), before);

  int followed = -1;
  int i = 0;
  cells.walk([&](int, int, json& cell) {
    const SortEntry& e = entries[i];
    // `from` starts at 0, so a `follow` of -1 matches nothing and -1 is returned. If the record
    // from cell 27 is placed fifth, the result is 4.
    if (e.from == follow) followed = i;
    cell = e.empty ? ItemScaling::emptyRecord() : std::move(records[e.from]);
    ++i;
  });
  return followed;
}

std::optional<InventoryGrid::Sale> InventoryGrid::sellOne(int column, int row) {
  if (!cells.inside(column, row)) return std::nullopt;
  const json& item = at(column, row);
  if (ItemScaling::isEmpty(item)) return std::nullopt;
  Sale sale;
  // `item` refers to the live cell, so the record and its price are taken before takeOne changes
  // it.
  sale.record = item;
  sale.cell = {column, row};
  // A refusal still returns a Sale, so the caller can report it; an empty cell gives no Sale.
  if (ItemScaling::hasSoulLink(item)) {
    sale.refused = true;
    return sale;
  }
  sale.gold = ItemView(item).price();
  takeOne(column, row);
  return sale;
}

InventoryGrid::SaleSummary InventoryGrid::sellAll(int level, const SaleListener& onSale) {
  SaleSummary summary;
  auto sell = [&](int column, int row) {
    std::optional<Sale> sale = sellOne(column, row);
    if (!sale) return;
    if (sale->refused) {
      ++summary.refused;
    } else {
      summary.gold += sale->gold;
      ++summary.units;
    }
    if (onSale) onSale(*sale);
  };
  for (int row = 0; row < world::kInventoryRows; ++row) {
    for (int column = 0; column < world::kInventoryColumns; ++column) {
      // The reference follows the cell as units leave it, so the amount is read afresh on each
      // round: a stack of 3 sells two units in the loop and the last one after it. Soul-linked
      // stacks must stay out of the loop, because a refused sale never lowers the amount and it
      // would not end; they get one refusal from the single call after it.
      const json& item = at(column, row);
      // A soulbound stack is never sold in bulk; a soul-linked one refuses.
      const bool usableSale = level == 1 && ItemScaling::isStackable(item) && !ItemScaling::isSoulbound(item);
      while (usableSale && ItemScaling::amount(item) > 1 && !ItemScaling::hasSoulLink(item)) sell(column, row);
      if (usableSale) sell(column, row);
      const json& levelField = ItemView(item).level();
      // At `level` 5 an item of level 4 goes and one of level 5 stays; an item without a numeric
      // level is below any limit.
      const bool belowLimit = !levelField.is_number() || levelField.get<double>() < level;
      if (!ItemScaling::isEmpty(item) && !ItemView(item).is(ItemFamily::Usable) &&
          !ItemScaling::hasSoulLink(item) && !ItemScaling::isSoulbound(item) && belowLimit) {
        sell(column, row);
      }
    }
  }
  reorder();
  return summary;
}

std::optional<Cell> InventoryGrid::find(const std::string& text) const {
  for (int row = 0; row < world::kInventoryRows; ++row) {
    for (int column = 0; column < world::kInventoryColumns; ++column) {
      const json& item = at(column, row);
      if (ItemScaling::isEmpty(item)) continue;
      const json& name = ItemScaling::get(item, "name");
      // The type check comes first because get_ref throws when the name is not a string.
      if (name.is_string() && name.get_ref<const std::string&>().find(text) != std::string::npos) {
        return Cell{column, row};
      }
    }
  }
  return std::nullopt;
}

std::optional<Cell> InventoryGrid::findByUID(int64_t uid) const {
  for (int row = 0; row < world::kInventoryRows; ++row) {
    for (int column = 0; column < world::kInventoryColumns; ++column) {
      const json& id = ItemView(at(column, row)).uid();
      if (id.is_number() && id.get<int64_t>() == uid) return Cell{column, row};
    }
  }
  return std::nullopt;
}

void InventoryGrid::raiseCharges() {
  cells.walk([](int, int, json& cell) {
    // Charges belong to the cell's record, so a soulbound stack gains one in total, not one per
    // unit.
    if (ItemScaling::isSoulbound(cell)) cell["charges"] = static_cast<int>(ItemView(cell).charges()) + 1;
  });
}

int InventoryGrid::itemCount() const {
  int count = 0;
  // Cells are counted, not units: a stack of 5 adds 1. isFull relies on this when it compares with
  // the number of cells.
  for (const json& cell : cells.flat()) count += ItemScaling::isEmpty(cell) ? 0 : 1;
  return count;
}

json InventoryGrid::toJson() const {
  json out = json::array();
  for (int row = 0; row < world::kInventoryRows; ++row) {
    for (int column = 0; column < world::kInventoryColumns; ++column) {
      const json& item = at(column, row);
      // Empty cells are left out, so each entry carries its own coordinates to keep the item's
      // position.
      if (!ItemScaling::isEmpty(item)) out.push_back({{"cell", {column, row}}, {"item", item}});
    }
  }
  return out;
}
