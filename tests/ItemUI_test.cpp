// Item widgets: what a drop means by where it lands, what is dragged, the
// stack sales, using items on heroes, the ring moves between heroes, and the
// drag that a pick-up sets aside and gives back.
#include "ui/ItemBoard.h"
#include "ui/ItemUI.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ItemDesk.h"
#include "actors/Item.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "services/InputManager.h"
#include "world/LevelManager.h"

namespace {

using nlohmann::json;

// Puts items into a real inventory panel, onto heroes or into a combining panel, drags and drops
// their widgets, and checks where each item ends up. Items are followed by UID, because a widget
// can lose its item or be replaced by another on the way. The tests share one path: put the item
// somewhere, settle the panel open or closed, pick the widget up, drop it at a screen point, then
// ask whereIs. The drag, the player, the heroes and the director hold state that outlives a drop,
// so clean() has to run before a scenario that must not see what the one before it left.
struct ItemWidgets : ItemDesk {
  // Everything back to an empty inventory, bare heroes at full life and no drag.
  void clean() {
    // Selection and drag are let go first, while the widgets they may point at still exist; the
    // widget lists are emptied just below.
    director->player->itemBoard->drag.select(nullptr);
    director->player->itemBoard->drag.setDragged(nullptr);
    slotWidgets.clear();
    slots.clear();
    // Without this a case that asks for no combining panel would still find the one an earlier
    // case set up.
    board->combinator = nullptr;
    combiner.main = combiner.add = ItemScaling::emptyRecord();
    panel->close();
    panel->fillEmpty(true);
    for (const auto& h : player->heroes) {
      h->equipment.remove(true);
      // The drop cases halve a hero's life, so each hero is brought back to life and then filled
      // up before the next case measures healing.
      h->revive();
      h->fullHeal();
    }
    // This and the next lines undo what a drop case sets: the reset level, the tutorial step and
    // Shift. The dungeon state matters too, since a potion's effect is not cast in the base.
    player->reset = 0;
    player->tutorialState = TutorialState::Ended;
    game->input->shiftHeld = false;
    director->state = DirectorState::Dungeon;
  }
};

// Where the item lies before the drag. The same drop point can mean different things by origin: at
// (300, 380) in the open panel a cell item stays put, while an equipped one returns to the
// inventory.
enum class From { Cell, Slot, Combiner };

TEST_F(ItemWidgets, TheDropRulesByZoneWidgetResetLevelTutorialAndShift) {
  // The panel open rests at y 330 (sell area below y 406 right of x 747);
  // the stand-in combining panel covers x 420 to 594, y 20 to 114 (main left of 473).
  struct Case {
    const char* what;
    From from;
    const char* key;  // an Items key, or "" for an item that fits no slot
    float x, y;
    bool open;
    int reset;
    // equip0 puts the tutorial in its equip step, which blocks the sell area. combiner sets up the
    // combining panel, which takes items only once reset is above 0.
    bool equip0, shift, combiner;
    std::string expected;  // where the item is afterwards ("" sold or used up); "stays" for where it was
    // The line the player must have spoken last. An empty text means that speech is not checked,
    // not that the player must be silent.
    const char* said = "";
    bool soulbound = false;
  } cases[] = {
      {"a weapon above the panel goes on the hero of the column", From::Cell, "weapon_club", 300, 200, true, 0, false,
       false, false, "hero 1 weapon"},
      {"a column boundary counts as hero 0", From::Cell, "weapon_club", 198, 200, true, 0, false, false, false,
       "hero 0 weapon"},
      {"right of the last column counts as hero 0", From::Cell, "weapon_club", 795, 200, true, 0, false, false, false,
       "hero 0 weapon"},
      {"the sell area sells", From::Cell, "weapon_club", 770, 420, true, 0, false, false, false, ""},
      {"the sell area does not sell in the tutorial's equip step", From::Cell, "weapon_club", 770, 420, true, 0, true,
       false, false, "stays"},
      {"Shift sells wherever the item lands", From::Cell, "weapon_club", 300, 200, true, 0, false, true, false, ""},
      {"Shift over the combining panel combines a combinable item", From::Cell, "weapon_club", 450, 60, true, 1, false,
       true, true, "combiner main"},
      {"right of its x + 53 the item goes to the add slot", From::Cell, "weapon_club", 520, 60, true, 1, false, false,
       true, "combiner add"},
      {"before the first reset the combining panel is only a hero column", From::Cell, "weapon_club", 450, 60, true, 0,
       false, false, true, "hero 2 weapon"},
      {"a usable item is refused by the combining panel, then used on the hero of the column", From::Cell,
       "usable_healing_potion", 450, 60, true, 1, false, false, true, "", "I can't combine that"},
      {"a drop inside the open panel leaves the item in its cell", From::Cell, "weapon_club", 300, 380, true, 0, false,
       false, false, "stays"},
      {"an item that fits no slot stays in its cell", From::Cell, "", 300, 200, true, 0, false, false, false, "stays"},
      {"a soul-linked item is not sold", From::Cell, "usable_mirror", 770, 420, true, 0, false, false, false, "stays",
       "I can't sell that"},
      {"an equipped item dropped into the open panel goes back to the inventory", From::Slot, "weapon_club", 300, 380,
       true, 0, false, false, false, "cell 0 0"},
      {"an equipped item dropped on its own column changes nothing", From::Slot, "weapon_club", 100, 200, true, 0,
       false, false, false, "stays"},
      {"an equipped item dropped on another hero's column moves to that hero", From::Slot, "weapon_club", 300, 200,
       true, 0, false, false, false, "hero 1 weapon"},
      {"with the panel closed a low drop still counts by its column", From::Slot, "weapon_club", 300, 380, false, 0,
       false, false, false, "hero 1 weapon"},
      {"a combining item dropped below the panel goes back to the inventory", From::Combiner, "weapon_club", 300, 380,
       true, 1, false, false, true, "cell 0 0"},
      {"an equipped item sold from the sell area leaves its hero", From::Slot, "weapon_club", 770, 420, true, 0, false,
       false, false, ""},
      {"a soulbound item is sold in the sell area", From::Cell, "weapon_club", 770, 420, true, 0, false, false, false,
       "", "", true},
      {"an item sold from the combining panel is gone from it", From::Combiner, "weapon_club", 770, 420, true, 1, false,
       false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one player and one panel, so each starts from the cleaned state and its
    // settings are applied on top.
    clean();
    settle(c.open);
    if (c.combiner) useCombiner();
    player->reset = c.reset;
    if (c.equip0) player->tutorialState = TutorialState::Equip0;
    // The made-up record belongs to a family that no hero slot takes, so a drop on a hero's column
    // has to leave it in its cell.
    json record = *c.key ? item(c.key) : json{{"name", "Odd Stone"}, {"family", "gem"}, {"price", 5}};
    if (c.soulbound) record["soulbound"] = true;
    // An equipped item starts on hero 0. That makes x 100 its own column, where nothing changes,
    // and x 300 the column of hero 1, where it moves.
    std::shared_ptr<ItemUI> widget = c.from == From::Cell   ? inCell(record)
                                     : c.from == From::Slot ? onHero(0, record)
                                                            : inCombiner(record);
    ASSERT_TRUE(widget);
    // UID and place are read before the drag, since a sold or used item can no longer be asked for
    // them afterwards. "stays" is later compared with this place.
    const int64_t uid = widget->uid();
    const std::string before = whereIs(uid);
    // The potion case drops at x 450, in the column of hero 2. At half life any healing shows; at
    // full life a drunk potion could not be told from a lost one.
    hero(2).life = hero(2).lifeMax / 2;
    const int hurt = hero(2).life;
    const double gold = player->gold();
    game->input->shiftHeld = c.shift;

    widget->drag();
    EXPECT_EQ(director->player->itemBoard->drag.draggedItem(), widget);
    widget->dropAt(c.x, c.y);

    EXPECT_FALSE(director->player->itemBoard->drag.draggedItem());
    EXPECT_EQ(whereIs(uid), c.expected == "stays" ? before : c.expected);
    // An empty expected place has two readings. A usable item was used up, so gold must not change
    // and hero 2 must have gained life; anything else was sold, so gold must rise by exactly the
    // record's price.
    const bool sold = c.expected.empty() && ItemScaling::text(record, "family") != "usable";
    EXPECT_EQ(player->gold() - gold, sold ? ItemScaling::number(record, "price") : 0);
    if (c.expected.empty() && !sold) {
      EXPECT_GT(hero(2).life, hurt) << "the potion was drunk";
    }
    if (*c.said) {
      EXPECT_EQ(player->lastSpeech, c.said);
    }
    // A widget whose item has left may have given its picture back, so the return to the home
    // position is checked only while there is a picture.
    if (widget->image) {
      EXPECT_EQ(widget->image->x, widget->initX) << "the picture goes home";
    }
  }
}

// heroAt falls back to hero 0 for every x that is not strictly inside the column of a present
// hero: on the boundaries 198 and 394, at the screen's edges, and over columns without a hero. So
// x 500 means hero 2 in a party of four, but hero 0 in a party of two.
TEST_F(ItemWidgets, TheHeroColumnsAndTheirEdges) {
  struct Case {
    float x;
    int heroes, hero;
  } cases[] = {{100, 4, 0}, {300, 4, 1}, {500, 4, 2}, {700, 4, 3}, {198, 4, 0}, {394, 4, 0},
               {0, 4, 0},   {795, 4, 0}, {500, 2, 0}, {300, 2, 1}, {300, 1, 0}};
  auto widget = inCell(item("weapon_club"));
  // The loop shortens the player's own list, so the full party is kept here to cut each case from
  // and to put back at the end.
  const auto party = player->heroes;
  for (const Case& c : cases) {
    player->heroes.assign(party.begin(), party.begin() + c.heroes);
    EXPECT_EQ(widget->heroAt(c.x), &hero(c.hero)) << "x " << c.x << " with " << c.heroes << " heroes";
  }
  player->heroes = party;
}

// The decision rests on the record alone, with no widget or panel needed. Usable and soul-linked
// items are refused, and an item that is already a combination needs a charge left: a missing
// "charges" counts like 0, while 1 is enough.
TEST_F(ItemWidgets, WhatTheCombiningPanelTakes) {
  struct Case {
    json record;
    bool takes;
  } cases[] = {
      {{{"family", "weapon"}, {"rarity", "rare"}}, true},
      {{{"family", "usable"}, {"rarity", "common"}}, false},
      {{{"family", "ring"}, {"soulLink", true}}, false},
      {{{"family", "ring"}, {"rarity", "combine"}}, false},
      {{{"family", "ring"}, {"rarity", "combine"}, {"charges", 0}}, false},
      {{{"family", "ring"}, {"rarity", "combine"}, {"charges", 1}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemUI::combinable(c.record), c.takes) << c.record.dump();
}

TEST_F(ItemWidgets, SellingOneUnitOfAStackKeepsTheRestInItsCell) {
  clean();
  json potion = item("usable_healing_potion");
  // The three equal potions pile up in cell (0, 0) as one stack with amount 3. Selling takes one
  // unit, so the gold rises by the price of one, 12, and the amount drops to 2.
  for (int i = 0; i < 3; ++i) panel->add(potion);
  auto widget = panel->at(0, 0);
  const double gold = player->gold();
  widget->sell();
  EXPECT_EQ(player->gold() - gold, 12);
  EXPECT_EQ(ItemScaling::amount(grid->at(0, 0)), 2);
  EXPECT_EQ(panel->at(0, 0), widget) << "the stack keeps its widget";
}

TEST_F(ItemWidgets, UsingAnItemWhoseEffectCannotBeCastNow) {
  // In the base a potion's effect is not cast; a potion with timed modifiers
  // still applies them and is used up, one without keeps its unit.
  clean();
  director->state = DirectorState::Base;
  hero(0).life = hero(0).lifeMax / 2;
  const int hurt = hero(0).life;
  auto healing = inCell(item("usable_healing_potion"));
  // The life stays the same and the potion stays in its cell: an effect that cannot be cast must
  // not cost the unit.
  healing->useItem(hero(0));
  EXPECT_EQ(hero(0).life, hurt);
  EXPECT_EQ(ItemScaling::text(grid->at(0, 0), "name"), "Healing Potion");

  auto rage = inCell(item("usable_rage_potion"));
  // The healing potion still holds cell (0, 0), so the rage potion is followed by its UID and not
  // by a position.
  const int64_t uid = rage->uid();
  rage->useItem(hero(0));
  EXPECT_EQ(whereIs(uid), "");
  EXPECT_GT(hero(0).statModifier.amount(Modifier::AttackDamage), 0);

  // A resurrection works only on the dead.
  director->state = DirectorState::Dungeon;
  auto lamp = inCell(item("usable_lamp"));
  const int64_t lampUID = lamp->uid();
  // The first use must fail and keep the lamp, so that the same lamp can be used again once the
  // hero is dead. The second use then consumes it.
  lamp->useItem(hero(1));
  EXPECT_NE(whereIs(lampUID), "") << "a living hero cannot be raised";
  hero(1).die();
  lamp->useItem(hero(1));
  EXPECT_EQ(whereIs(lampUID), "");
}

TEST_F(ItemWidgets, ARingMovedToAHeroWithFiveRingsSwapsWithItsFifth) {
  clean();
  // Fills ring1 to ring5 of hero 1, so that the ring dropped on that hero finds no free slot and
  // has to displace one.
  for (int i = 0; i < 5; ++i) onHero(1, item("ring_looter"), Equipment::slotToIndex("ring" + std::to_string(i + 1)));
  const double fifth = ItemScaling::number(hero(1).equipment.map.at("ring5"), "UID");
  // The ring starts in ring3 and not in the first slot, so the check can tell "back into the slot
  // it came from" from "into the first free slot".
  auto ring = onHero(0, item("ring_heal"), Equipment::slotToIndex("ring3"));
  const int64_t uid = ring->uid();
  settle(false);
  ring->drag();
  ring->dropAt(300, 200);
  EXPECT_EQ(whereIs(uid), "hero 1 ring5");
  EXPECT_EQ(whereIs(static_cast<int64_t>(fifth)), "hero 0 ring3") << "into the slot the ring came from";
}

TEST_F(ItemWidgets, PickingUpLootUnderADragGivesTheDragBackOnTheItemsNewWidget) {
  clean();
  settle(false);
  inCell(item("weapon_club"));
  auto boots = inCell(item("boots_leather"));
  // The boots' widget is replaced during the pick-up; the UID is what links the drag before it to
  // the drag after it.
  const int64_t uid = boots->uid();
  boots->drag();
  // A chest piece sorts before the boots: the boots move to another cell.
  auto loot = sprites->make<Item>(item("chest_leather"), 8, 5);
  // The pick-up happens while the boots are held. The drag is set aside by UID, the loot is sorted
  // in, and the drag is given back to whichever widget now shows that UID.
  hero(0).pickUpItemAt(8, 5);
  std::shared_ptr<ItemUI> dragged = director->player->itemBoard->drag.draggedItem();
  ASSERT_TRUE(dragged);
  EXPECT_EQ(dragged->uid(), uid);
  EXPECT_NE(dragged, boots) << "a new widget in the new cell";
  EXPECT_EQ(dragged->image->parent(), game->layers.dragged.get());
  // With -1 no drag is set aside any more, so a later pick-up cannot bring this one back.
  EXPECT_EQ(director->player->itemBoard->drag.prevDraggedUID, -1);
  EXPECT_FALSE(boots->image) << "the old widget's picture went back to the pool";
  // The drag that was given back must be a working one: dropped on the column of hero 0, the boots
  // are put on.
  dragged->dropAt(100, 200);
  EXPECT_EQ(whereIs(uid), "hero 0 boots");
}

TEST_F(ItemWidgets, FindingAWidgetByItsUIDLooksInTheCellsThenInTheSlots) {
  clean();
  auto inInventory = inCell(item("weapon_club"));
  auto worn = onHero(3, item("head_hood"));
  EXPECT_EQ(director->player->itemBoard->drag.getItemByUID(inInventory->uid()), inInventory);
  EXPECT_EQ(director->player->itemBoard->drag.getItemByUID(worn->uid()), worn);
  // -1 is also the value that stands for "no drag set aside", so looking it up has to find
  // nothing, just like a UID that no item has.
  EXPECT_FALSE(director->player->itemBoard->drag.getItemByUID(-1));
  EXPECT_FALSE(director->player->itemBoard->drag.getItemByUID(987654));
}

TEST_F(ItemWidgets, PickingUpFromASlotSelectsItAndTheNextSelectionUntintsIt) {
  clean();
  // Hands the touch straight to the widget, so no stage or hit test is needed and the position (0,
  // 0) plays no part.
  auto began = [](ItemUI& widget) {
    platform::TouchEvent e(platform::TouchPhase::Began, 0, 0);
    widget.touch(e);
  };
  auto first = onHero(0, item("weapon_club"));
  auto second = onHero(1, item("head_hood"));
  auto cell = inCell(item("boots_leather"));
  began(*first);
  EXPECT_EQ(director->player->itemBoard->drag.selectedItem(), first);
  EXPECT_EQ(director->player->itemBoard->drag.draggedItem(), first);
  // A visible tint is put on by hand; selecting the second widget must set the first one's picture
  // back to white.
  first->image->color = 0xFF0000;
  began(*second);
  EXPECT_EQ(director->player->itemBoard->drag.selectedItem(), second);
  EXPECT_EQ(first->image->color, 0xFFFFFFu);
  began(*cell);
  EXPECT_EQ(director->player->itemBoard->drag.selectedItem(), second) << "an inventory widget is dragged, never selected";
  EXPECT_EQ(director->player->itemBoard->drag.draggedItem(), cell);
}

TEST_F(ItemWidgets, ThePictureScaleSpringMirrorsCombinedItemsAndTurnsSoulboundOnes) {
  clean();
  json combined = item("weapon_club");
  combined["rarity"] = "combine";
  combined["soulbound"] = true;
  auto widget = inCell(combined);
  // The scale moves towards its target a little per update, so enough updates are run for it to
  // come to rest. A scaleX of -1 is the mirrored picture at full size.
  for (int i = 0; i < 300; ++i) widget->update();
  EXPECT_NEAR(widget->image->scaleX, -1, 0.05);
  EXPECT_NEAR(widget->image->scaleY, 1, 0.05);
  EXPECT_FLOAT_EQ(widget->image->rotation, 0.4f);
}

// The widget of a cell stays when the same item comes back to it (a reload,
// a sort): its picture then follows the record now there, as a new one would.
TEST_F(ItemWidgets, AWidgetKeptOverAChangeOfItsRecordTakesTheNewLook) {
  clean();
  auto widget = inCell(item("weapon_club"));
  // The plain look is reached and asserted first, so the mirrored and turned look at the end can
  // only come from the changed record.
  for (int i = 0; i < 300; ++i) panel->update();
  ASSERT_NEAR(widget->image->scaleX, 1, 0.05);
  ASSERT_FLOAT_EQ(widget->image->rotation, 0);
  const auto cell = grid->findByUID(widget->uid());
  ASSERT_TRUE(cell);
  // The record is edited in place, behind the widget's back. With a single item in the grid, the
  // reorder brings it back to the same cell, which is the situation where its widget is kept.
  json& record = *grid->slot(cell->x, cell->y);
  record["rarity"] = "combine";
  record["soulbound"] = true;
  grid->reorder();
  ASSERT_EQ(panel->at(cell->x, cell->y), widget) << "the same item keeps its widget";
  for (int i = 0; i < 300; ++i) panel->update();
  EXPECT_NEAR(widget->image->scaleX, -1, 0.05);
  EXPECT_FLOAT_EQ(widget->image->rotation, 0.4f);
}

// Pictures that have stopped moving are passed by, but each thing that moves
// them wakes them: a hover, the hover leaving, a reset level, another item.
TEST_F(ItemWidgets, PicturesAtRestMoveAgainForAHoverAResetLevelOrANewItem) {
  clean();
  // The hover has to find the widget by its position, so the game is put on a stage for this test
  // and taken off again at the end.
  auto stage = std::make_shared<platform::Stage>();
  stage->addChild(game);
  settle(true);
  json levelled = item("weapon_club");
  levelled["level"] = 5;
  auto widget = inCell(levelled);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) panel->update();
  };
  frames(300);
  ASSERT_NEAR(widget->image->scaleX, 1.1, 0.005);
  const platform::Point centre = widget->screenCentre();
  // The steps build on each other and their order matters. From 1.1 at rest the hover adds 0.1,
  // leaving takes it away again, and the first reset lowers the scale by 0.2 to 0.9, where another
  // item in the bag must leave it.
  struct Step {
    const char* what;
    std::function<void()> act;
    float scale;
  } steps[] = {
      {"hovered", [&] { stage->touch(platform::TouchPhase::Hover, centre.x, centre.y); }, 1.2f},
      {"the pointer gone", [&] { stage->touch(platform::TouchPhase::Hover, 2, 2); }, 1.1f},
      {"after a reset", [&] { player->reset = 1; }, 0.9f},
      {"another item in the bag", [&] { inCell(item("head_hood")); }, 0.9f},
  };
  for (const Step& step : steps) {
    step.act();
    // Enough frames for the picture to come to rest again, so that each step has to wake a resting
    // picture and not one still moving from the step before.
    frames(300);
    EXPECT_NEAR(widget->image->scaleX, step.scale, 0.005) << step.what;
  }
  auto later = inCell(item("boots_leather"));
  frames(300);
  EXPECT_NEAR(later->image->scaleX, 0.8, 0.005) << "a widget built while the others rest";
  stage->removeChildren();
}

}  // namespace
