// The inventory's record grid: adding with stacks and overflow sales, taking
// out, sorting by family rank, name and level, and the bulk sale.
#include "items/InventoryGrid.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "items/ItemScaling.h"
#include "world/WorldConstants.h"

using nlohmann::json;

namespace {

// Ranks a family for sorting, lowest first, so weapons lead and gold comes last. The family "hat"
// is left out on purpose of this table, which lets the sort test cover a family without a rank.
const json kOrder = {{"weapon", 0}, {"shield", 1}, {"head", 2},   {"chest", 3},
                     {"boots", 4},  {"ring", 5},   {"usable", 6}, {"gold", 7}};

json item(const std::string& name, const std::string& family, double price = 10) {
  return {{"name", name},   {"type", "items"},    {"family", family},
          {"texture", "t"}, {"rarity", "common"}, {"price", price}};
}

// A record from item() has no "level" key at all, which is a different case from a low level: the
// bulk sale at level 0 takes the first kind and leaves the second.
json levelled(const std::string& name, const std::string& family, int level, double price = 10) {
  json r = item(name, family, price);
  r["level"] = level;
  return r;
}

// The family "usable" is what makes these records stack; the price of 12 is used in the sale sums
// below.
json potion(const std::string& name = "Healing Potion") { return item(name, "usable", 12); }

// A grid with the data file's ranks and a UID counter.
struct InventoryRecords : ::testing::Test {
  // Starts at a known value, so tests can name identities outright: the first item stored without
  // a UID gets 100, the next 101.
  int64_t nextUID = 100;
  InventoryGrid grid{&kOrder};

  // The grid draws identities through this pointer, so a test sees in nextUID how many were handed
  // out.
  void SetUp() override { grid.uidCounter = &nextUID; }

  // Fills every cell, in visiting order, with a distinct sword.
  void fill() {
    // Makes 23 * 3 = 69 additions whatever the grid already holds. On a grid that is partly
    // filled, the swords that find no free cell are sold instead of stored.
    for (int i = 0; i < world::kInventoryColumns * world::kInventoryRows; ++i) {
      grid.add(item("Sword " + std::to_string(i), "weapon"), false);
    }
  }

  // Gives an empty string for a cell that holds the empty record.
  std::string nameAt(int column, int row) const { return ItemScaling::text(grid.at(column, row), "name"); }

  // The item names in visiting order, up to the first empty cell.
  std::vector<std::string> names() const {
    // Stops at the first hole, so items behind one do not show up. Use it on a packed grid, as
    // after a sort or a bulk sale.
    std::vector<std::string> out;
    for (const json& r : grid.cells.flat()) {
      if (ItemScaling::isEmpty(r)) break;
      out.push_back(ItemScaling::text(r, "name"));
    }
    return out;
  }
};

}  // namespace

TEST_F(InventoryRecords, StartsEmptyWithEveryCellHoldingTheEmptyRecord) {
  EXPECT_EQ(grid.cells.width(), 23);
  EXPECT_EQ(grid.cells.height(), 3);
  for (const json& r : grid.cells.flat()) EXPECT_EQ(r, ItemScaling::emptyRecord());
  EXPECT_EQ(grid.itemCount(), 0);
  EXPECT_EQ(grid.toJson(), json::array());
}

TEST_F(InventoryRecords, AddFillsCellsInRowOrderAndGivesIdentities) {
  // The 23 columns of row 0 take levels 0 to 22 and the 24th axe starts row 1. With identities
  // from 100 on, that axe gets 123 and the counter stands at 124.
  for (int i = 0; i < 24; ++i) grid.add(levelled("Axe", "weapon", i), false);
  EXPECT_EQ(grid.at(22, 0)["level"], 22);
  EXPECT_EQ(grid.at(0, 1)["level"], 23) << "after column 22 comes the next row";
  EXPECT_EQ(grid.at(0, 0)["UID"], 100);
  EXPECT_EQ(grid.at(0, 1)["UID"], 123);
  EXPECT_EQ(nextUID, 124);
  EXPECT_EQ(grid.at(0, 0)["amount"], 1);

  // This record brings its own UID, so the counter must not move. It lands in the 25th cell, which
  // is column 1 of row 1.
  json known = item("Shield", "shield");
  known["UID"] = 7;
  const auto result = grid.add(known, false);
  EXPECT_EQ(result.outcome, InventoryGrid::Outcome::Stored);
  EXPECT_EQ(result.cell, (Cell{1, 1}));
  EXPECT_EQ(grid.at(1, 1)["UID"], 7) << "an item keeps the identity it has";
  EXPECT_EQ(nextUID, 124);

  EXPECT_EQ(grid.add(ItemScaling::emptyRecord()).outcome, InventoryGrid::Outcome::Ignored);
  EXPECT_EQ(grid.itemCount(), 25);
}

TEST_F(InventoryRecords, UsableItemsStackByNameOneUnitAtATime) {
  grid.add(potion(), false);
  json five = potion();
  five["amount"] = 5;
  // The incoming amount of 5 is not added: the stack goes from 1 to 2.
  auto result = grid.add(five, false);
  EXPECT_EQ(result.outcome, InventoryGrid::Outcome::Stacked);
  EXPECT_EQ(result.cell, (Cell{0, 0}));
  EXPECT_EQ(grid.at(0, 0)["amount"], 2) << "a stack grows by one, whatever the record carries";
  EXPECT_EQ(nextUID, 101) << "a unit joining a stack gets no identity of its own";

  // Equipment never stacks, even under the same name.
  grid.add(item("Club", "weapon"), false);
  grid.add(item("Club", "weapon"), false);
  // The count is of occupied cells and not of units: one stack of two potions and two clubs make
  // 3.
  EXPECT_EQ(grid.itemCount(), 3);

  // A hole before the stack takes the next potion as a new stack; stacks never merge.
  grid.remove(0, 0);
  grid.add(potion("Great Healing"), false);
  EXPECT_EQ(nameAt(0, 0), "Great Healing");
  // Opens a hole right after the stack at column 0. The search for a stack and for a free cell
  // follows visiting order, so the stack is met first and the hole stays empty.
  grid.remove(1, 0);
  grid.add(potion("Great Healing"), false);
  EXPECT_EQ(grid.at(0, 0)["amount"], 2) << "the first stack comes before the hole";
  EXPECT_EQ(nameAt(1, 0), "");
}

// A soulbound unit (a boss's first drop) and a plain one of the same name keep
// stacks of their own, whichever comes first: the flag neither spreads to the
// plain units nor is lost in their stack.
TEST_F(InventoryRecords, SoulboundAndPlainUnitsOfOneNameStackApart) {
  json bound = potion("Mirror");
  bound["soulbound"] = true;
  for (bool boundFirst : {true, false}) {
    SCOPED_TRACE(boundFirst);
    grid.fillEmpty(true);
    grid.add(boundFirst ? bound : potion("Mirror"), false);
    grid.add(boundFirst ? potion("Mirror") : bound, false);
    EXPECT_EQ(grid.add(bound, false).outcome, InventoryGrid::Outcome::Stacked);
    EXPECT_EQ(grid.add(potion("Mirror"), false).outcome, InventoryGrid::Outcome::Stacked);
    ASSERT_EQ(grid.itemCount(), 2);
    for (const Cell c : {Cell{0, 0}, Cell{1, 0}}) {
      const json& r = grid.at(c.x, c.y);
      EXPECT_EQ(r["amount"], 2);
      EXPECT_EQ(ItemScaling::isSoulbound(r), (c.x == 0) == boundFirst) << c.x;
    }
  }
}

TEST_F(InventoryRecords, AFullGridSellsWhatComesInstead) {
  fill();
  ASSERT_TRUE(grid.isFull());
  const json before = grid.toJson();
  json bound = levelled("Crown", "head", 9, 250.5);
  bound["soulbound"] = true;
  for (const json& r : {bound, potion()}) {
    const auto result = grid.add(r);
    EXPECT_EQ(result.outcome, InventoryGrid::Outcome::Sold) << r["name"];
    EXPECT_DOUBLE_EQ(result.gold, r["price"].get<double>()) << r["name"];
  }
  EXPECT_EQ(grid.toJson(), before) << "nothing in the grid changed";
  EXPECT_EQ(nextUID, 169) << "sold items were never stored";
  EXPECT_EQ(grid.add(potion()).displaced, nullptr) << "nothing made room for them";

  // A usable item still joins a stack that is already there.
  grid.remove(5, 2);
  grid.add(potion());
  grid.remove(6, 2);
  fill();
  EXPECT_EQ(grid.add(potion()).outcome, InventoryGrid::Outcome::Stacked);
}

// A soul-linked item never leaves the player: a full grid sells the cheapest
// unlevelled item to make room for it, else the lowest-level one (the
// cheapest of that level), never a soulbound or a soul-linked one while
// another is there. A stack goes with all its units.
TEST_F(InventoryRecords, AFullGridMakesRoomForASoulLinkedItem) {
  json mirror = potion("Mirror of the Past");
  mirror["soulLink"] = true;
  mirror["price"] = 2500;
  json bound = levelled("Crown", "head", 1, 5);
  bound["soulbound"] = true;
  json heirloom = item("Heirloom", "ring", 1);
  heirloom["soulLink"] = true;
  json stack = potion();
  stack["amount"] = 3;
  struct Case {
    const char* what;
    std::vector<json> among;  // laid first; the rest of the grid holds level-20 swords
    std::string sold;
    double gold;
  };
  const Case cases[] = {
      {"the lowest level, the cheapest of it",
       {levelled("Axe", "weapon", 3, 50), levelled("Mace", "weapon", 2, 80), levelled("Club", "weapon", 2, 60)},
       "Club",
       60},
      {"an unlevelled item before a levelled one",
       {levelled("Axe", "weapon", 1, 5), item("Cap", "head", 40), item("Vest", "chest", 30)},
       "Vest",
       30},
      {"a stack counts with all its units", {stack, item("Cap", "head", 40)}, "Healing Potion", 36},
      {"never a soulbound item while another is there", {bound, levelled("Axe", "weapon", 4, 50)}, "Axe", 50},
      {"never a soul-linked item", {heirloom, levelled("Axe", "weapon", 4, 50)}, "Axe", 50},
      {"a bag of soulbound items gives up the lowest of them", {bound}, "Crown", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid.fillEmpty(true);
    for (const json& r : c.among) grid.add(r, false);
    const bool boundOnly = c.among.size() == 1;
    while (!grid.isFull()) {
      json filler = levelled("Sword", "weapon", 20, 500);
      if (boundOnly) filler["soulbound"] = true;
      grid.add(filler, false);
    }
    const auto result = grid.add(mirror, false);
    EXPECT_EQ(result.outcome, InventoryGrid::Outcome::Stored);
    EXPECT_EQ(ItemScaling::text(result.displaced, "name"), c.sold);
    EXPECT_DOUBLE_EQ(result.gold, c.gold) << "the price of every unit sold";
    EXPECT_EQ(ItemScaling::text(grid.at(result.cell.x, result.cell.y), "name"), "Mirror of the Past");
    EXPECT_TRUE(grid.isFull());
    EXPECT_FALSE(grid.find(c.sold)) << "the sold item left the grid";
  }

  // A grid of nothing but soul-linked items has no room to make: the new one is sold as before.
  grid.fillEmpty(true);
  while (!grid.isFull()) grid.add(heirloom, false);
  const auto result = grid.add(mirror, false);
  EXPECT_EQ(result.outcome, InventoryGrid::Outcome::Sold);
  EXPECT_EQ(result.displaced, nullptr);
}

TEST_F(InventoryRecords, SortByFamilyRankNameAndLevel) {
  // Added in scrambled order. "sword" at level 3 comes before "Sword" at level 1, so the expected
  // order needs both the comparison without case and the one by level.
  const json records[] = {
      potion("Rage Potion"),
      levelled("sword", "weapon", 3),
      item("Unranked", "hat"),
      levelled("Sword", "weapon", 1),
      item("Sword", "weapon"),
      levelled("*Swoaxe*", "weapon", 9),
      levelled("Buckler", "shield", 2),
      levelled("Axe", "weapon", 12),
      levelled("Amulet", "ring", 1),
      potion("Healing Potion"),
  };
  for (const json& r : records) grid.add(r, false);
  grid.remove(4, 0);  // a hole in the middle
  // The hole left by the unlevelled Sword takes the boots, which brings the count back to 10
  // before the sort.
  grid.add(levelled("Boots", "boots", 4), false);
  grid.reorder();
  const std::vector<std::string> want = {
      "*Swoaxe*", "Axe",   "Sword",  "sword",  // combined names first; case does not count
      "Buckler",  "Boots", "Amulet", "Healing Potion", "Rage Potion",
      "Unranked",  // a family without a rank after every ranked one
  };
  EXPECT_EQ(names(), want);
  EXPECT_EQ(grid.at(2, 0)["level"], 1) << "lower levels first among equal names";
  EXPECT_EQ(grid.at(3, 0)["level"], 3);
  EXPECT_EQ(grid.itemCount(), 10);
  for (int c = 10; c < 23; ++c) EXPECT_TRUE(ItemScaling::isEmpty(grid.at(c, 0)));

  // An unlevelled item follows the levelled ones of the same name.
  grid.add(item("Axe", "weapon"));
  // Column 1 keeps the axe of level 12 and the new one, without a level, goes behind it to column
  // 2.
  EXPECT_EQ(nameAt(1, 0), "Axe");
  EXPECT_EQ(nameAt(2, 0), "Axe");
  EXPECT_FALSE(grid.at(2, 0).contains("level"));
}

TEST_F(InventoryRecords, AddSortsUnlessToldNotToAndReportsTheFinalCell) {
  grid.add(item("Ring", "ring"));
  grid.add(item("Cap", "head"), false);
  EXPECT_EQ(nameAt(1, 0), "Cap") << "left where it landed";
  // The dagger first lands in column 2, the first free cell, and the sort then moves it to the
  // front. The result gives the cell after the sort, which a caller needs to find the item again.
  const auto result = grid.add(item("Dagger", "weapon"));
  EXPECT_EQ(result.cell, (Cell{0, 0}));
  EXPECT_EQ(names(), (std::vector<std::string>{"Dagger", "Cap", "Ring"}));
}

TEST_F(InventoryRecords, TakingItemsOut) {
  // The layout is Bow (100) in column 0, two potions in one stack (101) in column 1 and Cap (102)
  // in column 2.
  grid.add(item("Bow", "weapon"), false);
  grid.add(potion(), false);
  grid.add(potion(), false);
  grid.add(item("Cap", "head"), false);

  EXPECT_EQ(grid.find("Healing"), (Cell{1, 0}));
  EXPECT_EQ(grid.find("healing"), std::nullopt) << "case matters";
  EXPECT_EQ(grid.findByUID(102), (Cell{2, 0}));

  EXPECT_TRUE(grid.takeOne(1, 0));
  EXPECT_EQ(grid.at(1, 0)["amount"], 1) << "a stack keeps its cell";
  EXPECT_TRUE(grid.takeOne(1, 0));
  EXPECT_TRUE(ItemScaling::isEmpty(grid.at(1, 0))) << "the last unit empties it";
  EXPECT_FALSE(grid.takeOne(1, 0));

  // Hands back the record and puts the empty record in its cell. A UID that is not in the grid
  // gives null.
  const json cap = grid.removeByUID(102);
  EXPECT_EQ(cap["name"], "Cap");
  EXPECT_EQ(grid.at(2, 0), ItemScaling::emptyRecord());
  EXPECT_TRUE(grid.removeByUID(102).is_null());

  // The third argument leaves null in the cell instead of the empty record. Code that reads cells
  // must cope with both forms, and so must the search for a free cell.
  const json bow = grid.remove(0, 0, true);
  EXPECT_EQ(bow["name"], "Bow");
  EXPECT_TRUE(grid.at(0, 0).is_null()) << "left unfilled";
  // Columns run from 0 to 22, so 23 is outside the grid and gives null like other misses.
  EXPECT_TRUE(grid.remove(23, 0).is_null());
  EXPECT_EQ(grid.add(item("Axe", "weapon"), false).cell, (Cell{0, 0})) << "an unfilled cell takes items too";
}

TEST_F(InventoryRecords, FillEmptyKeepsSoulboundItemsInTheirCells) {
  json bound = levelled("Kingsblade", "weapon", 14);
  bound["soulbound"] = true;
  bound["charges"] = 1;
  grid.add(item("Club", "weapon"), false);
  grid.add(bound, false);
  grid.add(potion(), false);
  // Leaves null where the potion was, so that fillEmpty() has an unfilled cell to repair.
  grid.remove(2, 0, true);

  // Raises the count on records that already have one; the club does not gain the key.
  grid.raiseCharges();
  EXPECT_EQ(grid.at(1, 0)["charges"], 2);
  EXPECT_FALSE(grid.at(0, 0).contains("charges"));

  // The club goes and the soulbound sword stays in column 1, so nothing is packed towards the
  // front. Passing true, as below, removes soulbound items as well.
  grid.fillEmpty();
  EXPECT_EQ(grid.itemCount(), 1);
  EXPECT_EQ(nameAt(1, 0), "Kingsblade");
  EXPECT_EQ(grid.at(2, 0), ItemScaling::emptyRecord()) << "unfilled cells get the empty record";
  grid.fillEmpty(true);
  EXPECT_EQ(grid.itemCount(), 0);
}

TEST_F(InventoryRecords, BulkSale) {
  auto stock = [this] {
    grid.fillEmpty(true);
    grid.add(item("Club", "weapon", 5), false);
    grid.add(levelled("Axe", "weapon", 1, 20), false);
    grid.add(levelled("Helm", "head", 4, 40), false);
    json bound = levelled("Crown", "head", 2, 300);
    bound["soulbound"] = true;
    grid.add(bound, false);
    json linked = item("Heirloom", "ring", 1000);
    linked["soulLink"] = true;
    grid.add(linked, false);
    for (int i = 0; i < 3; ++i) grid.add(potion(), false);
    json mirror = potion("Mirror of the Past");
    mirror["soulLink"] = true;
    grid.add(mirror, false);
    grid.add(mirror, false);
    // A boss's first drop is soulbound, a usable one too.
    json draught = potion("Bound Draught");
    draught["soulbound"] = true;
    grid.add(draught, false);
    grid.add(draught, false);
  };
  struct Case {
    int level;
    std::vector<std::string> kept;  // in sorted order
    double gold;
    int units, refused;
  };
  const Case cases[] = {
      // 0: exactly the unlevelled equipment; usable items and levelled gear stay.
      {0, {"Axe", "Crown", "Helm", "Heirloom", "Bound Draught", "Healing Potion", "Mirror of the Past"}, 5, 1, 0},
      // 1: also every usable unit that is neither soulbound nor soul-linked, and
      // everything below level 1; the mirror refuses.
      {1, {"Axe", "Crown", "Helm", "Heirloom", "Bound Draught", "Mirror of the Past"}, 5 + 3 * 12, 4, 1},
      // 2 and above: usable items stay again.
      {2, {"Crown", "Helm", "Heirloom", "Bound Draught", "Healing Potion", "Mirror of the Past"}, 5 + 20, 2, 0},
      {5, {"Crown", "Heirloom", "Bound Draught", "Healing Potion", "Mirror of the Past"}, 5 + 20 + 40, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    stock();
    double heard = 0;
    std::vector<std::string> refusals;
    const auto summary = grid.sellAll(c.level, [&](const InventoryGrid::Sale& sale) {
      if (sale.refused) refusals.push_back(sale.record["name"]);
      heard += sale.gold;
    });
    EXPECT_EQ(names(), c.kept);
    EXPECT_DOUBLE_EQ(summary.gold, c.gold);
    EXPECT_DOUBLE_EQ(heard, c.gold);
    EXPECT_EQ(summary.units, c.units);
    EXPECT_EQ(summary.refused, c.refused);
    EXPECT_EQ(refusals.size(), size_t(c.refused));
  }
  // The mirror's stack is whole after its refusal, the soulbound one too.
  stock();
  grid.sellAll(1);
  EXPECT_EQ(grid.find("Mirror"), (Cell{5, 0}));
  EXPECT_EQ(grid.at(5, 0)["amount"], 2);
  EXPECT_EQ(grid.find("Bound"), (Cell{4, 0}));
  EXPECT_EQ(grid.at(4, 0)["amount"], 2);
}

TEST_F(InventoryRecords, SellingOneUnit) {
  for (int i = 0; i < 3; ++i) grid.add(potion(), false);
  json linked = item("Heirloom", "ring", 1000);
  linked["soulLink"] = true;
  grid.add(linked, false);

  // Sells a single unit: the gold is the price of one, 12, and the stack drops from 3 to 2.
  auto sale = grid.sellOne(0, 0);
  ASSERT_TRUE(sale);
  EXPECT_DOUBLE_EQ(sale->gold, 12);
  EXPECT_EQ(sale->record["amount"], 3) << "the record as it was before the sale";
  EXPECT_EQ(grid.at(0, 0)["amount"], 2);

  // A refusal still returns a sale, marked as refused and worth 0. An empty result means there was
  // no item in the cell, so callers must check both.
  sale = grid.sellOne(1, 0);
  ASSERT_TRUE(sale);
  EXPECT_TRUE(sale->refused);
  EXPECT_EQ(sale->gold, 0);
  EXPECT_EQ(nameAt(1, 0), "Heirloom");
  EXPECT_FALSE(grid.sellOne(5, 0)) << "nothing to sell in an empty cell";
}

TEST_F(InventoryRecords, StateDumpListsItemsWithTheirCells) {
  // Bow takes UID 100 and the potion 101. With the bow removed, the dump skips its cell and still
  // gives the potion's own position as column, then row.
  grid.add(item("Bow", "weapon"), false);
  grid.add(potion(), false);
  grid.remove(0, 0);
  const json dump = grid.toJson();
  ASSERT_EQ(dump.size(), 1u);
  EXPECT_EQ(dump[0]["cell"], json({1, 0}));
  EXPECT_EQ(dump[0]["item"]["name"], "Healing Potion");
  EXPECT_EQ(dump[0]["item"]["UID"], 101);
}
