// The director: the hidden floor's dead end and the automatic return to the
// last dungeon from the base.
#include <string>

#include "WorldFixture.h"

namespace {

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
    level().bossLevel = boss;
    const int floor = level().currentLevel;
    const std::string banner = director->bannerText;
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
    director->juggler.purge();
    player.autoRaid = c.autoRaid;
    player.lastDungeonIndex = c.last;
    director->goBase();
    ASSERT_EQ(director->state, DirectorState::Base);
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

}  // namespace
