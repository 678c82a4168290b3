#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "items/ItemLedger.h"
#include "world/Cell.h"
#include "world/Grid2D.h"
#include "world/WorldConstants.h"

// The records behind the inventory: 23 columns by 3 rows of item records,
// every empty cell holding the empty record. This is the bookkeeping only
// (adding with stacks and overflow sales, taking out, sorting, bulk sales);
// the panel and its widgets sit on top of it and do the talking, the sounds
// and the crediting of gold with what these operations report.
//
// Cells are always visited row by row, column fastest: (0, 0) ... (22, 0),
// (0, 1) ... (22, 2). Adding, finding, selling and sorting all follow it.
class InventoryGrid {
 public:
  // `itemOrder` is the data file's ItemOrder section (family to sort rank);
  // without it the sort only packs the items by name and level.
  explicit InventoryGrid(const nlohmann::json* itemOrder = nullptr);

  const nlohmann::json* itemOrder;
  // The player's next free item UID. When set, a record that lands in a cell
  // without a UID takes one from it.
  int64_t* uidCounter = nullptr;
  // When set, hears of the items that stop being items here: those merged
  // into a stack and those the cells are emptied of.
  ItemLedger* ledger = nullptr;
  // Heard after every change of the cells (the panel rebuilds its widgets).
  std::function<void()> changed;
  // A cell that holds null has been left unfilled by `remove`; `fillEmpty`
  // and `reorder` put the empty record back.
  Grid2D<nlohmann::json> cells;

  enum class Outcome { Stored, Stacked, Sold, Ignored };
  struct AddResult {
    Outcome outcome = Outcome::Ignored;
    Cell cell;        // Stored, Stacked: where the item lies after the call
    double gold = 0;  // Sold: the record's price; with `displaced`: all its units' price
    // Stored into a full grid: the item taken out to make room, as it was
    // (all its units), for the caller to sell; null otherwise.
    nlohmann::json displaced;
  };

  // Puts a record into the first cell, in visiting order, that either holds
  // a usable item of the same name (the stack grows by exactly one unit,
  // whatever the record's own amount) or is empty (the record is copied in,
  // with amount 1 when it has none). With no such cell the item is sold: its
  // price comes back in `gold` and the grid is unchanged; this happens to
  // soulbound items too. A soul-linked item is never sold so: the item of
  // `roomFor` leaves its cell for it instead, and comes back in `displaced`
  // (only when every cell holds a soul-linked item is the new one sold).
  // `sort` asks for a `reorder` after storing; the panel passes false while
  // it is open, so that holes stay where the player left them. Adding the
  // empty record changes nothing.
  AddResult add(const nlohmann::json& record, bool sort = true);
  // The cell a full grid gives up for a soul-linked item: never a
  // soul-linked one, a soulbound one only when nothing else is there; of the
  // rest the cheapest unlevelled item (its price times its units), else the
  // lowest-level one, the cheapest of that level; ties go to the first in
  // visiting order. None when every cell holds a soul-linked item.
  std::optional<Cell> roomFor() const;

  // Takes the record out of a cell and returns it (null outside the grid).
  // The cell gets a fresh empty record, or stays unfilled when asked.
  nlohmann::json remove(int column, int row, bool leaveUnfilled = false);
  // Takes out the item with this UID; null when no cell holds it.
  nlohmann::json removeByUID(int64_t uid);
  // One unit leaves the cell: the last unit empties it, a larger stack keeps
  // its cell with one unit less. False for an empty cell.
  bool takeOne(int column, int row);

  // Empties every cell except those holding soulbound items, or every cell
  // when `clearAll` is set. What goes is noted in the ledger under `why`.
  void fillEmpty(bool clearAll = false, ItemLedger::Exit why = ItemLedger::Exit::GivenUpAtReset);

  // Sorts the items by family rank, then name (ignoring case, by character
  // codes, so combined "*..." names come first), then level, and lays them
  // out again from (0, 0). Items of a family without a rank follow the
  // ranked ones, unlevelled items follow levelled ones of the same name, and
  // the empty cells come last. Items equal in all three keep their order.
  void reorder();

  struct Sale {
    nlohmann::json record;  // the item as it was before the sale
    Cell cell;
    double gold = 0;       // one unit's price; 0 when refused
    bool refused = false;  // soul-linked items are never sold
  };
  using SaleListener = std::function<void(const Sale&)>;

  // Sells one unit of a cell's item, as a drop on the sell corner does.
  // Soul-linked items are refused; nothing happens to an empty cell.
  std::optional<Sale> sellOne(int column, int row);

  struct SaleSummary {
    double gold = 0;
    int units = 0;
    int refused = 0;
  };
  // The bulk sale, cell by cell in visiting order:
  //  - at level 1 every usable unit is sold, but for soulbound stacks, which
  //    stay, and soul-linked ones, which refuse;
  //  - every equipment item that is not soul-linked, not soulbound and has
  //    no level or a level below `level` is sold.
  // So 0 sells exactly the unlevelled equipment, 1 also every usable unit,
  // 2 and above keep the usable items. `onSale` hears every sale and every
  // refusal as it happens (to credit the gold and report it). Sorts at the end.
  SaleSummary sellAll(int level = 0, const SaleListener& onSale = {});

  // The first cell whose item's name contains the text (case matters).
  std::optional<Cell> find(const std::string& text) const;
  std::optional<Cell> findByUID(int64_t uid) const;

  // +1 combination charge for every soulbound item in the cells.
  void raiseCharges();

  // The record of a cell; null outside the grid.
  const nlohmann::json& at(int column, int row) const { return cells.get(column, row); }
  // The record of a cell, to change in place; nullptr outside the grid.
  nlohmann::json* slot(int column, int row);
  int itemCount() const;
  bool isFull() const { return itemCount() == world::kInventoryColumns * world::kInventoryRows; }

  // The state dump: [{"cell": [column, row], "item": record}, ...] for every
  // cell that holds an item, in visiting order.
  nlohmann::json toJson() const;

 private:
  // Sorts and returns the cell (flat index) where the record that lay at
  // `follow` ends up; -1 in, -1 out.
  int reorderTracking(int follow);
  void notify();
  static Cell cellOf(int index) { return {index % world::kInventoryColumns, index / world::kInventoryColumns}; }
};
