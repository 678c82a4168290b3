// The player's HUD controls: what each one does, the alpha it needs, which
// ones show when, and the combining panel as the player uses it.
#include "ui/HudControls.h"

#include <regex>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "items/Combinator.h"
#include "items/InventoryGrid.h"
#include "platform/display/TouchEvent.h"
#include "services/InputManager.h"
#include "services/SoundManager.h"
#include "shell/Embed.h"
#include "core/MyUtils.h"
#include "ui/CombinatorPanel.h"
#include "ui/Inventory.h"
#include "ui/ItemBoard.h"
#include "ui/ItemUI.h"
#include "shell/StateDump.h"
#include "world/ProgressBounds.h"

namespace {

using platform::TouchPhase;

struct Hud : WorldFixture {
  void SetUp() override {
    WorldFixture::SetUp();
    player = director->player.get();
    hud = player->hud.get();
    player->createHero("warrior");
  }
  void setGold(double gold) { player->getGold(gold - player->gold()); }

  // A touch on a control as the stage delivers it; true when it went no further.
  static bool touch(platform::DisplayObject& control, TouchPhase phase, float x = 0, float y = 0) {
    platform::TouchEvent e(phase, x, y);
    bool reachedRoot = false;
    platform::DisplayObject* root = &control;
    while (root->parent()) root = root->parent();
    const uint64_t id =
        root->addEventListener(platform::TouchEvent::kType, [&](platform::Event&) { reachedRoot = true; });
    control.dispatchEvent(e);
    root->removeEventListener(platform::TouchEvent::kType, id);
    return !reachedRoot;
  }

  Player* player = nullptr;
  HudControls* hud = nullptr;
};

TEST_F(Hud, TapPowerIsBoughtLevelByLevelAtThreeHundredTimesTheLevelSquared) {
  // Enough for levels 2 to 6 and 1 gold over.
  setGold(300 * (1 + 4 + 9 + 16 + 25) + 1);
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_EQ(hud->nextClickPowerTxt->text(), MyUtils::ezNum(300.0 * level * level) + "$");
    const double before = player->gold();
    EXPECT_TRUE(touch(*hud->holderClickPower, TouchPhase::Began));
    EXPECT_EQ(player->clickPower, level + 1);
    EXPECT_EQ(before - player->gold(), 300.0 * level * level);
    EXPECT_EQ(hud->lvlClickPowerTxt->text(), std::to_string(level + 1));
  }
  EXPECT_EQ(player->gold(), 1);
  touch(*hud->holderClickPower, TouchPhase::Began);
  EXPECT_EQ(player->clickPower, 6);
  EXPECT_EQ(player->lastSpeech, "Not enough gold");
}

TEST_F(Hud, APurchaseSwellsAndTiltsThePanelForTenFramesThenItSettles) {
  setGold(300);
  player->upgradeClickPower();
  EXPECT_EQ(hud->clickPowerBuyed, HudControls::kPurchaseFrames);
  EXPECT_LE(std::abs(hud->drClickPower), 0.35);
  float largest = 1;
  for (int i = 0; i < HudControls::kPurchaseFrames; ++i) {
    hud->update();
    largest = std::max(largest, hud->holderClickPower->scaleX);
  }
  EXPECT_GT(largest, 1.2f);
  EXPECT_EQ(hud->clickPowerBuyed, 0);
  for (int i = 0; i < 300; ++i) hud->update();
  EXPECT_NEAR(hud->holderClickPower->scaleX, 1, 0.01);
  EXPECT_NEAR(hud->holderClickPower->rotation, 0, 0.01);
  // Hovering grows it a little; any other touch on it ends the hover.
  touch(*hud->holderClickPower, TouchPhase::Hover);
  for (int i = 0; i < 300; ++i) hud->update();
  EXPECT_NEAR(hud->holderClickPower->scaleX, 1.1, 0.01);
  touch(*hud->holderClickPower, TouchPhase::Moved);
  EXPECT_FALSE(hud->hoveredClickPower);
}

TEST_F(Hud, AHiddenOrHalfShownTapPowerPanelBuysNothing) {
  for (float alpha : {0.0f, 0.5f}) {
    setGold(1000);
    hud->holderClickPower->alpha = alpha;
    EXPECT_FALSE(touch(*hud->holderClickPower, TouchPhase::Began)) << alpha;
    EXPECT_EQ(player->clickPower, 1);
    EXPECT_EQ(player->gold(), 1000);
  }
}

TEST_F(Hud, AutoSellRisesOnTheRightHalfAndNeverFallsBelowOne) {
  EXPECT_EQ(player->autoSellLevel, 0);
  struct Step {
    float x;
    int level;
  } steps[] = {{40, 0}, {62, 1}, {61, 1}, {20, 1}, {90, 2}, {90, 3}, {30, 2}, {30, 1}, {30, 1}};
  // It answers while the tap-power panel shows, whatever its own alpha.
  hud->holderAutoSell->alpha = 0;
  for (const Step& s : steps) {
    hud->touchAutoSell(TouchPhase::Began, s.x);
    EXPECT_EQ(player->autoSellLevel, s.level) << "tap at " << s.x;
    EXPECT_EQ(hud->autoSellTxt->text(), std::to_string(s.level));
  }
  // Through the display tree: the named halves lie on either side of x = 61.
  const platform::Rect up = hud->autoSellUp->bounds(nullptr), down = hud->autoSellDown->bounds(nullptr);
  EXPECT_GT(up.x, HudControls::kAutoSellSplit - 1);
  EXPECT_LE(down.x + down.width, HudControls::kAutoSellSplit);
  EXPECT_TRUE(touch(*hud->autoSellUp, TouchPhase::Began, up.x + up.width / 2));
  EXPECT_EQ(player->autoSellLevel, 2);
  // With the tap-power panel hidden it does nothing.
  hud->holderClickPower->alpha = 0;
  EXPECT_FALSE(touch(*hud->autoSellUp, TouchPhase::Began, up.x + up.width / 2));
  EXPECT_EQ(player->autoSellLevel, 2);
}

TEST_F(Hud, TheSoundButtonSwitchesTheMusicOfTheState) {
  SoundManager& sound = *game->soundManager;
  struct Case {
    DirectorState state;
    const char* track;
  } cases[] = {{DirectorState::Base, "shop"}, {DirectorState::StartGame, "shop"}, {DirectorState::Dungeon, "game"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    director->state = c.state;
    sound.lastTrack.clear();
    EXPECT_TRUE(touch(*hud->soundBtn, TouchPhase::Began));
    EXPECT_FALSE(game->soundEnabled);
    EXPECT_EQ(hud->soundBtn->alpha, 0.5f);
    EXPECT_EQ(sound.state, MusicState::Stop);
    touch(*hud->soundBtn, TouchPhase::Began);
    EXPECT_TRUE(game->soundEnabled);
    EXPECT_EQ(hud->soundBtn->alpha, 1);
    EXPECT_EQ(sound.lastTrack, c.track);
  }
  // Elsewhere (the pause) switching it on starts nothing.
  director->state = DirectorState::Pause;
  touch(*hud->soundBtn, TouchPhase::Began);
  sound.lastTrack.clear();
  touch(*hud->soundBtn, TouchPhase::Began);
  EXPECT_EQ(sound.lastTrack, "");
}

TEST_F(Hud, AutoRaidFromTheBaseEntersAtOnceExceptTheEffectDungeons) {
  struct Case {
    DirectorState state;
    int last;
    bool enters;
  } cases[] = {{DirectorState::Base, world::kWildlands, true},     {DirectorState::Base, world::kKingsKeep, true},
               {DirectorState::Base, world::kDracosLair, false},   {DirectorState::Base, world::kDragonNest, false},
               {DirectorState::Dungeon, world::kWildlands, false}, {DirectorState::Pause, world::kWildlands, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("dungeon " + std::to_string(c.last) + " from state " + std::to_string(static_cast<int>(c.state)));
    director->state = c.state;
    player->autoRaid = false;
    hud->autoBtn->alpha = 0.5f;
    player->lastDungeonIndex = c.last;
    director->levelManager->currentDungeonIndex = -1;
    EXPECT_TRUE(touch(*hud->autoBtn, TouchPhase::Began));
    EXPECT_TRUE(player->autoRaid);
    EXPECT_EQ(hud->autoBtn->alpha, 1);
    EXPECT_EQ(director->levelManager->currentDungeonIndex == c.last, c.enters);
    director->state = DirectorState::Dungeon;
    touch(*hud->autoBtn, TouchPhase::Began);
    EXPECT_FALSE(player->autoRaid);
    EXPECT_EQ(hud->autoBtn->alpha, 0.5f);
  }
  // Hidden, it does nothing.
  hud->autoBtn->alpha = 0;
  EXPECT_FALSE(touch(*hud->autoBtn, TouchPhase::Began));
  EXPECT_FALSE(player->autoRaid);
}

TEST_F(Hud, PauseHoldsTheWorldUntilATapResumesIt) {
  director->state = DirectorState::Dungeon;
  EXPECT_TRUE(touch(*hud->pauseBtn, TouchPhase::Began));
  EXPECT_EQ(director->state, DirectorState::Pause);
  const int32_t tick = director->tick;
  director->juggler.delayedCall([] { FAIL() << "a delayed call ran during the pause"; }, 0.01);
  for (int i = 0; i < 5; ++i) director->update(1.0 / 60);
  EXPECT_EQ(director->juggler.size(), 1u);
  ASSERT_TRUE(game->layers.pause->touchable);
  // A tap on nothing in particular, once the pause screen has faded in.
  game->input->onTouch(static_cast<int>(TouchPhase::Began), 10, 10, true, false);
  EXPECT_EQ(director->state, DirectorState::Dungeon);
  EXPECT_FALSE(game->layers.pause->touchable);
  director->juggler.purge();
  EXPECT_GE(director->tick, tick);
}

// More games shows only when the data names a real page: not for the build's
// placeholder address. Built from data with a real one, it opens that page
// while it is shown at full alpha.
TEST_F(Hud, MoreGamesShowsAndOpensOnlyARealPage) {
  EXPECT_FALSE(hud->sponsor->visible);
  nlohmann::json& data = game->embed->json;
  data["SponsorUrl"] = "https://gloomlight.games/";
  HudControls real(*game->world);
  ASSERT_TRUE(real.sponsor->visible);
  real.sponsor->alpha = 0.5f;
  EXPECT_FALSE(touch(*real.sponsor, TouchPhase::Began));
  EXPECT_TRUE(web.opened.empty());
  real.sponsor->alpha = 1;
  EXPECT_TRUE(touch(*real.sponsor, TouchPhase::Began));
  ASSERT_EQ(web.opened.size(), 1u);
  EXPECT_EQ(web.opened[0], "https://gloomlight.games/");
}

// The shown buttons stand side by side from the right edge; a hidden one
// (more games without a page to open) leaves no gap.
TEST_F(Hud, TheRowStandsAtTheTopRightAndFollowsTheWidth) {
  for (bool moreGames : {false, true}) {
    for (float width : {800.0f, 1000.0f}) {
      hud->sponsor->visible = moreGames;
      game->viewport.width = width;
      director->resize();
      float right = width - 10;
      for (platform::DisplayObject* b :
           {hud->soundBtn.get(), hud->pauseBtn.get(), hud->sponsor.get(), hud->autoBtn.get()}) {
        if (!b->visible) continue;
        const platform::Rect r = b->bounds(nullptr);
        EXPECT_NEAR(r.x + r.width, right, 0.5) << b->name << " at width " << width << ", more games " << moreGames;
        EXPECT_NEAR(r.y, 10, 0.5) << b->name;
        right = r.x - 10;
      }
    }
  }
}

TEST_F(Hud, WhichControlsShowOnTheTitleInTheTutorialAndAfter) {
  platform::Container& ui = *game->layers.ui;
  auto alphas = [&] {
    return std::vector<float>{hud->holderClickPower->alpha, hud->holderAutoSell->alpha, hud->soundBtn->alpha,
                              hud->pauseBtn->alpha,         hud->sponsor->alpha,        hud->autoBtn->alpha};
  };
  game->soundEnabled = false;
  hud->showForTitle();
  EXPECT_EQ(alphas(), (std::vector<float>{0, 0, 0.5f, 0, 0, 0}));
  for (const auto& child : ui.children()) {
    if (child != hud->soundBtn) {
      EXPECT_EQ(child->alpha, 0) << child->name;
    }
  }
  game->soundEnabled = true;
  hud->showForTutorial();
  EXPECT_EQ(alphas(), (std::vector<float>{0, 0, 1, 1, 0, 0}));

  // A new floor after the tutorial shows the HUD, auto-raid off and auto-sell hidden.
  player->autoRaid = true;
  hud->showOnNextFloor();
  EXPECT_EQ(alphas(), (std::vector<float>{1, 0, 1, 1, 1, 0.5f}));
  // With the HUD already shown a new floor changes nothing.
  hud->holderAutoSell->alpha = 1;
  hud->showOnNextFloor();
  EXPECT_EQ(hud->holderAutoSell->alpha, 1);

  // Leaving the title: before the first reset no auto-sell and no combining.
  hud->showForTitle();
  player->tutorialState = TutorialState::Ended;
  player->reset = 0;
  player->showHUDForStart();
  EXPECT_EQ(alphas(), (std::vector<float>{1, 0, 1, 1, 1, 1}));
  EXPECT_FALSE(player->combinator->show);
  player->reset = 1;
  player->autoRaid = false;
  player->showHUDForStart();
  EXPECT_EQ(alphas(), (std::vector<float>{1, 1, 1, 1, 1, 0.5f}));
  EXPECT_TRUE(player->combinator->show);
  player->update();
  EXPECT_EQ(player->combinatorPanel->icon->alpha, 1);
  // With the tutorial still running only the pause button is added.
  hud->showForTitle();
  player->tutorialState = TutorialState::Intro;
  player->showHUDForStart();
  EXPECT_EQ(alphas(), (std::vector<float>{0, 0, 1, 1, 0, 0}));
}

// The combining panel as the player uses it, with the real inventory.
struct Combining : Hud {
  void SetUp() override {
    Hud::SetUp();
    player->reset = 1;
    player->combinator->show = true;
    panel = player->combinatorPanel.get();
    player->update();
  }
  static nlohmann::json item(const std::string& name, int uid, double price) {
    return {{"name", name},   {"family", "weapon"}, {"texture", "sword"},
            {"price", price}, {"UID", uid},         {"stats", {{"attackDamage", 3}}}};
  }
  // A tap on the price row of the open panel.
  void tapPrice() {
    touch(*panel->price, TouchPhase::Began, 400, 185);
    touch(*panel->price, TouchPhase::Ended, 400, 185);
  }
  int inventoryItems() const { return player->inventory->itemCount(); }
  CombinatorPanel* panel = nullptr;
};

TEST_F(Combining, TheButtonOpensThePanelAndClosingReturnsBothItems) {
  player->combinator->show = false;
  player->update();
  EXPECT_FALSE(touch(*panel->icon, TouchPhase::Began));
  EXPECT_FALSE(player->combinator->opened);
  player->combinator->show = true;
  player->update();
  EXPECT_TRUE(touch(*panel->icon, TouchPhase::Began));
  EXPECT_TRUE(player->combinator->opened);
  for (int i = 0; i < 60; ++i) player->update();
  EXPECT_NEAR(panel->holder->y, CombinatorPanel::kOpenY, 0.1);
  EXPECT_NEAR(panel->holder->alpha, 1, 0.01);

  player->combinator->setMain(item("Rusty Sword", 1, 10));
  player->combinator->setAdd(item("Iron Blade", 2, 10));
  player->update();
  EXPECT_EQ(panel->price->text(), "40$");
  touch(*panel->icon, TouchPhase::Began);
  EXPECT_FALSE(player->combinator->opened);
  EXPECT_EQ(inventoryItems(), 2);
  EXPECT_TRUE(player->inventory->findByUID(1));
  EXPECT_TRUE(player->inventory->findByUID(2));
  EXPECT_FALSE(Combinator::holdsItem(player->combinator->result));
}

TEST_F(Combining, ThePriceRowPaysAndStoresTheNewItemOrRefuses) {
  touch(*panel->icon, TouchPhase::Began);
  for (int i = 0; i < 60; ++i) player->update();
  // Nothing to combine: the hero says there is not enough gold.
  setGold(1000);
  tapPrice();
  EXPECT_EQ(player->lastSpeech, "Not enough gold");
  EXPECT_EQ(player->gold(), 1000);

  player->combinator->setMain(item("Rusty Sword", 1, 10));
  player->combinator->setAdd(item("Iron Blade", 2, 10));
  setGold(40);
  player->lastSpeech.clear();
  tapPrice();
  EXPECT_EQ(player->lastSpeech, "Not enough gold");
  EXPECT_EQ(player->gold(), 40);
  EXPECT_EQ(inventoryItems(), 0);
  EXPECT_TRUE(Combinator::holdsItem(player->combinator->main));

  setGold(41);
  player->lastItemUID = 50;
  tapPrice();
  EXPECT_EQ(player->gold(), 1);
  ASSERT_EQ(inventoryItems(), 1);
  const auto cell = player->inventory->findByUID(50);
  ASSERT_TRUE(cell);
  const nlohmann::json& made = player->inventory->at(cell->x, cell->y);
  EXPECT_EQ(made["name"], "*Rusron Swoade*");
  EXPECT_EQ(made["rarity"], "combine");
  EXPECT_EQ(made["price"], 20);
  EXPECT_EQ(player->lastItemUID, 51);
  EXPECT_FALSE(player->inventory->findByUID(1));
  EXPECT_FALSE(player->inventory->findByUID(2));
  EXPECT_FALSE(Combinator::holdsItem(player->combinator->main));
  EXPECT_FALSE(Combinator::holdsItem(player->combinator->add));
  // A touch elsewhere on the panel combines nothing and goes no further.
  EXPECT_TRUE(touch(*panel->bg, TouchPhase::Ended, 400, 150));
}

// Taps where the player can put a finger while a combined item waits to be
// bought: only one that ends on the price row buys it.
TEST_F(Combining, OnlyATouchEndingOnThePriceRowCombines) {
  touch(*panel->icon, TouchPhase::Began);
  for (int i = 0; i < 60; ++i) player->update();
  ASSERT_NEAR(panel->holder->y, CombinatorPanel::kOpenY, 0.1);

  // A touch as the stage delivers it: to whatever is drawn under the finger.
  auto tapAt = [this](float x, float y) {
    platform::DisplayObject* target = game->hitTest({x, y});
    ASSERT_NE(target, nullptr) << x << ", " << y;
    touch(*target, TouchPhase::Began, x, y);
    touch(*target, TouchPhase::Ended, x, y);
  };
  auto centreOf = [](const platform::DisplayObject& shown) {
    const platform::Rect r = shown.bounds(nullptr);
    return platform::Point{r.x + r.width / 2, r.y + r.height / 2};
  };

  setGold(1000);
  player->lastItemUID = 50;
  player->combinator->setMain(item("Rusty Sword", 1, 10));
  player->combinator->setAdd(item("Iron Blade", 2, 10));
  player->update();
  ASSERT_EQ(panel->price->text(), "40$");
  const float priceX = centreOf(*panel->price).x;

  struct Place {
    std::string name;
    platform::Point at;
  };
  std::vector<Place> misses;
  const char* slotNames[] = {"main slot", "add slot", "result slot"};
  for (size_t i = 0; i < panel->slots.size(); ++i) {
    ASSERT_TRUE(panel->slots[i]);
    misses.push_back({slotNames[i], centreOf(*panel->slots[i]->image)});
  }
  // The row runs from 172 to 200 on the screen; a finger lifted a unit outside it misses.
  misses.push_back({"just above the row", {priceX, 171}});
  misses.push_back({"just below the row", {priceX, 201}});
  for (const Place& miss : misses) {
    SCOPED_TRACE(miss.name);
    tapAt(miss.at.x, miss.at.y);
    player->update();
    EXPECT_EQ(player->gold(), 1000);
    EXPECT_EQ(player->combinator->main["UID"], 1);
    EXPECT_EQ(player->combinator->add["UID"], 2);
    EXPECT_EQ(player->lastItemUID, 50);
    EXPECT_EQ(inventoryItems(), 0);
  }

  // Just inside both edges the same tap buys it.
  for (float y : {173.f, 199.f}) {
    SCOPED_TRACE(y);
    setGold(1000);
    tapAt(priceX, y);
    EXPECT_EQ(player->gold(), 960);
    EXPECT_FALSE(Combinator::holdsItem(player->combinator->main));
    player->combinator->setMain(item("Rusty Sword", 1, 10));
    player->combinator->setAdd(item("Iron Blade", 2, 10));
    player->update();
  }
}

}  // namespace

namespace {

// The item widgets in the panel: dropped where a player lets go of them.
TEST_F(Combining, WidgetsDroppedOnThePanelFillItsSlotsAndSwapThem) {
  touch(*panel->icon, TouchPhase::Began);
  player->inventoryPanel->open();
  for (int i = 0; i < 60; ++i) player->update();
  player->inventoryPanel->add(item("Rusty Sword", 1, 10));
  player->inventoryPanel->add(item("Iron Blade", 2, 10));
  const platform::Point p = panel->position();
  const float mainX = p.x + 30, addX = p.x + 80, y = p.y + 40;

  player->inventoryPanel->findByUID(1)->dropAt(mainX, y);
  player->inventoryPanel->findByUID(2)->dropAt(addX, y);
  const Combinator& c = *player->combinator;
  EXPECT_EQ(c.main["UID"], 1);
  EXPECT_EQ(c.add["UID"], 2);
  EXPECT_EQ(inventoryItems(), 0);
  EXPECT_EQ(c.result["name"], "*Rusron Swoade*");

  // The main item let go over the add side changes places with the add item.
  panel->slots[0]->dropAt(addX, y);
  EXPECT_EQ(c.main["UID"], 2);
  EXPECT_EQ(c.add["UID"], 1);
  EXPECT_EQ(c.result["name"], "*Irosty Blaord*");
  // And the add item over the main side swaps them back.
  panel->slots[1]->dropAt(mainX, y);
  EXPECT_EQ(c.main["UID"], 1);
  EXPECT_EQ(c.add["UID"], 2);
  EXPECT_EQ(inventoryItems(), 0);

  // A new item over a full slot sends the one there back to the inventory.
  player->inventoryPanel->add(item("Oak Staff", 3, 10));
  player->inventoryPanel->findByUID(3)->dropAt(mainX, y);
  EXPECT_EQ(c.main["UID"], 3);
  EXPECT_TRUE(player->inventory->findByUID(1));

  // Let go below the panel with the inventory open, an item goes back there.
  panel->slots[1]->dropAt(addX, p.y + 120);
  EXPECT_FALSE(Combinator::holdsItem(c.add));
  EXPECT_FALSE(Combinator::holdsItem(c.result));
  EXPECT_TRUE(player->inventory->findByUID(2));
  // The preview cannot be picked up.
  panel->slots[0]->dropAt(addX, y);
  EXPECT_EQ(c.add["UID"], 3);
  player->inventoryPanel->findByUID(1)->dropAt(mainX, y);
  ASSERT_TRUE(Combinator::holdsItem(c.result));
  touch(*panel->slots[2]->image, TouchPhase::Began);
  EXPECT_EQ(director->player->itemBoard->drag.draggedItem(), nullptr);
  EXPECT_EQ(inventoryItems(), 1);
}

// The price is green while the purse holds it and red while it does not, and
// it changes with the gold alone (loot, sales), not only with a purchase.
TEST_F(Hud, ThePriceSaysWhetherTheGoldHeldPaysForItFrameByFrame) {
  struct Case {
    int32_t power;
    double gold;
    bool affordable;
  } cases[] = {{1, 0, false}, {1, 299, false}, {1, 300, true}, {3, 2699, false}, {3, 2700, true},
               {world::kMaxTapPower, 1e15, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("tap power " + std::to_string(c.power) + ", gold " + std::to_string(c.gold));
    player->clickPower = c.power;
    player->setNextClickPower();
    setGold(c.gold);
    hud->update();
    EXPECT_EQ(hud->tapPowerAffordable(), c.affordable);
    const uint32_t colour = c.power >= world::kMaxTapPower ? HudControls::kPlainColour
                            : c.affordable                ? HudControls::kAffordableColour
                                                          : HudControls::kUnaffordableColour;
    EXPECT_EQ(hud->nextClickPowerTxt->color, colour);
    EXPECT_EQ(StateDump::build(*game, 0)["hud"]["tapPowerAffordable"], c.affordable);
  }
  player->clickPower = 1;
  player->setNextClickPower();
  setGold(299);
  hud->update();
  player->getGold(1);
  hud->update();
  EXPECT_EQ(hud->nextClickPowerTxt->color, HudControls::kAffordableColour) << "one more coin, no purchase";
}

// The preview's numbers are what a tap does: its "now" is the damage an enemy
// takes and the life a hurt hero gets back, and after the purchase the next
// level's numbers are the ones a tap gives.
TEST_F(Hud, ThePreviewShowsWhatATapDealsAndHealsNowAndAtTheNextLevel) {
  Hero* hero = player->heroes.front();
  hero->addTo(5, 5);
  Enemy* enemy = sprites->make<Enemy>(
      nlohmann::json{{"texture", "rat"}, {"family", "animal"}, {"stats", {{"health", 100000000}}}}, 8, 8);
  enemy->image->visible = true;
  hero->image->visible = true;
  // Room for the largest heal.
  hero->lifeMax = 100000000;
  // A player's tap on a body, as the stage delivers it.
  auto tap = [](SpriteEntity& body) {
    platform::TouchEvent e(TouchPhase::Began, 0, 0);
    body.touch(e);
  };
  const std::regex shape(R"(Tap damage (\d+) -> (\d+)\nTap heal (\d+) -> (\d+))");
  int nextDamage = -1, nextHeal = -1;
  for (int32_t power : {1, 2, 3, 7, 40}) {
    SCOPED_TRACE("tap power " + std::to_string(power));
    player->clickPower = power;
    player->setNextClickPower();
    std::smatch m;
    const std::string text = hud->tapPowerNextTxt->text();
    ASSERT_TRUE(std::regex_match(text, m, shape)) << text;
    EXPECT_EQ(StateDump::build(*game, 0)["hud"]["tapPowerNext"], text);
    const int damageNow = std::stoi(m[1]), healNow = std::stoi(m[3]);
    if (nextDamage >= 0 && power == 2) {
      EXPECT_EQ(damageNow, nextDamage);
      EXPECT_EQ(healNow, nextHeal);
    }
    const int before = enemy->life;
    tap(*enemy);
    EXPECT_EQ(before - enemy->life, damageNow);
    hero->life = 1;
    tap(*hero);
    EXPECT_EQ(hero->life - 1, healNow);
    nextDamage = std::stoi(m[2]);
    nextHeal = std::stoi(m[4]);
    EXPECT_GT(nextDamage, damageNow);
  }
  // Bought through the panel: the level's numbers move up to what it promised.
  player->clickPower = 5;
  player->setNextClickPower();
  std::smatch m;
  const std::string promised = hud->tapPowerNextTxt->text();
  ASSERT_TRUE(std::regex_match(promised, m, shape));
  setGold(player->clickPowerPrice());
  ASSERT_TRUE(touch(*hud->holderClickPower, TouchPhase::Began));
  const int before = enemy->life;
  tap(*enemy);
  EXPECT_EQ(before - enemy->life, std::stoi(m[2]));
  hero->life = 1;
  tap(*hero);
  EXPECT_EQ(hero->life - 1, std::stoi(m[4]));
  // At the highest level there is no next one to promise.
  player->clickPower = world::kMaxTapPower;
  player->setNextClickPower();
  EXPECT_EQ(hud->tapPowerNextTxt->text().find("->"), std::string::npos) << hud->tapPowerNextTxt->text();
}

// The preview stands under the lowest of the panels at the left, and shows
// and hides with the tap-power panel.
TEST_F(Hud, ThePreviewStandsUnderThePanelsAndFollowsThePanelsAlpha) {
  for (float autoSell : {0.0f, 1.0f}) {
    SCOPED_TRACE("auto-sell alpha " + std::to_string(autoSell));
    hud->holderAutoSell->alpha = autoSell;
    hud->update();
    const platform::Rect preview = hud->tapPowerNextTxt->bounds(nullptr);
    const platform::DisplayObject& lowest =
        autoSell > 0 ? static_cast<platform::DisplayObject&>(*hud->holderAutoSell) : *hud->holderClickPower;
    const platform::Rect above = lowest.bounds(nullptr);
    EXPECT_GE(preview.y, above.bottom());
    EXPECT_LT(preview.y, above.bottom() + 10);
  }
  for (float alpha : {0.0f, 0.5f, 1.0f}) {
    hud->holderClickPower->alpha = alpha;
    hud->update();
    EXPECT_EQ(hud->tapPowerNextTxt->alpha, alpha);
  }
}

}  // namespace
