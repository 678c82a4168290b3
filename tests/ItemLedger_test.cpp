// The item ledger: its list of the latest notes stays bounded while its
// totals keep counting, every way an item leaves the player is noted at its
// source with its reason, and moving an item between the player's own places
// notes nothing.
#include "items/ItemLedger.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "ItemDesk.h"
#include "actors/Item.h"
#include "flow/SaveData.h"
#include "items/Combinator.h"
#include "ui/ItemBoard.h"

namespace {

using nlohmann::json;
using Exit = ItemLedger::Exit;

// The UID is what the checks below tell the notes apart by.
json withUID(int64_t uid) { return {{"name", "Thing"}, {"texture", "thing"}, {"UID", uid}}; }

TEST(ItemLedgerList, KeepsTheLatestNotesOnlyWhileTheTotalsKeepCounting) {
  ItemLedger ledger;
  // A quarter more notes than the list holds, so that the oldest ones have to be dropped.
  const auto extra = static_cast<int64_t>(ItemLedger::kRecent / 4);
  for (int64_t uid = 0; uid < static_cast<int64_t>(ItemLedger::kRecent) + extra; ++uid) {
    // The tick moves on before the notes of UID 0, 100, 200 and so on, which puts UID 250 at tick
    // 250 / 100 + 1 = 3.
    if (uid % 100 == 0) ledger.nextTick();
    // Odd UIDs are sold and even ones used, so two reasons share the total.
    ledger.left(withUID(uid), uid % 2 ? Exit::Sold : Exit::Used);
  }
  ledger.left(json{{"name", "Nameless"}, {"texture", "thing"}}, Exit::Stacked);  // no identity
  ledger.left(ItemScaling::emptyRecord(), Exit::Sold);                           // no item at all
  // A unit taken off a stack has a count of its own and adds neither to the exits nor to the list.
  ledger.leftUnit(Exit::Sold);
  ledger.arrived(withUID(7), ItemLedger::Entry::PickedUp);

  // The numbered items plus the nameless one. The empty record and the single unit add nothing.
  const int64_t noted = static_cast<int64_t>(ItemLedger::kRecent) + extra + 1;
  EXPECT_EQ(ledger.totalExits(), noted);
  // One less than the total, because the nameless item left as Stacked.
  EXPECT_EQ(ledger.exits(Exit::Sold) + ledger.exits(Exit::Used), noted - 1);
  EXPECT_EQ(ledger.unitsLeft(Exit::Sold), 1);
  ASSERT_EQ(ledger.recentExits().size(), ItemLedger::kRecent);
  // The list took kRecent + extra + 1 notes and holds kRecent, so UIDs 0 to extra are gone and
  // extra + 1 is the first one left.
  EXPECT_EQ(ledger.recentExits().front().uid, extra + 1) << "the oldest notes went first";
  // A record without a UID is still noted, under -1.
  EXPECT_EQ(ledger.recentExits().back().uid, -1);
  EXPECT_EQ(ledger.recentExits().front().tick, (extra + 1) / 100 + 1);

  const json dump = ledger.toJson();
  EXPECT_EQ(dump["leftTotal"], noted);
  EXPECT_EQ(dump["arrivedTotal"], 1);
  EXPECT_EQ(dump["left"]["stacked"], 1);
  EXPECT_EQ(dump["unitsLeft"]["sold"], 1);
  EXPECT_EQ(dump["arrived"]["pickedUp"], 1);
  ASSERT_EQ(dump["recentLeft"].size(), ItemLedger::kRecent);
  // The nameless item was the last to leave and the tick has not moved since, so its note carries
  // the current tick.
  EXPECT_EQ(dump["recentLeft"].back(), (json{{"UID", -1}, {"why", "stacked"}, {"tick", ledger.tick()}}));
  EXPECT_EQ(dump["recentArrived"][0]["UID"], 7);
}

// Runs each way out through the real game objects, so the notes come from the code that removes
// the item and not from the test. The ledger lives in the player and is not emptied between cases,
// so checks compare against a count taken beforehand.
struct LedgerAtSource : ItemDesk {
  ItemLedger& ledger() { return player->ledger; }

  // Nothing held, no reset level, the base: what each case starts from.
  void clean() {
    // Selection and drag are let go first, so that neither still points to a widget from the case
    // before.
    director->player->itemBoard->drag.select(nullptr);
    director->player->itemBoard->drag.setDragged(nullptr);
    // Widgets were built on references to the slots, so they go before them.
    slotWidgets.clear();
    slots.clear();
    panel->close();
    grid->fillEmpty(true);
    for (const auto& h : player->heroes) h->equipment.remove(true);
    // Assigned directly because setMain would send the item already there back to the inventory,
    // which has just been emptied.
    player->combinator->main = player->combinator->add = ItemScaling::emptyRecord();
    player->combinator->clearResult();
    player->reset = 0;
    player->autoSellLevel = 0;
    director->state = DirectorState::Base;
  }

  // Every UID the player holds.
  std::vector<int64_t> held() const {
    // Looks at the inventory and at worn equipment only. An item lying in the combining panel does
    // not count as held.
    std::vector<int64_t> out;
    for (const json& cell : grid->cells.flat()) {
      if (!ItemScaling::isEmpty(cell)) out.push_back(ItemScaling::number(cell, "UID", -1));
    }
    for (const auto& h : player->heroes) {
      for (const auto& [slot, record] : h->equipment.map) {
        if (!ItemScaling::isEmpty(record)) out.push_back(ItemScaling::number(record, "UID", -1));
      }
    }
    return out;
  }

  json levelled(const std::string& key, int level) {
    // The record is a clone, so setting a level on it leaves the game's item table as it was.
    json record = item(key);
    record["level"] = level;
    return record;
  }
};

using Departure = std::pair<int64_t, Exit>;

// Each case acts and returns the departures it expects; the loop at the end compares them with the
// new notes. UIDs are read before the action, since afterwards the record may no longer be in its
// place.
TEST_F(LedgerAtSource, EveryWayAnItemLeavesIsNotedWithItsReason) {
  struct Case {
    const char* what;
    // Makes items leave; gives what the ledger should note.
    std::function<std::vector<Departure>(LedgerAtSource&)> act;
  };
  const Case cases[] = {
      {"dropped on the sell corner",
       [](LedgerAtSource& t) {
         auto w = t.inCell(t.item("chest_leather"));
         const int64_t uid = w->uid();
         w->sell();
         return std::vector<Departure>{{uid, Exit::Sold}};
       }},
      {"sold off a hero",
       [](LedgerAtSource& t) {
         auto w = t.onHero(1, t.item("ring_copper"));
         const int64_t uid = w->uid();
         w->sell();
         return std::vector<Departure>{{uid, Exit::Sold}};
       }},
      {"a stack's last unit goes with the sell-all button, the others as units",
       [](LedgerAtSource& t) {
         auto vest = t.inCell(t.item("chest_leather"));
         for (int i = 0; i < 3; ++i) t.panel->add(t.item("usable_healing_potion"));
         const Cell stack = *t.grid->find("Healing Potion");
         // The three potions share one cell and so one UID, which is the one the ledger notes when
         // the last unit goes.
         const int64_t potions = ItemScaling::number(t.grid->at(stack.x, stack.y), "UID");
         const int64_t vestUID = vest->uid();
         t.panel->sellAll(1);
         // Three potions make two units and one noted departure. The count runs over the whole
         // test, so an exact 2 holds only while no earlier case sells units with this button.
         EXPECT_EQ(t.ledger().unitsLeft(Exit::SoldAll), 2);
         return std::vector<Departure>{{vestUID, Exit::SoldAll}, {potions, Exit::SoldAll}};
       }},
      {"a worn item displaced into a full inventory",
       [](LedgerAtSource& t) {
         const int64_t worn = t.onHero(0, t.item("weapon_club"))->uid();
         while (!t.grid->isFull()) t.grid->add(t.item("chest_leather"), false);
         // The club coming off finds no free cell, so it is sold instead of stored.
         t.hero(0).equipment.equip(t.item("weapon_fang"), *Equipment::slotToIndex("weapon"));
         return std::vector<Departure>{{worn, Exit::SoldBagFull}};
       }},
      {"sold to make room for a soul-linked item picked up into a full bag, a stack with all its units",
       [](LedgerAtSource& t) {
         t.panel->add(t.item("usable_healing_potion"));
         t.panel->add(t.item("usable_healing_potion"));
         // Both potions lie as one stack in the first cell. The rest of the bag is then filled
         // with level 5 armour, and the stack is what has to go.
         const int64_t potions = ItemScaling::number(t.grid->at(0, 0), "UID");
         while (!t.grid->isFull()) t.grid->add(t.levelled("chest_leather", 5), false);
         // Read after the bag is filled, so the difference is the income from the pickup alone.
         const double gold = t.player->gold();
         Hero& h = t.hero(0);
         json mirror = t.item("usable_mirror");
         // A UID set by hand lets the test look for this very item after the pickup.
         mirror["UID"] = 9005;
         // Placed at the hero's own position, which is also where the pickup looks.
         t.sprites->make<Item>(mirror, h.posX, h.posY);
         h.pickUpItemAt(h.posX, h.posY);
         EXPECT_TRUE(t.grid->findByUID(9005)) << "the mirror is kept";
         // The whole stack is paid for, two units at the full price, although only one departure
         // is noted: the other unit is in the count below.
         EXPECT_DOUBLE_EQ(t.player->gold() - gold, 2 * ItemScaling::number(t.item("usable_healing_potion"), "price"));
         EXPECT_EQ(t.ledger().unitsLeft(Exit::SoldForRoom), 1);
         return std::vector<Departure>{{potions, Exit::SoldForRoom}};
       }},
      {"sold as it is picked up",
       [](LedgerAtSource& t) {
         // clean() sets both values to 0, so the case has to switch automatic selling on. Loot of
         // level 2 lies under the limit of 5.
         t.player->reset = 1;
         t.player->autoSellLevel = 5;
         Hero& h = t.hero(0);
         json loot = t.levelled("chest_leather", 2);
         loot["UID"] = 9001;
         auto lying = t.sprites->make<Item>(loot, h.posX, h.posY);
         h.pickUpItemAt(h.posX, h.posY);
         return std::vector<Departure>{{9001, Exit::AutoSold}};
       }},
      {"merged into a stack of its name",
       [](LedgerAtSource& t) {
         t.panel->add(t.item("usable_healing_potion"));
         json second = t.item("usable_healing_potion");
         // The incoming record is the one that leaves. The stack keeps its own UID and grows to 2.
         second["UID"] = 9002;
         t.player->storeItem(second);
         EXPECT_EQ(ItemScaling::amount(t.grid->at(0, 0)), 2);
         return std::vector<Departure>{{9002, Exit::Stacked}};
       }},
      {"both inputs of a combination",
       [](LedgerAtSource& t) {
         t.player->reset = 1;
         // Enough gold that the price of the combination cannot stop it.
         t.player->getGold(1e9);
         json a = t.item("weapon_club"), b = t.item("weapon_fang");
         a["UID"] = 9003, b["UID"] = 9004;
         // The inputs go straight into the panel and never lie in the inventory, so combining is
         // the only step that can note them.
         t.player->combinator->setMain(a);
         t.player->combinator->setAdd(b);
         const int64_t arrivals = t.ledger().totalEntries();
         t.player->combine();
         EXPECT_EQ(t.ledger().totalEntries(), arrivals + 1) << "the new item came in";
         // The latest entry is the combined item, and its UID has to be found in the grid.
         EXPECT_TRUE(t.grid->findByUID(t.ledger().recentEntries().back().uid)) << "and lies in the inventory";
         return std::vector<Departure>{{9003, Exit::Combined}, {9004, Exit::Combined}};
       }},
      {"the last unit of a usable item used",
       [](LedgerAtSource& t) {
         auto rage = t.inCell(t.item("usable_rage_potion"));
         const int64_t uid = rage->uid();
         // There is one potion only, so a single use takes the last unit and the record with it.
         rage->useItem(t.hero(0));
         return std::vector<Departure>{{uid, Exit::Used}};
       }},
      {"the last healing potion drunk by a hurt hero, the one before as a unit",
       [](LedgerAtSource& t) {
         t.panel->add(t.item("usable_healing_potion"));
         t.panel->add(t.item("usable_healing_potion"));
         const int64_t uid = ItemScaling::number(t.grid->at(0, 0), "UID");
         for (int sip = 0; sip < 2; ++sip) {
           // Life is set back to 1 before each sip, so the hero is hurt for the second one too.
           // The first sip takes a unit, the second the record.
           t.hero(0).life = 1;
           t.hero(0).drinkPotion();
         }
         EXPECT_EQ(t.ledger().unitsLeft(Exit::Drunk), 1);
         return std::vector<Departure>{{uid, Exit::Drunk}};
       }},
      {"a reset: unlevelled items sold, everything else but the soulbound given up",
       [](LedgerAtSource& t) {
         const int64_t ring = t.onHero(2, t.item("ring_copper"))->uid();
         const int64_t unlevelled = t.inCell(t.item("chest_leather"))->uid();
         // Level 3 against no level is what separates an item given up from one that is sold.
         const int64_t kept = t.inCell(t.levelled("head_hood", 3))->uid();
         json bound = t.levelled("boots_worn", 3);
         // Same level as the hood, so the flag alone is the reason it stays.
         bound["soulbound"] = true;
         const int64_t soulbound = t.inCell(bound)->uid();
         t.player->prestigeReset();
         EXPECT_TRUE(t.grid->findByUID(soulbound)) << "the soulbound item stays";
         return std::vector<Departure>{
             {unlevelled, Exit::SoldAtReset}, {kept, Exit::GivenUpAtReset}, {ring, Exit::GivenUpAtReset}};
       }},
      {"worn by a hero who stays behind",
       [](LedgerAtSource& t) {
         // A fifth hero, whose starting gear is left on, unlike that of the four from the setup.
         auto joined = t.player->createHero("archer");
         std::vector<Departure> out;
         for (const auto& [slot, record] : joined->equipment.map) {
           if (!ItemScaling::isEmpty(record)) out.push_back({ItemScaling::number(record, "UID"), Exit::HeroLeft});
         }
         // Without gear the case would expect nothing and pass without testing anything.
         EXPECT_FALSE(out.empty()) << "the archer comes with gear";
         joined->removeAndLock();
         return out;
       }},
      {"everything when the saved game is deleted",
       [](LedgerAtSource& t) {
         t.onHero(3, t.item("ring_copper"));
         t.inCell(t.item("chest_leather"));
         json bound = t.levelled("boots_worn", 3);
         bound["soulbound"] = true;
         t.inCell(bound);
         t.slotWidgets.clear();  // the widgets go before the heroes they show
         t.slots.clear();
         std::vector<Departure> out;
         // Taken from all that is held, so the soulbound boots are expected to leave as well,
         // unlike at a reset.
         for (int64_t uid : t.held()) out.push_back({uid, Exit::SaveDeleted});
         t.director->saveData->clear();
         return out;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clean();
    // Read after clean(), so that whatever the clearing notes is not counted for the case.
    const int64_t before = ledger().totalExits();
    const std::vector<Departure> departures = c.act(*this);
    const int64_t fresh = ledger().totalExits() - before;
    // The loop below steps back this many notes from the end of the list. More than the list holds
    // would put the iterator before its beginning.
    ASSERT_LE(fresh, static_cast<int64_t>(ledger().recentExits().size()));
    // UID and reason's name, in order.
    std::vector<std::pair<int64_t, std::string_view>> noted, expected;
    for (auto it = ledger().recentExits().end() - fresh; it != ledger().recentExits().end(); ++it)
      noted.push_back({it->uid, ItemLedger::name(static_cast<Exit>(it->reason))});
    for (const auto& [uid, why] : departures) expected.push_back({uid, ItemLedger::name(why)});
    // Both sides are sorted, so a case may name its departures in any order. Duplicates stay, so
    // an item noted twice fails the comparison.
    std::sort(expected.begin(), expected.end());
    std::sort(noted.begin(), noted.end());
    EXPECT_EQ(noted, expected);
    // A note alone is not enough: the item must also be gone from the inventory and from every
    // hero.
    const std::vector<int64_t> now = held();
    for (const auto& [uid, why] : departures)
      EXPECT_EQ(std::count(now.begin(), now.end(), uid), 0) << "UID " << uid << " is still held";
  }
}

TEST_F(LedgerAtSource, MovingItemsBetweenThePlayersOwnPlacesNotesNothing) {
  clean();
  player->reset = 1;
  for (const char* key : {"weapon_club", "ring_copper", "chest_leather", "head_hood"}) inCell(item(key));
  onHero(0, item("weapon_fang"));
  // Five items: four in the inventory and the fang on the first hero.
  const std::vector<int64_t> before = held();
  // Read after the setup, so only the moves below can change it.
  const int64_t exits = ledger().totalExits();
  // Finds an item by part of its name and lifts it out of the grid. The record then exists only in
  // the caller's hands until it is put somewhere.
  auto take = [this](const std::string& name) {
    const std::optional<Cell> cell = grid->find(name);
    return cell ? grid->remove(cell->x, cell->y) : json();
  };

  // The club goes on (the fang comes off into the inventory), the ring goes
  // on and over to another hero and back into the inventory, then three items
  // pass through the combining panel and back.
  Equipment& first = hero(0).equipment;
  first.equip(take("Club"), *Equipment::slotToIndex("weapon"));
  first.equip(take("Ring"), *Equipment::slotToIndex("ring1"));
  first.moveTo(*Equipment::slotToIndex("ring1"), hero(1));
  hero(1).equipment.takeOff(*Equipment::slotToIndex("ring1"));
  Combinator& combining = *player->combinator;
  combining.setMain(take("Fang"));
  combining.setAdd(take("Armour"));
  combining.setMain(take("Hood"));  // the fang goes back to the inventory
  // Closing has to bring the armour and the hood back to the inventory. held() does not look into
  // the panel, so an item left there would show as missing below.
  combining.close();

  EXPECT_EQ(ledger().totalExits(), exits);
  std::vector<int64_t> after = held(), expected = before;
  std::sort(after.begin(), after.end());
  std::sort(expected.begin(), expected.end());
  // The places have changed and the UIDs have not; comparing sorted lists shows a lost item as
  // well as a doubled one.
  EXPECT_EQ(after, expected);
}

}  // namespace
