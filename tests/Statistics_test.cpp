// The statistics: every event of the game counts where it happens, once, in
// the whole game's column and the since-reset one; a reset starts the second
// over; a snapshot taken before gives what was done since.
#include "actors/Statistics.h"

#include <functional>
#include <initializer_list>
#include <utility>

#include "ItemDesk.h"
#include "actors/Enemy.h"
#include "actors/Item.h"
#include "items/Combinator.h"
#include "items/ItemView.h"
#include "platform/display/TouchEvent.h"
#include "ui/StatisticsPanel.h"

namespace {

using nlohmann::json;
using Count = Statistics::Count;
using Totals = Statistics::Totals;

// Counts not named stay at zero, and gold and deepest floors keep their defaults for the caller to
// fill in. A count named twice takes the last number, as the values are assigned and not added.
Totals counted(std::initializer_list<std::pair<Count, int64_t>> counts) {
  Totals t;
  for (const auto& [c, n] : counts) t.counts[static_cast<size_t>(c)] = n;
  return t;
}

// The cases drive the director, the player, the bag and the entities as play does, then read what
// reached player->stats. Apart from the panel's test, nothing here adds to the statistics by hand.
struct StatisticsAtEvents : ItemDesk {
  Statistics& stats() { return player->stats; }

  // Nothing held, no reset level, in the base, statistics at zero.
  void clean() {
    // Selection and dragged item go first, before the bag and the combinator that may hold them
    // are emptied.
    board->drag.select(nullptr);
    board->drag.setDragged(nullptr);
    panel->close();
    grid->fillEmpty(true);
    player->combinator->main = player->combinator->add = ItemScaling::emptyRecord();
    player->combinator->clearResult();
    player->reset = 0;
    player->autoSellLevel = 0;
    player->goingNext = false;
    player->tutorialState = TutorialState::Ended;
    for (const auto& h : player->heroes) h->fullHeal();
    director->state = DirectorState::Base;
    // Last, so that anything the steps above may have counted is wiped too.
    player->stats = Statistics();
  }
  Enemy* enemy(bool boss = false, int health = 10) {
    return sprites->make<Enemy>(json{{"texture", "rat"}, {"family", "animal"}, {"stats", {{"health", health}}}}, 12,
                                12, boss);
  }
  // A player's tap on the body of a hero or an enemy.
  static void tapBody(SpriteEntity& e) {
    // Sent straight to the body's drawing with no stage or hit test, so the position 0, 0 has no
    // bearing on who is tapped.
    platform::TouchEvent began(platform::TouchPhase::Began, 0, 0);
    e.bodyImage->dispatchEvent(began);
  }
  // Reads the price from a fresh record of that key, so it does not fit an item whose record the
  // test has changed.
  double price(const std::string& key) { return ItemScaling::number(item(key), "price"); }
  // An item lying where the first hero stands, picked up.
  void pickUp(const json& record) {
    Hero& h = hero(0);
    sprites->make<Item>(record, h.posX, h.posY);
    h.pickUpItemAt(h.posX, h.posY);
  }
};

TEST_F(StatisticsAtEvents, EachEventCountsOnceInBothColumns) {
  // One row per event. The act plays it on the fixture and returns the gold, since prices are
  // known only at run time; expected holds the counts, and floors the deepest floor by dungeon.
  struct Case {
    const char* what;
    // Plays the event; gives the gold it should count as earned.
    std::function<double(StatisticsAtEvents&)> act;
    Totals expected;
    // The deepest floors the event reached: dungeon and floor.
    std::vector<std::pair<int, int>> floors = {};
  };
  const Case cases[] = {
      {"an enemy killed",
       [](StatisticsAtEvents& t) {
         t.enemy()->die(&t.hero(0));
         return 0.0;
       },
       counted({{Count::EnemiesKilled, 1}})},
      {"a boss killed",
       [](StatisticsAtEvents& t) {
         t.enemy(true)->die(&t.hero(0));
         return 0.0;
       },
       counted({{Count::EnemiesKilled, 1}, {Count::BossesKilled, 1}})},
      {"an enemy tapped",
       [](StatisticsAtEvents& t) {
         // The huge health keeps the tap from also being a kill, which would add to EnemiesKilled.
         tapBody(*t.enemy(false, 1000000));
         return 0.0;
       },
       counted({{Count::EnemyTaps, 1}})},
      {"a hurt hero tapped, then a hero at full health",
       [](StatisticsAtEvents& t) {
         // Only the first hero is hurt; clean() has healed the second, whose tap must not count.
         t.hero(0).life = 1;
         tapBody(t.hero(0));
         tapBody(t.hero(1));
         return 0.0;
       },
       counted({{Count::HeroTaps, 1}})},
      {"a dungeon entered and a floor left by its stairs",
       [](StatisticsAtEvents& t) {
         // Entering reaches floor 1 and clears nothing; the stairs clear that floor and reach
         // floor 2.
         t.director->enterDungeon(1);
         t.director->nextLevel();
         return 0.0;
       },
       counted({{Count::FloorsCleared, 1}}), {{1, 2}}},
      {"a boss floor's stairs, which lead home",
       [](StatisticsAtEvents& t) {
         t.director->enterDungeon(2);
         // Marking the level as a boss floor makes its stairs end the raid: the floor is cleared
         // and the raid won, but no second floor is reached, so the deepest stays 1.
         t.level->bossLevel = true;
         t.director->nextLevel();
         return 0.0;
       },
       counted({{Count::FloorsCleared, 1}, {Count::RaidsWon, 1}}), {{2, 1}}},
      {"the whole party fell (heard twice, as it can be)",
       [](StatisticsAtEvents& t) {
         t.player->everybodyDead();
         t.player->everybodyDead();
         return 0.0;
       },
       counted({{Count::RaidsLost, 1}})},
      {"the party fell to a reset's start",
       [](StatisticsAtEvents& t) {
         // In this tutorial state the fall of the party is part of the reset and must not count as
         // a lost raid.
         t.player->tutorialState = TutorialState::Reset;
         t.player->everybodyDead();
         return 0.0;
       },
       Totals{}},
      {"an item picked up off the floor",
       [](StatisticsAtEvents& t) {
         t.pickUp(t.item("chest_leather"));
         return 0.0;
       },
       counted({{Count::ItemsFound, 1}})},
      {"an item auto-sold as it was picked up",
       [](StatisticsAtEvents& t) {
         t.player->reset = 1;
         t.player->autoSellLevel = 5;
         json loot = t.item("chest_leather");
         loot["level"] = 2;
         t.pickUp(loot);
         // The price is that of the changed record at level 2; price() would build a new one and
         // miss the change.
         return ItemView(loot).price();
       },
       counted({{Count::ItemsFound, 1}, {Count::ItemsSold, 1}})},
      {"a stack of three and a vest sold with the sell-all button",
       [](StatisticsAtEvents& t) {
         t.panel->add(t.item("chest_leather"));
         // A stack counts by its pieces: one vest and three potions make four items sold, and the
         // gold counts each potion.
         for (int i = 0; i < 3; ++i) t.panel->add(t.item("usable_healing_potion"));
         t.panel->sellAll(1);
         return t.price("chest_leather") + 3 * t.price("usable_healing_potion");
       },
       counted({{Count::ItemsSold, 4}})},
      {"an item stored into a full bag",
       [](StatisticsAtEvents& t) {
         while (!t.grid->isFull()) t.grid->add(t.item("chest_leather"), false);
         // With no room left, the club is sold instead of stored. The vests that filled the bag
         // count as neither found nor sold.
         t.player->storeItem(t.item("weapon_club"));
         return t.price("weapon_club");
       },
       counted({{Count::ItemsSold, 1}})},
      {"two items combined into one",
       [](StatisticsAtEvents& t) {
         t.player->reset = 1;
         t.player->getGold(1e9);
         // The gold just given counts as earned, so the statistics start over before the
         // combining, whose own cost earns nothing.
         t.player->stats = Statistics();
         t.player->combinator->setMain(t.item("weapon_club"));
         t.player->combinator->setAdd(t.item("weapon_fang"));
         t.player->combine();
         return 0.0;
       },
       counted({{Count::ItemsCombined, 1}})},
      {"gold into the purse; a payment earns nothing",
       [](StatisticsAtEvents& t) {
         t.player->getGold(250);
         t.player->getGold(-100);
         return 250.0;
       },
       Totals{}},
      {"frames in the base and in a dungeon, none paused or on the title",
       [](StatisticsAtEvents& t) {
         // Five states of three updates make 15 frames, of which nine count: Pause and Menu add
         // none, and the other three states add three each.
         for (DirectorState s : {DirectorState::Base, DirectorState::Pause, DirectorState::Dungeon,
                                 DirectorState::Menu, DirectorState::StartGame}) {
           t.director->state = s;
           for (int i = 0; i < 3; ++i) t.director->update(1.0 / 60);
         }
         t.director->state = DirectorState::Base;
         return 0.0;
       },
       counted({{Count::PlayTicks, 9}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one fixture, so each must start clean or it would inherit the gold, items
    // and floors of the one before.
    clean();
    Totals expected = c.expected;
    // The event is played here, before either column is read.
    expected.goldEarned = c.act(*this);
    for (const auto& [dungeon, floor] : c.floors) expected.bestFloor[static_cast<size_t>(dungeon)] = floor;
    // Whole columns are compared, so a count that should not have moved fails the case too.
    // Without a reset in between, both columns must agree.
    EXPECT_EQ(stats().game().toJson(), expected.toJson());
    EXPECT_EQ(stats().sinceReset().toJson(), expected.toJson());
  }
}

// A reset counts in the whole game and starts the since-reset column over;
// the reset's own sale is still part of the column it ends.
TEST_F(StatisticsAtEvents, AResetStartsTheSinceResetColumnOverAndSnapshotsSubtract) {
  clean();
  enemy()->die(&hero(0));
  director->enterDungeon(1);
  director->nextLevel();
  director->nextLevel();
  // A copy, not a reference: it has to stay as it is while the statistics go on counting.
  const Totals before = stats().game();
  // Something for the reset to sell, after the snapshot, so that the sale shows up in the
  // difference below.
  panel->add(item("chest_leather"));
  director->goBase();
  player->prestigeReset();

  EXPECT_EQ(stats().sinceReset().toJson(), Totals{}.toJson());
  const Totals& game = stats().game();
  EXPECT_EQ(game[Count::Resets], 1);
  EXPECT_EQ(game[Count::EnemiesKilled], 1);
  EXPECT_EQ(game[Count::FloorsCleared], 2);
  EXPECT_EQ(game[Count::ItemsSold], 1) << "sold at the reset";
  // Entering gives floor 1 and the two stairs floors 2 and 3, so two floors cleared go with a
  // deepest floor of 3.
  EXPECT_EQ(game.bestFloor[1], 3);

  // After the reset: one floor of dungeon 1 and one of dungeon 2.
  director->enterDungeon(1);
  director->enterDungeon(2);
  EXPECT_EQ(stats().sinceReset().bestFloor[1], 1);
  EXPECT_EQ(stats().game().bestFloor[1], 3) << "the whole game keeps its deepest floor";
  // Counts are subtracted: one enemy now less one before gives 0. Deepest floors are not: one that
  // has not grown gives 0, as with 3 and 3 in dungeon 1, and dungeon 2 gives its floor 1.
  const Totals since = stats().game().since(before);
  EXPECT_EQ(since[Count::Resets], 1);
  EXPECT_EQ(since[Count::EnemiesKilled], 0);
  EXPECT_EQ(since[Count::ItemsSold], 1);
  EXPECT_EQ(since.bestFloor[1], 0) << "no deeper than before";
  EXPECT_EQ(since.bestFloor[2], 1) << "a dungeon new since";
}

TEST_F(StatisticsAtEvents, ThePanelShowsBothColumnsWithADashForTheResetsSinceAReset) {
  clean();
  // Sixty ticks make a second. From an hour up the seconds are dropped, so 2 h 5 min 9 s shows as
  // 2h 05m, and the 42 seconds added later do not change that.
  stats().add(Count::PlayTicks, (2 * 3600 + 5 * 60 + 9) * 60);
  stats().add(Count::AwayTicks, 61 * 60);
  stats().add(Count::EnemiesKilled, 5000);
  // What was added above stays in the whole game's column only, and what follows goes into both:
  // 5000 and 3 enemies show as 5003 and 3.
  stats().resetMade();
  stats().add(Count::EnemiesKilled, 3);
  stats().add(Count::PlayTicks, 42 * 60);
  stats().earned(1500);
  stats().reachedFloor(1, 4);

  auto line = [](const std::vector<StatisticsPanel::Line>& lines, const std::string& label) {
    for (const auto& l : lines) {
      if (l.label == label) return l;
    }
    // A missing label fails the test but returns an empty line, so the remaining labels are still
    // checked.
    ADD_FAILURE() << "no line " << label;
    return StatisticsPanel::Line{};
  };
  const auto counts = StatisticsPanel::countLines(stats());
  const struct {
    const char* label;
    const char* game;
    const char* sinceReset;
  } expected[] = {{"Play time", "2h 05m", "42s"},     {"Time away", "1m 01s", "0s"},
                  {"Gold earned", "1500", "1500"},    {"Enemies killed", "5003", "3"},
                  {"Resets", "1", "-"},               {"Taps on heroes", "0", "0"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.label);
    const StatisticsPanel::Line l = line(counts, e.label);
    EXPECT_EQ(l.game, e.game);
    EXPECT_EQ(l.sinceReset, e.sinceReset);
  }
  const auto floors = director->menu->statsPanel->floorLines(stats());
  // Asserted, not expected, because the lines below index into the list.
  ASSERT_EQ(floors.size(), static_cast<size_t>(Statistics::kDungeons));
  EXPECT_EQ(floors[0].label, "???") << "a dungeon never entered keeps its name";
  EXPECT_EQ(floors[0].game, "-");
  EXPECT_EQ(floors[1].label, director->dungeonName(1));
  EXPECT_EQ(floors[1].game, "4");
  // The floor was reached after the reset, so both columns show it.
  EXPECT_EQ(floors[1].sinceReset, "4");
}

}  // namespace
