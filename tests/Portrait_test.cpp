// Hero portraits: the three heights and the slide, the fade, the steps a
// touch on the panel or on a slot takes, the texts and bars, the gear drawn
// over the hero's picture, and a hero leaving the party with its panel.
#include "ui/ItemBoard.h"
#include "ui/Portrait.h"

#include <cmath>

#include "WorldFixture.h"
#include "actors/AI.h"
#include "actors/Hero.h"
#include "items/Equipment.h"
#include "platform/display/Stage.h"
#include "core/MyUtils.h"
#include "ui/Inventory.h"
#include "ui/ItemUI.h"
#include "world/Viewport.h"
#include "world/World.h"

namespace {

using nlohmann::json;

struct Portraits : WorldFixture {
  void SetUp() override {
    WorldFixture::SetUp();
    floorWholeMap();
    player = director->player.get();
  }
  // The random source is reached through static calls, not through the fixture, so it is reset
  // here to keep one test's setting out of the next.
  void TearDown() override { MyUtils::resetRandomSource(); }

  Player* player = nullptr;

  // A hero that could not be created comes back null and is not placed. The tests use the result
  // without checking, so the key has to be one that createHero knows.
  Hero* hero(const std::string& key = "warrior") {
    auto h = player->createHero(key);
    if (h) h->addTo(5, 5);
    return h;
  }
  static Portrait& of(const Hero& h) { return *dynamic_cast<Portrait*>(h.portrait.get()); }
  float windowH() const { return director->world.viewport().height; }
  // The player's frames: the portraits slide and fade.
  void slide(int frames) {
    // Only the player is updated. The juggler and the stage stand still, so what moves here moves
    // by the portraits' own step per frame.
    for (int i = 0; i < frames; ++i) player->update();
  }
  bool onScreen(const Portrait& p) const {
    const auto& ui = *game->layers.ui;
    return p.holder->parent() == &ui && p.extendedHolder->parent() == &ui;
  }
};

TEST_F(Portraits, StandInTheirColumnsWithTheExtendedPanelUnderneath) {
  auto a = hero("warrior"), b = hero("healer"), c = hero("archer");
  for (int i = 0; const auto& h : {a, b, c}) {
    Portrait& p = of(*h);
    EXPECT_EQ(p.index, i);
    // Columns are 197 apart and start at 20: the three heroes stand at 20, 217 and 414.
    EXPECT_FLOAT_EQ(p.holder->x, i * 197.0f + 20);
    EXPECT_FLOAT_EQ(p.extendedHolder->x, p.holder->x);
    const auto& ui = *game->layers.ui;
    // Children with a higher index are drawn later, so the portrait covers the part of the
    // extended panel that lies behind it.
    EXPECT_EQ(ui.getChildIndex(p.extendedHolder.get()) + 1, ui.getChildIndex(p.holder.get()))
        << "the extended panel lies just below its portrait";
    EXPECT_TRUE(p.opened);
    EXPECT_FALSE(p.extendedOpen);
    EXPECT_EQ(p.bg->name, "portraitBg");
    EXPECT_EQ(p.extendedBg->name, "extendedBg");
    ++i;
  }
}

TEST_F(Portraits, TouchesStepThroughTheThreeHeights) {
  auto h = hero();
  Portrait& p = of(*h);
  struct State {
    bool opened, extended;
  };
  // toggle() goes from closed to opened to extended and round to closed; back() goes round the
  // other way, so from closed it lands on extended. An open inventory changes one step only:
  // toggle() from extended stops at opened.
  struct Case {
    bool inventoryOpen;
    State before;
    State afterToggle, afterBack;
  } cases[] = {
      {false, {false, false}, {true, false}, {true, true}},
      {false, {true, false}, {true, true}, {false, false}},
      {false, {true, true}, {false, false}, {true, false}},
      {true, {false, false}, {true, false}, {true, true}},
      {true, {true, false}, {true, true}, {false, false}},
      {true, {true, true}, {true, false}, {true, false}},  // the open inventory keeps the slots in view
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "inventory " << c.inventoryOpen << " opened " << c.before.opened << " extended "
                                    << c.before.extended);
    if (c.inventoryOpen) {
      player->inventoryPanel->open();
    } else {
      player->inventoryPanel->close();
    }
    p.opened = c.before.opened, p.extendedOpen = c.before.extended;
    p.toggle();
    EXPECT_EQ(p.opened, c.afterToggle.opened);
    EXPECT_EQ(p.extendedOpen, c.afterToggle.extended);
    // The state is put back because toggle() has just changed it, and both steps are measured from
    // the same start.
    p.opened = c.before.opened, p.extendedOpen = c.before.extended;
    p.back();
    EXPECT_EQ(p.opened, c.afterBack.opened);
    EXPECT_EQ(p.extendedOpen, c.afterBack.extended);
  }

  player->inventoryPanel->close();
  player->openEquipment(true);
  EXPECT_TRUE(p.opened && p.extendedOpen);
  player->closeExtended();
  EXPECT_FALSE(p.opened || p.extendedOpen);
  player->openEquipment();
  EXPECT_TRUE(p.opened);
  EXPECT_FALSE(p.extendedOpen) << "without the flag the combat values stay folded";
}

TEST_F(Portraits, ATouchOnEitherPanelTogglesIt) {
  auto stage = std::make_shared<platform::Stage>();
  stage->addChild(game);
  auto h = hero();
  Portrait& p = of(*h);
  player->openEquipment(true);
  // Each frame leaves 0.7 of the distance, so after 80 frames nothing measurable remains. The
  // touch points are worked out from the panels' positions and would miss if these were still
  // moving.
  slide(80);
  // The bottom strip of the extended panel, below the portrait panel.
  platform::Point at = p.extendedHolder->localToGlobal({90, 130});
  stage->touch(platform::TouchPhase::Began, at.x, at.y);
  stage->touch(platform::TouchPhase::Ended, at.x, at.y);
  // One touch is one step: if the end of the touch toggled as well, the panel would have gone on
  // from closed to opened.
  EXPECT_FALSE(p.opened || p.extendedOpen) << "opened and extended, inventory closed: closed";
  slide(80);
  at = p.holder->localToGlobal({90, 10});
  // The check comes before any Ended phase, so the step has to be taken as the finger lands.
  stage->touch(platform::TouchPhase::Began, at.x, at.y);
  EXPECT_TRUE(p.opened);
  EXPECT_FALSE(p.extendedOpen);
}

TEST_F(Portraits, SlideTowardTheirHeightAndFade) {
  auto h = hero();
  Portrait& p = of(*h);
  // Heights are measured up from the bottom edge of the window: 30 for the closed strip, 70 more
  // when opened, 125 more when extended, and 115 for an open inventory. With all of them the
  // portrait's top stands 340 above the edge.
  const float strip = windowH() - 30;
  struct Case {
    bool inventoryOpen, opened, extended;
    float target;
  } cases[] = {{false, false, false, strip},
               {false, true, false, strip - 70},
               {false, true, true, strip - 70 - 125},
               {true, false, false, strip - 115},
               {true, true, true, strip - 115 - 70 - 125}};
  for (const Case& c : cases) {
    if (c.inventoryOpen) {
      player->inventoryPanel->open();
    } else {
      player->inventoryPanel->close();
    }
    p.opened = c.opened, p.extendedOpen = c.extended;
    EXPECT_FLOAT_EQ(p.targetY(), c.target);
    // The start is read after the flags have changed but before the frame runs. From the closed
    // strip to opened is 70, so the first frame covers 21 and leaves 49.
    const float y0 = p.holder->y;
    slide(1);
    EXPECT_NEAR(p.holder->y, y0 + (c.target - y0) * 0.3f, 1e-3) << "0.3 of the way each frame";
    // The extended panel has no slide of its own to check: it hangs at a fixed 80 below the
    // portrait's top.
    EXPECT_FLOAT_EQ(p.extendedHolder->y, p.holder->y + 80);
    slide(60);
    EXPECT_NEAR(p.holder->y, c.target, 0.01);
  }

  player->inventoryPanel->close();
  // Captured: out of view, and back once freed.
  h->ai->state = AIState::Captured;
  // targetY() is worked out from the hero's state at the call, so no frame is needed between the
  // change and the check. The target lies 100 below the window's bottom edge.
  EXPECT_FLOAT_EQ(p.targetY(), windowH() + 100);
  h->ai->state = AIState::Init;
  EXPECT_LT(p.targetY(), windowH());

  // A dead hero's panels are half transparent; on the title screen hidden at once.
  h->dead = true;
  p.holder->alpha = 1;
  slide(1);
  // The fade covers a quarter of the remaining gap each frame: from 1 toward 0.5 the first step is
  // 0.125, which gives 0.875.
  EXPECT_NEAR(p.holder->alpha, 1 - 0.5 * 0.25, 1e-5);
  slide(80);
  EXPECT_NEAR(p.holder->alpha, 0.5, 1e-3);
  EXPECT_FLOAT_EQ(p.extendedHolder->alpha, p.holder->alpha);
  // The title screen skips the gradual fade: a single frame takes both panels from about 0.5 to
  // exactly 0.
  director->state = DirectorState::Menu;
  slide(1);
  EXPECT_EQ(p.holder->alpha, 0);
  EXPECT_EQ(p.extendedHolder->alpha, 0);
}

TEST_F(Portraits, TextsAndBarsFollowTheHero) {
  auto h = hero();
  Portrait& p = of(*h);
  h->lifeMax = 2000000;
  h->life = 1000000;
  h->fullHeal();
  // fullHeal() has raised life to the maximum, so the half is set again before the refresh; the
  // bar's scale is life over maximum, 1000000 / 2000000 = 0.5.
  h->life = 1000000;
  h->refreshHealth();
  EXPECT_EQ(p.healthTxt->text(), "1000000/2000000") << "life in full, never shortened";
  EXPECT_FLOAT_EQ(p.lifeBar->scaleX, 0.5f);

  h->stats.setTo(Stat::AttackDamage, 20000);
  h->stats.setTo(Stat::AttackSpeed, 1.25);
  h->stats.setTo(Stat::CritChance, 7);
  h->stats.setTo(Stat::CritDamage, 150);
  h->stats.setTo(Stat::LifeSteal, 0);
  h->stats.setTo(Stat::MoveSpeed, 2);
  // The stats were set directly, so the panel is told to rewrite its texts. Unlike life, damage is
  // shortened: 20000 reads "20K".
  p.setExtended();
  EXPECT_EQ(p.damageTxt->text(), "20K");
  EXPECT_EQ(p.attackSpeedTxt->text(), MyUtils::ezNum(1.25));
  EXPECT_EQ(p.criticalTxt->text(), "7%");
  EXPECT_EQ(p.critDamageTxt->text(), "150%");
  EXPECT_EQ(p.lifeStealTxt->text(), "0%");
  EXPECT_EQ(p.moveSpeedTxt->text(), "2");

  // Level 4 needs 4 x 4 x 0.5 + 10 = 18 points.
  h->levelUp(3, false);
  h->experience = 9;
  // Gaining nothing leaves the 9 points alone but brings the text and the bar up to date: 9 of 18
  // is a scale of 0.5.
  h->getExperience(0);
  EXPECT_EQ(p.levelTxt->text(), "Level " + std::to_string(h->level));
  EXPECT_FLOAT_EQ(p.experienceBar->scaleX, 9.0f / (h->level * h->level * 0.5f + 10));

  // Life set behind the panel's back shows by the next frame.
  h->life = 3;
  slide(1);
  EXPECT_EQ(p.healthTxt->text(), "3/" + std::to_string(h->lifeMax));
  h->fullHeal();
  EXPECT_EQ(p.healthTxt->text(), std::to_string(h->lifeMax) + "/" + std::to_string(h->lifeMax));
  EXPECT_FLOAT_EQ(p.lifeBar->scaleX, 1);
}

TEST_F(Portraits, WornGearIsDrawnOverTheHeroAndInTheSlots) {
  auto h = hero("archer");  // starts with a bow and a ring
  Portrait& p = of(*h);
  // Names come in drawing order, the hero's own picture first and the gear over it, so comparing
  // the whole list checks the layering too.
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& child : p.heroPicture->children()) out.push_back(child->name);
    return out;
  };
  const json bow = *h->equipment.getItem("weapon");
  const std::string bowPicture = "overlayItems/weapon/" + bow["texture"].get<std::string>();
  EXPECT_EQ(names(), (std::vector<std::string>{"archer", bowPicture})) << "no picture for the ring";
  EXPECT_EQ(p.slots.at("weapon")->image->name, bow["texture"]);
  EXPECT_EQ(p.slots.at("chest")->image->name, "emptyItem");

  const json vest = (*game->json)["Items"]["chest_leather"];
  const int lifeMax = h->lifeMax;
  ASSERT_TRUE(h->equipment.autoEquip(vest));
  EXPECT_EQ(names().size(), 3u);
  EXPECT_EQ(h->lifeMax, lifeMax + vest["stats"]["health"].get<int>());
  EXPECT_EQ(p.healthTxt->text(), std::to_string(h->life) + "/" + std::to_string(h->lifeMax)) << "at once";
  // Read with the vest already on, so the drop that follows comes from taking off the bow alone.
  const double damage = h->stats.get(Stat::AttackDamage);
  h->equipment.unequip(*Equipment::slotToIndex("weapon"));
  EXPECT_LT(h->stats.get(Stat::AttackDamage), damage) << "the bow's damage is gone";
  EXPECT_EQ(p.damageTxt->text(), MyUtils::ezNum(h->stats.get(Stat::AttackDamage)));
  EXPECT_EQ(p.slots.at("chest")->image->name, vest["texture"]);
  EXPECT_EQ(names().size(), 2u);
  EXPECT_EQ(p.slots.at("weapon")->image->name, "emptyItem");
}

TEST_F(Portraits, AHeroLeavingThePartyTakesItsPanelAndTheOthersKeepTheirColumns) {
  auto a = hero("warrior"), b = hero("healer"), c = hero("archer");
  Portrait& pc = of(*c);
  const float column = pc.holder->x;
  // The portrait is looked at again after its hero has left: both of its holders must be off the
  // screen by then, though the object itself is still read.
  Portrait* pb = &of(*b);
  ASSERT_TRUE(onScreen(*pb));
  b->removeAndLock();
  EXPECT_FALSE(pb->holder->parent());
  EXPECT_FALSE(pb->extendedHolder->parent());
  // Some frames run first, since a shift into the freed column would only show as the panels
  // update. The archer stays at 414 and the healer's column at 217 stays empty.
  slide(5);
  EXPECT_FLOAT_EQ(pc.holder->x, column);
  EXPECT_EQ(pc.index, 2);
  EXPECT_TRUE(onScreen(pc));
  EXPECT_TRUE(onScreen(of(*a)));
}

}  // namespace

namespace {

// A tap on a slot runs the slot's step and then the panel's: together they
// leave the panel as it was. (A closed panel's slots lie under the open
// inventory, so that case of back() then toggle() is only in the table above.)
TEST_F(Portraits, ATapOnASlotLeavesThePanelAsItWas) {
  auto stage = std::make_shared<platform::Stage>();
  stage->addChild(game);
  auto h = hero("archer");
  Portrait& p = of(*h);
  // From opened, the slot's back() closes the panel and toggle() opens it again; from extended,
  // back() folds it to opened and toggle() extends it. The order matters with the inventory open:
  // toggle() first would fold an extended panel to opened, and back() would then close it.
  struct Case {
    bool inventoryOpen, opened, extended;
    bool openedAfter, extendedAfter;
  } cases[] = {{false, true, false, true, false},
               {false, true, true, true, true},
               {true, true, true, true, true},
               {true, true, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "inventory " << c.inventoryOpen << " opened " << c.opened << " extended "
                                    << c.extended);
    if (c.inventoryOpen) {
      player->inventoryPanel->open();
    } else {
      player->inventoryPanel->close();
    }
    p.opened = c.opened, p.extendedOpen = c.extended;
    // The slot's centre is taken below from where the panel stands, so the slide has to be over
    // first.
    slide(80);
    // The selection is cleared for each case, so that the tap has no chosen item to act on and
    // only the panel's steps are seen.
    director->player->itemBoard->drag.select(nullptr);
    const platform::Point at = p.slotCentre("chest");  // an empty slot, with nothing selected
    stage->touch(platform::TouchPhase::Began, at.x, at.y);
    stage->touch(platform::TouchPhase::Ended, at.x, at.y);
    EXPECT_EQ(p.opened, c.openedAfter);
    EXPECT_EQ(p.extendedOpen, c.extendedAfter);
  }
}

}  // namespace
