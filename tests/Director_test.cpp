// The director: the hidden floor's dead end, the automatic return to the last
// dungeon from the base, the party's cells in the base, and parties that must
// never be left waiting for ever.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "WorldFixture.h"
#include "actors/Hero.h"

namespace {

// A running world with a party of one: the warrior sits in slot 0 of the player's heroes, and
// heroes created later line up behind it. The base SetUp has to run first, because it makes the
// director used on the next line.
struct Flow : WorldFixture {
  void SetUp() override {
    WorldFixture::SetUp();
    director->player->createHero("warrior");
  }
  LevelManager& level() { return *director->levelManager; }
};

TEST_F(Flow, TheHiddenFloorHasNoNextFloorNotEvenAfterABoss) {
  for (bool boss : {false, true}) {
    SCOPED_TRACE(boss ? "boss floor" : "plain floor");
    director->goSecret();
    ASSERT_EQ(level().currentDungeonIndex, 7);
    // Set by hand after goSecret, so the same floor is tried with and without a boss.
    level().bossLevel = boss;
    const int floor = level().currentLevel;
    const std::string banner = director->bannerText;
    // Dungeon, floor number and banner must all come out as they went in; an unchanged banner
    // shows that no new floor was announced.
    director->nextLevel();
    EXPECT_EQ(director->state, DirectorState::Dungeon);
    EXPECT_EQ(level().currentDungeonIndex, 7);
    EXPECT_EQ(level().currentLevel, floor);
    EXPECT_EQ(director->bannerText, banner);
  }
}

TEST_F(Flow, AutoRaidGoesBackToTheLastDungeonAfterTwoSecondsExceptFromDungeonFour) {
  Player& player = *director->player;
  struct Case {
    bool autoRaid;
    int last;
    bool reentered;
  } cases[] = {{true, 2, true}, {true, 6, true}, {true, 4, false}, {false, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("auto-raid " + std::string(c.autoRaid ? "on" : "off") + ", last dungeon " + std::to_string(c.last));
    // Drops timers left by the case before, so a return planned there cannot fire during this one.
    director->juggler.purge();
    player.autoRaid = c.autoRaid;
    player.lastDungeonIndex = c.last;
    director->goBase();
    ASSERT_EQ(director->state, DirectorState::Base);
    // 1.9 s and then 0.2 s more make 2.1 s, so the two checks close in on the two-second mark from
    // both sides.
    director->juggler.advanceTime(1.9);
    EXPECT_EQ(director->state, DirectorState::Base) << "not before two seconds";
    director->juggler.advanceTime(0.2);
    if (c.reentered) {
      EXPECT_EQ(director->state, DirectorState::Dungeon);
      EXPECT_EQ(level().currentDungeonIndex, c.last);
      EXPECT_EQ(level().currentLevel, 1);
    } else {
      EXPECT_EQ(director->state, DirectorState::Base);
    }
  }
}

// What the player does in the two seconds before the automatic re-entry
// wins over it: the raid under way is not begun again, AUTO switched off stays
// off, and after a reset the party hears the reset's lines in the base instead
// of walking back into a dungeon the reset has locked.
TEST_F(Flow, AutoRaidLeavesTheBaseOnlyIfThePlayerDidNothingElseMeanwhile) {
  Player& player = *director->player;
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    DirectorState state;
    int dungeon, floor;
  } cases[] = {
      {"nothing", [] {}, DirectorState::Dungeon, world::kTheEnd, 1},
      {"a door tapped, the party one floor down",
       [&] {
         director->enterDungeon(world::kLandOfTheDead);
         director->nextLevel();
       },
       DirectorState::Dungeon, world::kLandOfTheDead, 2},
      {"AUTO switched off", [&] { player.autoRaid = false; }, DirectorState::Base, world::kBaseDungeon, 1},
      {"the mirror looked into", [&] { player.prestigeReset(); }, DirectorState::StartGame, world::kBaseDungeon, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    director->juggler.purge();
    player.tutorialState = TutorialState::Ended;
    player.dungeons = 111111;
    player.autoRaid = true;
    player.lastDungeonIndex = world::kTheEnd;
    director->goBase();
    director->juggler.advanceTime(1);
    c.meanwhile();
    director->juggler.advanceTime(1.5);
    EXPECT_EQ(director->state, c.state);
    EXPECT_EQ(level().currentDungeonIndex, c.dungeon);
    EXPECT_EQ(level().currentLevel, c.floor);
  }
  // The reset's lines are told; after them AUTO raids the one open door, not the last one raided.
  EXPECT_EQ(player.tutorialState, TutorialState::Reset);
  EXPECT_EQ(player.tutorial, 0) << "the first line";
  EXPECT_EQ(player.lastDungeonIndex, world::kWildlands);
}

TEST_F(Flow, InTheBaseEachHeroIsListedOnItsOwnCellOnlyAndTheWarriorStandsInTheMiddle) {
  Player& player = *director->player;
  for (const char* key : {"healer", "archer", "wizard"}) player.createHero(key);
  ASSERT_EQ(player.heroes.size(), 4u);
  director->goBase();
  ASSERT_EQ(director->state, DirectorState::Base);
  // Turns the grid round, from tiles with sprites to sprites with tiles. A hero left behind on a
  // second tile shows up with two cells, and one listed nowhere with an empty list.
  std::map<const SpriteEntity*, std::vector<std::pair<int, int>>> listedOn;
  grid->tiles.walk([&](int x, int y, std::shared_ptr<TileEntity>& tile) {
    if (!tile) return;
    for (const SpriteEntity* e : tile->sprites) listedOn[e].emplace_back(x, y);
  });
  const std::pair<int, int> cells[] = {{14, 11}, {15, 11}, {14, 12}, {15, 12}};
  for (size_t i = 0; i < 4; ++i) {
    const Hero& hero = *player.heroes[i];
    SCOPED_TRACE(hero.name);
    EXPECT_EQ(listedOn[&hero], std::vector{cells[i]});
    // With 32 units to a cell, the warrior on cell (14, 11) must stand at dx 448 + 16 = 464 and dy
    // 352 + 22 = 374.
    EXPECT_EQ(std::pair(hero.dx - 32 * cells[i].first, hero.dy - 32 * cells[i].second), std::pair(16, 22))
        << "alone on its cell: the middle slot";
  }
  const Hero& warrior = *player.heroes[0];
  EXPECT_FLOAT_EQ(warrior.image->x, warrior.dx);
  EXPECT_FLOAT_EQ(warrior.image->y, warrior.dy);
}

TEST_F(Flow, AHeroCursedToItsLastLifeGoesDownWithTheParty) {
  Player& player = *director->player;
  player.createHero("healer");
  director->enterDungeon(world::kWildlands);
  Hero& cursed = *player.heroes.back();
  // 50 points more than the life it has left, so the blow would be deadly if nothing held it back.
  cursed.damage(cursed.life + 50);  // a curse names no killer
  director->nextLevel();
  EXPECT_TRUE(cursed.alive());
  EXPECT_TRUE(cursed.onTileList()) << "deployed with the others";
  EXPECT_EQ(std::pair(cursed.posX, cursed.posY), std::pair(player.heroes.front()->posX, player.heroes.front()->posY));
}

TEST_F(Flow, APartyKilledOnItsWayDownEndsItsRaidWhereItFell) {
  Player& player = *director->player;
  director->enterDungeon(world::kWildlands);
  const int floor = level().currentLevel;
  player.nextFloor();  // at the stairs: down in 3 s
  // Dies inside the 3 s wait, so the descent already under way finds nobody to take down.
  player.heroes.front()->die();
  director->juggler.advanceTime(3);
  EXPECT_EQ(level().currentLevel, floor) << "no new floor for nobody";
  EXPECT_EQ(director->bannerText, "Raid Over");
  // A second wait of 3 s, this time from the banner to the base.
  director->juggler.advanceTime(3);
  EXPECT_EQ(director->state, DirectorState::Base);
}

TEST_F(Flow, AHeroLeftWaitingOnItsFloorDoesNotHoldUpTheRaid) {
  Player& player = *director->player;
  director->enterDungeon(world::kWildlands);
  director->nextLevel();
  director->nextLevel();
  ASSERT_EQ(level().currentLevel, 3);
  ASSERT_EQ(player.partySize(), 2) << "the healer waits on the third floor";
  director->nextLevel();  // gone before it was freed
  EXPECT_EQ(player.partySize(), 1);
  // The hero left behind must go from the sprite list as well as from the party count; otherwise
  // the raid could not end with the last death below.
  EXPECT_EQ(sprites->heroes.size(), 1u);
  player.heroes.front()->die();
  EXPECT_EQ(director->bannerText, "Raid Over");
}

}  // namespace
