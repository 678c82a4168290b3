// The player: experience shared across the party, buying tap power, and
// placing the party on a floor.
#include <utility>

#include "WorldFixture.h"
#include "actors/Hero.h"

namespace {

// The floor is laid before any hero is made, because makeParty puts its heroes on cells of it. The
// player belongs to the director that the base fixture sets up, so its pointer is taken only after
// the base SetUp has run.
struct Party : WorldFixture {
  void SetUp() override {
    WorldFixture::SetUp();
    floorArea(0, 0, 30, 30);
    player = director->player.get();
  }

  // A party of `size` warriors standing on row 5.
  void makeParty(int size) {
    for (int i = 0; i < size; ++i) player->createHero("warrior")->addTo(2 + i, 5);
  }
  // getGold adds to what the player holds, so the difference is passed: going from 300 to 299 adds
  // -1.
  void setGold(double gold) { player->getGold(gold - player->gold()); }

  Player* player = nullptr;
};

TEST_F(Party, ExperienceIsSharedEquallyRoundedHalfUpAndTheDeadGetTheirShare) {
  struct Case {
    int party, amount, share;
  } cases[] = {{2, 5, 3}, {2, 4, 2}, {3, 10, 3}, {3, 11, 4}, {4, 10, 3}, {4, 9, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.amount) + " for a party of " + std::to_string(c.party));
    // Each case needs a fresh party. The hero killed in the round before still has timed work in
    // the juggler, so that is purged before the heroes leave the floor, the party and the sprite
    // list.
    director->juggler.purge();
    for (const auto& h : player->heroes) h->remove();
    player->heroes.clear();
    sprites->delistAll(SpriteEntity::Kind::Hero);
    makeParty(c.party);
    for (const auto& h : player->heroes) {
      h->level = 20;  // needs 210: no level-up to blur the count
      h->experience = 0;
    }
    // The dead hero counts in the division as well as being paid: 5 points for two are 2.5 each,
    // rounded up to 3, while 9 points for four are 2.25 each, rounded down to 2.
    player->heroes.back()->die();
    player->getExperience(c.amount);
    for (const auto& h : player->heroes) EXPECT_EQ(h->experience, c.share) << h->name << (h->dead ? " (dead)" : "");
  }
}

TEST_F(Party, TapPowerIsBoughtWithExactlyThePriceAndRefusedOneGoldShort) {
  makeParty(1);
  struct Case {
    int power;
    double gold;
    bool bought;
  } cases[] = {{1, 300, true}, {1, 299, false}, {2, 1200, true}, {2, 1199, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("tap power " + std::to_string(c.power) + " with " + std::to_string(c.gold) + " gold");
    player->clickPower = c.power;
    // The power was written straight into the field, so this call must follow it before anything
    // is bought. The price depends on the power: 300 gold at 1, 1200 at 2.
    player->setNextClickPower();
    // Without this the refusal of one case would still be there when the next, successful purchase
    // expects silence.
    player->lastSpeech.clear();
    setGold(c.gold);
    player->upgradeClickPower();
    if (c.bought) {
      EXPECT_EQ(player->clickPower, c.power + 1);
      EXPECT_EQ(player->gold(), 0);
      EXPECT_EQ(player->clickPowerLevelText, std::to_string(c.power + 1));
      EXPECT_EQ(player->lastSpeech, "");
    } else {
      EXPECT_EQ(player->clickPower, c.power);
      EXPECT_EQ(player->gold(), c.gold);
      EXPECT_EQ(player->clickPowerLevelText, std::to_string(c.power));
      EXPECT_EQ(player->lastSpeech, "Not enough gold");
    }
  }
}

TEST_F(Party, DeployingLeavesTheDeadOutUnlessTheyAreRevived) {
  makeParty(3);
  Hero& fallen = *player->heroes[1];
  fallen.die();
  director->juggler.advanceTime(2);  // the body is cleared away
  ASSERT_FALSE(fallen.onTileList());

  player->deployHeroesAt(10, 12);
  for (const auto& h : player->heroes) {
    if (h == &fallen) continue;
    EXPECT_TRUE(h->onTileList());
    EXPECT_EQ(std::pair(h->posX, h->posY), std::pair(10, 12));
  }
  EXPECT_FALSE(fallen.onTileList()) << "the dead stay out of the floor";
  EXPECT_TRUE(fallen.dead);

  // The third argument turns the revival on: the fallen hero joins the others on their shared cell
  // with full life.
  player->deployHeroesAt(20, 7, true);
  EXPECT_TRUE(fallen.onTileList());
  EXPECT_EQ(std::pair(fallen.posX, fallen.posY), std::pair(20, 7));
  EXPECT_FALSE(fallen.dead);
  EXPECT_EQ(fallen.life, fallen.lifeMax);
}

}  // namespace
