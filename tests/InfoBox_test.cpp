// The details box: its title, colour and details for items, heroes and
// enemies, where it stands for the pointer in the four corners of the screen
// and beside what it must not cover, its hiding, the live record it follows
// and the touches that show and hide it.
#include "ui/InfoBox.h"

#include <string>

#include "WorldFixture.h"
#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "core/ImagePool.h"
#include "flow/Tutorial.h"
#include "items/Combinator.h"
#include "items/Equipment.h"
#include "items/InventoryGrid.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "services/InputManager.h"
#include "shell/StateDump.h"
#include "ui/CombinatorPanel.h"
#include "ui/IntroText.h"
#include "ui/Inventory.h"
#include "ui/ItemBoard.h"
#include "ui/ItemUI.h"

namespace {

using nlohmann::json;

struct Box : WorldFixture {
  InfoBox& box() { return *director->infoBox; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) box().update();
  }
  void pointAt(int x, int y) {
    game->input->globalX = x;
    game->input->globalY = y;
  }
  uint32_t rarityColour(const std::string& rarity) const {
    return (*game->json)["RarityColors"][rarity].get<uint32_t>();
  }
  Hero* warrior() {
    auto hero = director->player->createHero("warrior");
    hero->addTo(5, 5);
    return hero;
  }
  Enemy* enemy(const json& record, bool boss, int x = 8, int y = 8) {
    auto e = sprites->make<Enemy>(record, x, y, boss);
    return e;
  }
};

TEST_F(Box, TitleColourAndDetailsOfItemsHeroesAndBosses) {
  floorArea(0, 0, 12, 12);
  const json bow = {{"name", "Short Bow"},
                    {"type", "items"},
                    {"family", "weapon"},
                    {"texture", "bow"},
                    {"rarity", "common"},
                    {"level", 3},
                    {"twoHanded", true},
                    {"stats", {{"attackDamage", 2.5}, {"range", 1}, {"bullet", "arrow"}, {"critDamage", 50}}},
                    {"description", "Bent yew."}};
  const json potions = {{"name", "Healing Potion"},
                        {"type", "items"},
                        {"family", "usable"},
                        {"texture", "healing_potion"},
                        {"rarity", "common"},
                        {"level", 4},
                        {"amount", 3},
                        {"effects", {{{"type", "healSelf"}, {"amount", 35}, {"coolDown", 0}}}}};
  const json ring = {{"name", "Mender's Ring"},
                     {"type", "items"},
                     {"family", "ring"},
                     {"texture", "pearl"},
                     {"rarity", "combine"},
                     {"level", 1},
                     {"charges", 2},
                     {"soulbound", true},
                     {"stats", {{"health", -5}, {"attackSpeed", 0.29}}},
                     {"effects",
                      {{{"type", "healAlly"}, {"amount", 10}, {"coolDown", 300}},
                       {{"type", "curse"}, {"amount", 1}, {"coolDown", 120}}}}};
  // A lamp that says "raises a fallen hero" with nothing to bracket, and an
  // entry with nothing to say at all.
  json lamp = (*game->json)["Items"]["usable_lamp"];
  lamp["effects"].push_back({{"type", "noSuchEffect"}, {"amount", 1}});
  auto hero = warrior();
  hero->stats.loadData({{"attackDamage", 3.456}, {"attackSpeed", 1.239}, {"critChance", 5},
                     {"critDamage", 50},      {"lifeSteal", 0},       {"moveSpeed", 1.5}});
  hero->lifeMax = 20;
  hero->life = 7;
  hero->ai->state = AIState::Idle;
  const json& bosses = (*game->json)["Bosses"];
  auto boss = enemy(bosses[0], true);
  boss->stats.loadData({{"attackDamage", 8.5}, {"critDamage", 75}, {"health", 560}});
  boss->lifeMax = 560;
  boss->life = 500;
  boss->ai->state = AIState::Attack;
  auto rat = enemy((*game->json)["Enemies"]["rat"], false, 9, 9);
  rat->level = 2;
  rat->stats.loadData({{"attackDamage", 1}, {"critDamage", 50}});
  rat->lifeMax = rat->life = 5;
  rat->ai->state = AIState::Idle;

  struct Case {
    const char* what;
    std::function<void()> show;
    std::string title;
    uint32_t colour;
    std::string details;
  };
  const Case cases[] = {
      {"a two-handed weapon of level 3", [&] { box().showItem(bow); }, "Short Bow lvl.3", rarityColour("common"),
       " Two handed\n+2.5 damage\n+1 arrow range\n+50% crit. damage\nBent yew."},
      {"a stack of potions: no level", [&] { box().showItem(potions); }, "3 Healing Potions", rarityColour("common"),
       "Heals its bearer (35%)\n"},
      {"a combined ring at reset 0, level 1", [&] { box().showItem(ring); }, "Mender's Ring", rarityColour("combine"),
       "[SOULBOUND]\n2 combination charges\n-5 health\n+0.29 attack speed\n"
       "Heals the most hurt ally nearby (10% every 5s)\nCurses the weakest foe (every 2s)\n"},
      {"effects without an amount: no empty brackets, no empty line", [&] { box().showItem(lamp); }, "Lamp of Souls",
       rarityColour("epic"),
       "Raises a fallen hero\nHeals the whole party (15%)\n" + lamp["description"].get<std::string>()},
      {"a hurt hero", [&] { box().showActor(hero); }, "Warrior", 0xFFFFFF,
       "idle\n7/20 health\n3.45 damage\n1.23 attack speed\n5% critical\n"},
      {"a boss: no level in its title", [&] { box().showActor(boss); }, bosses[0]["name"].get<std::string>(),
       rarityColour(bosses[0]["rarity"].get<std::string>()), "attack\n500/560 health\n8.5 damage\n75% crit. damage\n"},
      {"a plain enemy", [&] { box().showActor(rat); }, "Rat lvl.2", rarityColour("common"),
       "idle\n5/5 health\n1 damage\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.show();
    EXPECT_TRUE(box().visible);
    EXPECT_EQ(box().titleTxt->text(), c.title);
    EXPECT_EQ(box().titleTxt->color, c.colour);
    EXPECT_EQ(box().titleTxt->lineCount(), 1) << "one line, right of the picture";
    EXPECT_LE(box().titleTxt->textBounds().width, box().titleTxt->boxWidth());
    EXPECT_GE(box().titleTxt->x, 2 + 32);
    EXPECT_EQ(box().descriptionTxt->text(), c.details);
    EXPECT_EQ(box().lifeBar->visible, box().kind != InfoBox::Kind::Item) << "a life bar for actors only";
    ASSERT_TRUE(box().picture);
    EXPECT_EQ(box().picture->parent(), box().holder.get());
  }

  // The combined ring's picture is mirrored in the same place.
  box().showItem(ring);
  EXPECT_LT(box().picture->scaleX, 0);
  const platform::Rect socket = box().picture->bounds(box().holder.get());
  EXPECT_NEAR(socket.x, 2, 0.01);
  EXPECT_LE(socket.right(), 2 + 32 + 0.01);

  // A level-1 item shows its level from the first reset on.
  director->player->reset = 1;
  box().showItem(ring);
  EXPECT_EQ(box().titleTxt->text(), "Mender's Ring lvl.1");
  EXPECT_EQ(box().titleTxt->lineCount(), 1) << "a long title takes a smaller font";
  EXPECT_LT(box().titleTxt->fontSize(), 24);
  EXPECT_EQ(StateDump::build(*game, 0)["infoBox"], "Mender's Ring");
}

TEST_F(Box, StandsClearOfThePointerInEveryCorner) {
  const json potion = (*game->json)["Items"]["usable_healing_potion"];
  auto hero = warrior();
  struct Case {
    int px, py;
    bool item;
    float x, y;
  };
  // A window of 800 x 450; the box is 188 x 226.
  const Case cases[] = {
      {30, 30, true, 594, 58},  {770, 30, true, 150, 58},  {30, 420, true, 0, 99},    {770, 420, true, 612, 99},
      {30, 30, false, 594, 58}, {770, 30, false, 150, 58}, {30, 420, false, 594, 58}, {770, 420, false, 594, 58},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.px) + "," + std::to_string(c.py) + (c.item ? " item" : " hero"));
    pointAt(c.px, c.py);
    if (c.item) {
      box().showItem(potion);
    } else {
      box().showActor(hero);
    }
    const platform::Point at = box().getTargetPos();
    EXPECT_FLOAT_EQ(at.x, c.x);
    EXPECT_FLOAT_EQ(at.y, c.y);
    const platform::Rect r{at.x, at.y, 188, 226};
    EXPECT_FALSE(r.contains(static_cast<float>(c.px), static_cast<float>(c.py))) << "never over the pointer";
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.right(), 800);
  }
}

TEST_F(Box, FadesInGlidingUpFollowsThePointerAndHidesAfterItsDelay) {
  const json potion = (*game->json)["Items"]["usable_healing_potion"];
  pointAt(30, 420);
  box().showItem(potion);
  // With the pointer at (30, 420) an item's target is y = 99, as in the corner table, and the
  // holder has not been stepped yet.
  EXPECT_FLOAT_EQ(box().holder->y, 99 + 50) << "starts 50 lower";
  frames(60);
  EXPECT_NEAR(box().holder->alpha, 1, 1e-3);
  EXPECT_NEAR(box().holder->y, 99, 5);

  // It follows the pointer while no hide is pending.
  pointAt(770, 420);
  frames(60);
  EXPECT_NEAR(box().holder->x, 612, 5);

  // A pending hide holds it where it is; the box goes after 20 frames.
  box().hide();
  const float x = box().holder->x;
  // The pointer now asks for x = 0, far from the 612 where the box stands, so a box that still
  // followed it would fail the position check below.
  pointAt(30, 420);
  box().hide(5);
  EXPECT_EQ(box().visibleTimer, 20) << "a hide already pending keeps its time";
  // Split into 19 and 1 to pin the exact frame on which the countdown of 20 ends.
  frames(19);
  EXPECT_TRUE(box().visible);
  frames(1);
  EXPECT_FALSE(box().visible);
  EXPECT_NEAR(box().holder->x, x, 5) << "stays put while hiding";
  // The visible flag drops first and the holder fades out over the following frames.
  frames(30);
  EXPECT_LT(box().holder->alpha, 0.01);
  EXPECT_EQ(StateDump::build(*game, 0)["infoBox"], "");

  // Touching something else cancels a pending hide.
  box().showItem(potion);
  box().hide();
  frames(10);
  box().showItem(potion);
  EXPECT_EQ(box().visibleTimer, 0);
  // Only 10 frames of the first hide were left, so 30 more would have run it out had showing the
  // item not cancelled it.
  frames(30);
  EXPECT_TRUE(box().visible);
}

TEST_F(Box, TheLifeBarFollowsTheActorAndAGoneActorBreaksNothing) {
  floorArea(0, 0, 12, 12);
  auto rat = enemy((*game->json)["Enemies"]["rat"], false);
  rat->lifeMax = 8;
  rat->life = 8;
  box().showActor(rat);
  frames(1);
  EXPECT_FLOAT_EQ(box().lifeBar->scaleX, 1);
  rat->life = 2;
  frames(1);
  EXPECT_FLOAT_EQ(box().lifeBar->scaleX, 0.25f);
  rat->life = -3;
  frames(1);
  EXPECT_FLOAT_EQ(box().lifeBar->scaleX, 0) << "never below 0";
  sprites->delist(*rat);
  rat->remove();
  frames(5);
  box().setContents();
  EXPECT_EQ(box().subject(), "") << "a gone actor takes the box with it";
}

TEST_F(Box, ATappedEnemyShowsATouchOnTheFloorOrANewDungeonHides) {
  floorArea(0, 0, 12, 12);
  auto rat = enemy((*game->json)["Enemies"]["rat"], false, 4, 4);
  rat->image->visible = true;  // its room is open
  rat->lifeMax = rat->life = 1000;
  auto stage = std::make_shared<platform::Stage>();
  // With the game under a stage, touches go through hit testing and the real listeners instead of
  // calls to the box.
  stage->addChild(game);
  const platform::Point at = rat->image->localToGlobal({0, -10});
  stage->touch(platform::TouchPhase::Began, at.x, at.y);
  stage->touch(platform::TouchPhase::Ended, at.x, at.y);
  EXPECT_EQ(box().subject(), "Rat");
  EXPECT_EQ(box().visibleTimer, 0) << "the tap on the enemy is no tap on nothing";

  // A tile well away from the rat at (4, 4), so that the touch lands on bare floor.
  const platform::Point floor = grid->tiles.get(10, 10)->image->localToGlobal({16, 16});
  stage->touch(platform::TouchPhase::Began, floor.x, floor.y);
  stage->touch(platform::TouchPhase::Ended, floor.x, floor.y);
  EXPECT_EQ(box().visibleTimer, 20) << "a touch on the floor hides the box";
  stage->removeChildren();

  // The rat is put up again so that entering the dungeon has a box to hide.
  box().showActor(rat);
  director->enterDungeon(world::kWildlands);
  EXPECT_EQ(box().visibleTimer, 20);
}

TEST_F(Box, NeverCoversABubbleTheBannerADoorLabelOrAnOpenPanel) {
  floorArea(0, 0, 25, 14);
  const json potion = (*game->json)["Items"]["usable_healing_potion"];
  // A hero standing under the top-right corner, where the box stands by
  // default (594..782 x 58..284 in this 800 x 450 window).
  auto hero = warrior();
  hero->addTo(21, 4);
  auto settle = [this] {
    for (int i = 0; i < 60; ++i) {
      director->introText->update();
      for (Tooltip* t : director->tooltipList) t->update();
      director->player->combinatorPanel->update();
    }
  };
  struct Case {
    const char* what;
    int px, py;
    bool item;
    // Puts the thing up and gives its rectangle on the screen.
    std::function<platform::Rect()> put;
  };
  const Case cases[] = {
      {"the lesson's bubble over a hero", 30, 30, true,
       [&] {
         Tooltip* t = Tooltip::create(director->world, "Well done! Boxes make us stronger", hero);
         settle();
         return t->stageBounds();
       }},
      {"the floor banner beside a hero tapped at the top right", 770, 30, false,
       [&] {
         director->introText->show("Floor 2");
         settle();
         return director->introText->shownBounds();
       }},
      {"a door's price label", 30, 30, true,
       [&] {
         Tooltip* t = Tooltip::create(director->world, "500", grid->tiles.get(20, 3));
         settle();
         return t->stageBounds();
       }},
      {"the open combining panel above an inventory item", 400, 420, true,
       [&] {
         director->player->combinatorPanel->open();
         settle();
         return director->player->combinatorPanel->bg->bounds(nullptr);
       }},
      {"the combining panel over the open inventory, a label in each top corner: no spot is free, the cells "
       "are covered, not the price",
       400, 416, true,
       [&] {
         Tooltip::create(director->world, "Unlock for 5000$", grid->tiles.get(20, 3));
         Tooltip::create(director->world, "Enter", grid->tiles.get(3, 3));
         director->player->combinatorPanel->open();
         director->player->inventoryPanel->open();
         settle();
         for (int i = 0; i < 60; ++i) director->player->inventoryPanel->update();
         return director->player->combinatorPanel->bg->bounds(nullptr);
       }},
  };
  auto overlaps = [](const platform::Rect& a, const platform::Rect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Tooltip* t : director->tooltipList) t->doRemove();
    director->tooltipList.sweep();
    director->introText->visible = false;
    director->player->combinatorPanel->close();
    director->player->inventoryPanel->close();
    pointAt(c.px, c.py);
    const platform::Rect keep = c.put();
    ASSERT_FALSE(keep.empty());
    if (c.item) {
      box().showItem(potion);
    } else {
      box().showActor(hero);
    }
    // Where the box would stand with nothing to keep clear of covers it.
    auto clear = box().keepClear;
    box().keepClear = nullptr;
    const platform::Point plain = box().getTargetPos();
    box().keepClear = clear;
    ASSERT_TRUE(overlaps({plain.x, plain.y, 188, 226}, keep)) << "the fixture shows nothing";

    const platform::Point at = box().getTargetPos();
    const platform::Rect r{at.x, at.y, 188, 226};
    EXPECT_FALSE(overlaps(r, keep)) << r.x << "," << r.y << " over " << keep.x << "," << keep.y;
    EXPECT_FALSE(r.contains(static_cast<float>(c.px), static_cast<float>(c.py))) << "never over the pointer";
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.right(), 800);
    EXPECT_LE(r.bottom(), 450);
    // The box glides there and the dump says where it is.
    frames(60);
    const json dumped = StateDump::build(*game, 0)["infoBoxState"];
    EXPECT_EQ(dumped["shown"], true);
    EXPECT_EQ(dumped["kind"], c.item ? "item" : "hero");
    EXPECT_EQ(dumped["rect"], json({box().holder->x, box().holder->y, 188, 226}));
    EXPECT_NEAR(box().holder->x, at.x, 5);
    EXPECT_NEAR(box().holder->y, at.y, 5);
  }
}

TEST_F(Box, FollowsTheLiveItemAndActorAndGoesWithThem) {
  floorArea(0, 0, 12, 12);
  Player& player = *director->player;
  const json& items = (*game->json)["Items"];
  player.inventoryPanel->fillEmpty(true);
  for (int i = 0; i < 3; ++i) player.inventoryPanel->add(items["usable_healing_potion"]);
  player.inventoryPanel->add(items["weapon_bow"]);
  auto dumped = [this] { return StateDump::build(*game, 0)["infoBoxState"]; };

  // A stack sold one by one shows what is left, and nothing once it is gone.
  std::shared_ptr<ItemUI> potions = player.inventoryPanel->find("Healing Potion");
  ASSERT_TRUE(potions);
  player.itemBoard->showDetails(*potions);
  frames(2);
  EXPECT_EQ(box().titleTxt->text(), "3 Healing Potions");
  potions->sell(false);
  player.update();
  frames(1);
  EXPECT_EQ(box().titleTxt->text(), "2 Healing Potions");
  EXPECT_EQ(dumped()["title"], "2 Healing Potions");
  potions = player.inventoryPanel->find("Healing Potion");
  ASSERT_TRUE(potions);
  potions->sell(false);
  potions->sell(false);
  player.update();
  frames(1);
  EXPECT_FALSE(box().visible) << "the sold stack leaves no empty frame";
  EXPECT_EQ(dumped()["shown"], false);

  // A widget whose record gives way to another item does not keep it.
  std::shared_ptr<ItemUI> bow = player.inventoryPanel->find("Short Bow");
  ASSERT_TRUE(bow);
  player.itemBoard->showDetails(*bow);
  frames(1);
  ASSERT_TRUE(box().visible);
  bow->sell(false);
  bow.reset();
  player.update();
  frames(1);
  EXPECT_FALSE(box().visible);

  // A hero's life shows as it is now, and the box goes when the hero falls.
  auto hero = warrior();
  hero->lifeMax = 178;
  hero->life = 124;
  box().showActor(hero);
  EXPECT_NE(box().descriptionTxt->text().find("124/178 health"), std::string::npos);
  hero->life = 178;
  frames(1);
  EXPECT_NE(box().descriptionTxt->text().find("178/178 health"), std::string::npos) << box().descriptionTxt->text();
  EXPECT_NE(dumped()["details"].get<std::string>().find("178/178 health"), std::string::npos);
  hero->dead = true;
  frames(1);
  EXPECT_FALSE(box().visible);

  // An enemy swept away: no stale pointer is read, the box goes.
  auto rat = enemy((*game->json)["Enemies"]["rat"], false);
  box().showActor(rat);
  frames(1);
  rat->remove();
  sprites->sweep();
  frames(3);
  EXPECT_FALSE(box().visible);
  EXPECT_EQ(dumped()["shown"], false);
}

TEST_F(Box, AnItemPictureSitsInItsSocketWhateverThePoolHandsBack) {
  // An item widget centres its picture's pivot; given back to the pool, the
  // same picture may be the one the box takes next.
  Player& player = *director->player;
  const json bow = (*game->json)["Items"]["weapon_bow"];
  player.inventoryPanel->fillEmpty(true);
  player.inventoryPanel->add(bow);
  std::shared_ptr<ItemUI> widget = player.inventoryPanel->find("Short Bow");
  ASSERT_TRUE(widget);
  const std::string name = widget->pictureName();
  std::shared_ptr<platform::Image> used = widget->image;
  used->rotation = 0.5f;
  used->alpha = 0.3f;
  used->color = 0x808080;
  player.inventoryPanel->fillEmpty(true);
  widget.reset();
  ASSERT_GT(game->imagePool->map[name].size(), 0u) << "the widget's picture went back to the pool";

  box().showItem(bow);
  ASSERT_TRUE(box().picture);
  const platform::Rect socket = box().picture->bounds(box().holder.get());
  EXPECT_NEAR(socket.x, 2, 0.01);
  EXPECT_NEAR(socket.y, 3, 0.01);
  EXPECT_LE(socket.right(), 2 + 32 + 0.01);
  EXPECT_LE(socket.bottom(), 3 + 32 + 0.01);
  EXPECT_FLOAT_EQ(box().picture->rotation, 0);
  EXPECT_FLOAT_EQ(box().picture->alpha, 1);
  EXPECT_EQ(box().picture->color, 0xFFFFFFu);
}

// An item a hero could put on is weighed against what the first living hero
// wears: a strip under the box names what it would replace and writes each
// stat's change, green for a gain and red for a loss. It follows the hero's
// equipment and the party's lives, the box keeps the strip on the screen, and
// a worn item, a hero or an enemy has none.
TEST_F(Box, AnItemIsWeighedAgainstWhatTheFirstLivingHeroWears) {
  floorArea(0, 0, 12, 12);
  Player& player = *director->player;
  Hero* first = warrior();
  Hero* second = player.createHero("healer");
  second->addTo(6, 5);
  auto weapon = [](const std::string& name, const json& stats) {
    return json{{"name", name}, {"type", "items"}, {"family", "weapon"}, {"texture", "sword"},
                {"rarity", "common"}, {"price", 10}, {"stats", stats}};
  };
  const json sword = weapon("Test Sword", {{"attackDamage", 10}, {"attackSpeed", 0.5}});
  const json club = weapon("Test Club", {{"attackDamage", 4}, {"attackSpeed", 0.8}, {"health", 20}});
  const Cell hand = *Equipment::slotToIndex("weapon");
  ASSERT_TRUE(first->equipment.equip(club, hand));
  ASSERT_TRUE(second->equipment.equip(sword, hand));
  auto compare = [this] { return StateDump::build(*game, 0)["infoBoxState"]["compare"]; };

  pointAt(400, 60);
  box().showItem(sword);
  frames(1);
  json c = compare();
  EXPECT_EQ(c["hero"], first->name);
  EXPECT_EQ(c["slot"], "weapon");
  EXPECT_EQ(c["replaces"], json::array({"Test Club"}));
  EXPECT_NE(c["heading"].get<std::string>().find("Test Club"), std::string::npos);
  const json lines = json::array({{{"text", "-20 health"}, {"better", false}},
                                  {{"text", "+6 damage"}, {"better", true}},
                                  {{"text", "-0.3 attack speed"}, {"better", false}}});
  EXPECT_EQ(c["lines"], lines);
  ASSERT_EQ(box().compareLines.size(), 4u);
  EXPECT_EQ(box().compareLines[1]->color, InfoBox::kWorseColour);
  EXPECT_EQ(box().compareLines[2]->color, InfoBox::kBetterColour);
  EXPECT_EQ(box().compareLines[3]->color, InfoBox::kWorseColour);
  // The strip is part of the box: it lengthens it and stays on the screen.
  const float tall = box().height();
  EXPECT_GT(tall, 226 + 3 * 18);
  for (int py : {30, 420}) {
    pointAt(700, py);
    const platform::Point at = box().getTargetPos();
    EXPECT_LE(at.y + tall, 450.5f) << "pointer at y " << py;
    EXPECT_FALSE((platform::Rect{at.x, at.y, 188, tall}).contains(700, static_cast<float>(py)));
  }

  // The hero's equipment changes under the box: the strip follows.
  ASSERT_TRUE(first->equipment.equip(sword, hand));
  frames(1);
  EXPECT_EQ(compare()["lines"], json::array({{{"text", "the same stats"}}}));
  // The first hero falls: the next living one is the one weighed for.
  ASSERT_TRUE(first->equipment.equip(club, hand));
  first->dead = true;
  frames(1);
  EXPECT_EQ(compare()["hero"], second->name);
  EXPECT_EQ(compare()["replaces"], json::array({"Test Sword"}));
  EXPECT_EQ(compare()["lines"], json::array({{{"text", "the same stats"}}})) << "the healer wears the same sword";
  // Nobody alive: no strip, the box back to its own size.
  second->dead = true;
  frames(1);
  EXPECT_TRUE(compare().is_null());
  EXPECT_FALSE(box().compareHolder->visible);
  EXPECT_EQ(box().height(), 226);
  first->dead = second->dead = false;

  // Nothing to weigh for a hero, an enemy or a potion.
  box().showActor(first);
  frames(1);
  EXPECT_TRUE(compare().is_null());
  box().showItem((*game->json)["Items"]["usable_healing_potion"]);
  frames(1);
  EXPECT_TRUE(compare().is_null());
  // A worn item's own widget: it is what the hero wears.
  const int64_t uid = first->equipment.getItem("weapon")->value("UID", int64_t{-1});
  std::shared_ptr<ItemUI> worn = player.itemBoard->findInSlots ? player.itemBoard->findInSlots(uid) : nullptr;
  ASSERT_TRUE(worn);
  player.itemBoard->showDetails(*worn);
  frames(1);
  EXPECT_TRUE(box().visible);
  EXPECT_TRUE(compare().is_null());
}

}  // namespace
