// The inventory panel over the record grid: a widget in every cell, the holes
// an open panel keeps and the sort when it closes, selling what does not fit,
// the bulk sale's gold, the pause option, the button and a tap on a hero.
#include "ui/Inventory.h"

#include "ItemDesk.h"
#include "platform/display/TouchEvent.h"

namespace {

using nlohmann::json;

struct InventoryPanel : ItemDesk {
  // Every cell holds a widget on the very record of its cell.
  void expectAWidgetInEveryCell() {
    for (int r = 0; r < world::kInventoryRows; ++r) {
      for (int c = 0; c < world::kInventoryColumns; ++c) {
        auto widget = panel->at(c, r);
        ASSERT_TRUE(widget) << c << "," << r;
        EXPECT_EQ(&widget->data(), grid->slot(c, r)) << c << "," << r;
        EXPECT_EQ(widget->isEmpty(), ItemScaling::isEmpty(*grid->slot(c, r))) << c << "," << r;
        EXPECT_EQ(widget->image->parent(), panel->holder.get()) << c << "," << r;
      }
    }
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const json& cell : grid->cells.flat()) out.push_back(ItemScaling::text(cell, "name"));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
};

TEST_F(InventoryPanel, EveryCellHoldsAWidgetThroughAddingTakingOutSortingAndEmptying) {
  expectAWidgetInEveryCell();
  for (const char* key : {"weapon_club", "boots_leather", "usable_healing_potion", "ring_looter", "head_hood"})
    panel->add(item(key));
  expectAWidgetInEveryCell();
  panel->remove(1, 0);
  expectAWidgetInEveryCell();
  panel->reorder();
  expectAWidgetInEveryCell();
  grid->takeOne(0, 0);  // a potion drunk behind the panel's back
  expectAWidgetInEveryCell();
  panel->fillEmpty(true);
  expectAWidgetInEveryCell();
  EXPECT_EQ(grid->itemCount(), 0);
}

TEST_F(InventoryPanel, AnOpenPanelKeepsItsHolesAndSortsOnceWhenItCloses) {
  for (const char* key : {"weapon_club", "boots_leather", "usable_healing_potion"}) panel->add(item(key));
  const std::vector<std::string> sorted = names();
  panel->toggle();
  ASSERT_TRUE(panel->opened);
  panel->remove(0, 0);
  panel->add(item("usable_healing_potion"));
  panel->add(item("chest_leather"));
  // The potion's stack comes after the hole, so the new potion starts a stack
  // there; the chest piece fills the next free cell; nothing is sorted.
  EXPECT_EQ(names(), (std::vector<std::string>{"Healing Potion", "Trail Boots", "Healing Potion", "Leather Armour"}));
  panel->toggle();
  EXPECT_FALSE(panel->opened);
  EXPECT_EQ(names().size(), 4u) << "stacks never merge later";
  EXPECT_NE(names(), (std::vector<std::string>{"Healing Potion", "Trail Boots", "Healing Potion", "Leather Armour"}));
  // Closed, a potion joins the first stack.
  panel->add(item("usable_healing_potion"));
  EXPECT_EQ(names().size(), 4u);
}

TEST_F(InventoryPanel, AFullInventorySellsTheNewItemForItsPriceAndSaysSo) {
  for (int i = 0; i < Inventory::kCells; ++i) panel->add(item("weapon_club"));
  ASSERT_TRUE(grid->isFull());
  const double gold = player->gold();
  panel->add(item("boots_leather"));
  EXPECT_EQ(player->gold() - gold, ItemScaling::number(item("boots_leather"), "price"));
  EXPECT_EQ(lastBubble(), "Inventory full");
  EXPECT_EQ(grid->find("Trail Boots"), std::nullopt);
}

TEST_F(InventoryPanel, TheBulkSaleCreditsEverySaleAndSorts) {
  struct Case {
    int level;
    double gold;  // what the sale brings
  } cases[] = {
      // A club of level 3 (10), an unlevelled tunic (price p), three potions (12 each) and a mirror.
      {0, 0},  // only the unlevelled tunic; filled in below
      {1, 36},
      {5, 10},
  };
  const double tunic = ItemScaling::number(item("chest_patched_tunic"), "price");
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    panel->fillEmpty(true);
    json club = item("weapon_club");
    club["level"] = 3;
    club["price"] = 10;
    panel->add(club);
    panel->add(item("chest_patched_tunic"));
    for (int i = 0; i < 3; ++i) panel->add(item("usable_healing_potion"));
    panel->add(item("usable_mirror"));
    const double gold = player->gold();
    panel->sellAll(c.level);
    EXPECT_EQ(player->gold() - gold, c.gold + tunic);
    EXPECT_TRUE(grid->find("Mirror of the Past")) << "a soul-linked item is never sold";
    expectAWidgetInEveryCell();
    EXPECT_EQ(ItemScaling::text(grid->at(0, 0), "name").empty(), false) << "packed from the first cell";
  }
}

TEST_F(InventoryPanel, FindLooksForTheTextAnywhereInTheName) {
  panel->add(item("weapon_club"));
  panel->add(item("usable_great_healing"));
  auto found = panel->find("Great Healing");
  ASSERT_TRUE(found);
  EXPECT_EQ(ItemScaling::text(found->data(), "name"), "Great Healing");
  EXPECT_FALSE(panel->find("great healing")) << "case matters";
}

TEST_F(InventoryPanel, ThePauseOptionHoldsTheWorldOnlyWhileThePanelIsOpen) {
  for (bool option : {false, true}) {
    SCOPED_TRACE(option ? "inventoryPause on" : "inventoryPause off");
    player->inventoryPause = option;
    director->sleep = 0;
    panel->toggle();
    EXPECT_EQ(director->sleep, option ? -1 : 0);
    game->update(1.0 / 60);
    EXPECT_EQ(director->frozen(), option) << "the world still after a frame";
    panel->toggle();
    EXPECT_EQ(director->sleep, 0);
    panel->open();
    EXPECT_EQ(director->sleep, option ? -1 : 0);
    panel->close();
    EXPECT_EQ(director->sleep, 0);
  }
}

TEST_F(InventoryPanel, ThePanelSlidesToItsPlaceAndTheButtonToggles) {
  const float h = game->viewport.height;
  settle(false);
  EXPECT_NEAR(panel->top(), h, 0.5);
  platform::TouchEvent began(platform::TouchPhase::Began, panel->icon->x, panel->icon->y);
  panel->icon->dispatchEvent(began);
  EXPECT_TRUE(panel->opened);
  settle(true);
  EXPECT_NEAR(panel->top(), h - Inventory::kOpenHeight, 0.5);
  panel->icon->alpha = 0.5f;  // a hidden or disarmed button does nothing
  platform::TouchEvent again(platform::TouchPhase::Began, panel->icon->x, panel->icon->y);
  panel->icon->dispatchEvent(again);
  EXPECT_TRUE(panel->opened);
}

TEST_F(InventoryPanel, ATapOnAHeroClosesThePanel) {
  settle(true);
  platform::TouchEvent began(platform::TouchPhase::Began, 0, 0);
  hero(0).bodyImage->dispatchEvent(began);
  EXPECT_FALSE(panel->opened);
}

}  // namespace
