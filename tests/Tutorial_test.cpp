// The heroes' lessons: the first base's lines and the door that opens after
// them, the first floor's taps, the loot, inventory and equipment lessons,
// the gates that only count at their own step, wipes and resets in the
// middle, and a lesson saved and loaded at each of its steps.
#include "flow/Tutorial.h"

#include <algorithm>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "flow/Controls.h"
#include "actors/AI.h"
#include "actors/Hero.h"
#include "flow/SaveData.h"
#include "items/Combinator.h"
#include "items/InventoryGrid.h"
#include "platform/display/TouchEvent.h"
#include "core/MyUtils.h"
#include "ui/HudControls.h"
#include "ui/Inventory.h"
#include "world/Layers.h"

namespace {

struct Lessons : WorldFixture {
  Player& player() { return *director->player; }
  Tutorial& tutorial() { return *director->tutorial; }
  Hero* hero = nullptr;

  void SetUp() override {
    WorldFixture::SetUp();
    hero = player().createHero("warrior");
    director->menu->holder->touchable = false;
  }
  // The first hero's kept bubble, or "" when none stands.
  std::string bubble() { return tutorial().tooltip && !tutorial().tooltip->removed() ? tutorial().tooltip->text : ""; }
  std::string line(const std::string& list, int i) { return director->message(list, i); }
  int count(const std::string& list) { return static_cast<int>((*game->json)[list].size()); }
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) game->update(1.0 / 60);
  }
  // The world's clock moves on by that much, and the player has one frame
  // (the lessons' frame work), away from the chance of the floor's fights.
  void later(double s) {
    director->juggler.advanceTime(s);
    player().update();
  }
  // A touch that reaches the root: no button took it.
  void tapScreen() { director->controls->touchBegan(); }
  // A tap on the door; it goes on to the root as every touch does.
  void tapFirstDoor() {
    auto door = grid->tiles.get(6, 14);
    ASSERT_TRUE(door);
    platform::TouchEvent e(platform::TouchPhase::Began, 0, 0);
    door->image->dispatchEvent(e);
  }
  void newGame(TutorialState state = TutorialState::Intro) {
    player().tutorialState = state;
    player().tutorial = -1;
    director->goBase();
  }
  bool doorLabelled() {
    for (const auto& t : director->tooltipList) {
      if (t->text == "Enter dungeon" && !t->removed()) return true;
    }
    return false;
  }
  AIState heroAI() { return hero->ai->state; }
  nlohmann::json club() const { return MyUtils::clone((*game->json)["Items"]["weapon_club"]); }
  // The first floor at its last line, as the walk-through leaves it.
  void atLastFloorLine() {
    director->enterDungeon(world::kWildlands);
    player().tutorialState = TutorialState::Dungeon0;
    player().tutorial = count("Dungeon0Msg") - 1;
  }
};

TEST_F(Lessons, TheFirstBaseSpeaksOnTapsOpensTheDoorAfterItsLastLineAndTheFirstFloorHoldsTheHero) {
  newGame();
  EXPECT_EQ(director->state, DirectorState::StartGame);
  EXPECT_EQ(player().tutorial, 0);
  EXPECT_EQ(game->layers.sprite->alpha, 0) << "the first line comes on an empty screen";
  seconds(0.6);
  EXPECT_EQ(bubble(), line("IntroMsg", 0));
  tapFirstDoor();
  EXPECT_EQ(director->state, DirectorState::StartGame) << "the door waits for the last line";
  EXPECT_EQ(player().tutorial, 1) << "a tap on the door is a tap like any other";
  seconds(0.6);
  EXPECT_EQ(bubble(), line("IntroMsg", 1));
  EXPECT_GT(game->layers.sprite->alpha, 0.9f) << "the base has faded in";
  EXPECT_EQ(player().hud->pauseBtn->alpha, 1);
  EXPECT_EQ(player().inventoryPanel->icon->alpha, 0) << "only the sound and pause buttons show";

  const int last = count("IntroMsg") - 1;
  for (int i = 2; i <= last + 3; ++i) tapScreen();
  EXPECT_EQ(player().tutorial, last) << "taps past the last line do nothing";
  seconds(1.9);
  EXPECT_FALSE(doorLabelled());
  seconds(0.2);
  EXPECT_TRUE(doorLabelled());
  EXPECT_EQ(player().tutorial, 5);
  tapScreen();
  EXPECT_EQ(player().tutorial, 5);

  // The tap on the door also says the first floor's first line, and the hero waits.
  tapFirstDoor();
  ASSERT_EQ(director->state, DirectorState::Dungeon);
  EXPECT_EQ(player().tutorialState, TutorialState::Dungeon0);
  EXPECT_EQ(player().tutorial, 0);
  EXPECT_EQ(director->bannerText, "") << "no banner on the first floor";
  EXPECT_EQ(heroAI(), AIState::Wait);
  seconds(0.6);
  EXPECT_EQ(bubble(), line("Dungeon0Msg", 0));
  tapScreen();
  EXPECT_EQ(heroAI(), AIState::Wait);
  tapScreen();
  EXPECT_EQ(player().tutorial, 2);
  EXPECT_EQ(heroAI(), AIState::Attack) << "the hero is let loose at the third line";
}

TEST_F(Lessons, FromTheFirstLootThroughTheInventoryAndTheFirstItemToTheEnd) {
  newGame();
  atLastFloorLine();
  tutorial().itemPickedUp();
  EXPECT_EQ(player().tutorialState, TutorialState::Kill0);
  EXPECT_EQ(player().tutorial, 0);
  EXPECT_EQ(player().lastSpeech, line("Kill0Msg", 0));
  EXPECT_EQ(heroAI(), AIState::Wait);
  later(3.05);
  EXPECT_EQ(player().tutorial, 1);
  EXPECT_EQ(player().lastSpeech, line("Kill0Msg", 1));
  later(3.0);
  // Entry 2 is kept, the HUD hid again but for sound and pause; a second
  // later the inventory button pops up.
  EXPECT_EQ(bubble(), line("Kill0Msg", 2));
  EXPECT_EQ(player().tutorial, 4);
  EXPECT_EQ(player().inventoryPanel->icon->alpha, 0);
  later(1.05);
  EXPECT_EQ(player().tutorial, 3);
  EXPECT_EQ(player().inventoryPanel->icon->alpha, 1);

  player().inventoryPanel->toggle();
  EXPECT_EQ(player().tutorialState, TutorialState::Equip0);
  EXPECT_EQ(player().tutorial, 0);
  EXPECT_EQ(bubble(), line("Equip0Msg", 0));
  player().inventoryPanel->toggle();

  hero->equipment.equip(club(), {0, 0});
  EXPECT_EQ(player().tutorial, 1);
  EXPECT_EQ(bubble(), "");
  later(4.05);
  EXPECT_EQ(player().lastSpeech, line("Equip0Msg", 2));
  EXPECT_EQ(player().tutorialState, TutorialState::Equip0);
  later(3.0);
  EXPECT_EQ(player().lastSpeech, line("Equip0Msg", 3));
  EXPECT_EQ(player().tutorialState, TutorialState::Dungeon0_1);
  EXPECT_EQ(heroAI(), AIState::Attack);

  director->levelManager->bossLevel = false;
  director->nextLevel();
  later(3.95);
  EXPECT_EQ(player().lastSpeech, line("Equip0Msg", 3));
  later(0.1);
  EXPECT_EQ(player().lastSpeech, line("Dungeon0_1Msg", 0));
  later(3.9);
  EXPECT_EQ(player().tutorialState, TutorialState::Dungeon0_1);
  later(0.1);
  EXPECT_EQ(player().tutorialState, TutorialState::Ended);
  EXPECT_EQ(player().lastSpeech, line("Dungeon0_1Msg", 1));
}

// A moment that counts only at its own step leaves every other step alone.
TEST_F(Lessons, GatesCountOnlyAtTheirStep) {
  enum class Event { Loot, Inventory, Equip, TapInDungeon, TapInBase };
  struct Case {
    const char* what;
    TutorialState state;
    int step;  // -2: the last Dungeon0Msg entry
    Event event;
    TutorialState expectState;
    int expectStep;
  };
  using enum TutorialState;
  const Case cases[] = {
      {"loot before the last first-floor line", Dungeon0, 1, Event::Loot, Dungeon0, 1},
      {"loot at the last first-floor line", Dungeon0, -2, Event::Loot, Kill0, 0},
      {"loot after the lesson", Ended, 0, Event::Loot, Ended, 0},
      {"inventory before the button came up", Kill0, 1, Event::Inventory, Kill0, 1},
      {"inventory while the button comes up", Kill0, 4, Event::Inventory, Kill0, 4},
      {"inventory once the button is up", Kill0, 3, Event::Inventory, Equip0, 0},
      {"equipping while the lines run", Equip0, 1, Event::Equip, Equip0, 1},
      {"equipping in the first floor", Dungeon0, 1, Event::Equip, Dungeon0, 1},
      {"a tap in the loot lesson", Kill0, 1, Event::TapInDungeon, Kill0, 1},
      {"a tap after the first item", Dungeon0_1, 1, Event::TapInDungeon, Dungeon0_1, 1},
      {"a tap past the last first-floor line", Dungeon0, -2, Event::TapInDungeon, Dungeon0, -2},
      // The base after the title is "startGame", where only the base's lessons step on.
      {"a tap in the base waiting for the first item", Equip0, 0, Event::TapInBase, Equip0, 0},
      {"a tap in the base before the first floor's last line", Dungeon0, 1, Event::TapInBase, Dungeon0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    director->enterDungeon(world::kWildlands);
    player().inventoryPanel->close();
    const int last = count("Dungeon0Msg") - 1;
    player().tutorialState = c.state;
    player().tutorial = c.step == -2 ? last : c.step;
    if (c.event == Event::Loot) tutorial().itemPickedUp();
    if (c.event == Event::Inventory) player().inventoryPanel->toggle();
    if (c.event == Event::Equip) hero->equipment.equip(club(), {0, 0});
    if (c.event == Event::TapInDungeon) tapScreen();
    if (c.event == Event::TapInBase) {
      director->leaveTitle();
      ASSERT_EQ(director->state, DirectorState::StartGame);
      tapScreen();
    }
    EXPECT_EQ(player().tutorialState, c.expectState);
    EXPECT_EQ(player().tutorial, c.expectStep == -2 ? last : c.expectStep);
    director->juggler.purge();
  }
}

// The equipment lesson waits for an item put on only while the bag holds one
// that can be: with none (the only one drunk, worn or sold first) it goes on
// to the second floor's lines, and the warrior fights again.
TEST_F(Lessons, TheEquipmentLessonGoesOnWhenTheBagHoldsNothingToPutOn) {
  struct Case {
    const char* what;
    std::vector<const char*> bag;  // item keys
    bool waits;
  };
  const Case cases[] = {
      {"an empty bag", {}, false},
      {"only potions", {"usable_healing_potion", "usable_healing_potion"}, false},
      {"a club", {"usable_healing_potion", "weapon_club"}, true},
      {"a ring", {"ring_copper"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    director->enterDungeon(world::kWildlands);
    player().inventoryPanel->close();
    player().inventory->fillEmpty(true);
    for (const char* key : c.bag) player().inventory->add(MyUtils::clone((*game->json)["Items"][key]));
    player().tutorialState = TutorialState::Kill0;
    player().tutorial = 3;
    player().inventoryPanel->toggle();
    ASSERT_EQ(player().tutorialState, TutorialState::Equip0);
    EXPECT_EQ(heroAI(), AIState::Wait);
    later(0.5);
    later(0.5);
    EXPECT_EQ(player().tutorialState, c.waits ? TutorialState::Equip0 : TutorialState::Dungeon0_1);
    EXPECT_EQ(player().tutorial, c.waits ? 0 : 1);
    EXPECT_EQ(heroAI(), c.waits ? AIState::Wait : AIState::Attack);
    EXPECT_EQ(bubble(), c.waits ? line("Equip0Msg", 0) : "");
    if (c.waits) {
      // The item sold while the lesson waits: it goes on at the next frame.
      player().inventory->fillEmpty(true);
      later(0);
      EXPECT_EQ(player().tutorialState, TutorialState::Dungeon0_1);
    }
    director->juggler.purge();
  }
}

TEST_F(Lessons, AWipeKeepsTheLessonAndOnlyAFinishedOneGetsTheWordAfterwards) {
  using enum TutorialState;
  for (TutorialState state : {Dungeon0, Kill0, Equip0, Dungeon0_1, Ended}) {
    SCOPED_TRACE(name(state));
    director->enterDungeon(world::kWildlands);
    player().tutorialState = state;
    player().tutorial = state == Kill0 ? 3 : 1;
    player().goingNext = false;
    player().lastSpeech = "";
    player().everybodyDead();
    EXPECT_EQ(player().tutorialState, state == Ended ? Dead : state);
    seconds(3.1);
    ASSERT_TRUE(director->inBase());
    EXPECT_EQ(director->state, DirectorState::Base);
    seconds(1.6);
    const auto& said = player().lastSpeech;
    const auto& after = (*game->json)["AfterDeadMsg"];
    const bool word = std::find(after.begin(), after.end(), said) != after.end();
    EXPECT_EQ(player().tutorialState, state == Ended ? Ended : state);
    EXPECT_EQ(word, state == Ended) << said;
  }
}

TEST_F(Lessons, AfterAResetTheDoorsOpenAtEveryLineAndEnteringEndsTheLesson) {
  const int lines = count("ResetMsg");
  for (int taps = 0; taps <= lines; ++taps) {
    SCOPED_TRACE(taps);
    player().reset = 1;
    player().combinator->show = false;
    newGame(TutorialState::Reset);
    EXPECT_EQ(director->state, DirectorState::StartGame);
    for (int i = 0; i < taps; ++i) tapScreen();
    tapFirstDoor();
    EXPECT_EQ(director->state, DirectorState::Dungeon);
    EXPECT_EQ(player().tutorialState, TutorialState::Ended);
    EXPECT_TRUE(player().combinator->show);
    EXPECT_EQ(player().inventoryPanel->icon->alpha, 1) << "the whole HUD is back";
    director->juggler.purge();
  }
}

// Saved in the middle of any step, the lesson goes on after a load: from the
// same step, or, where only a timer would have ended it, from the step that
// the next frame or touch ends. The equipment lesson, whose chest button a
// loaded game does not show, goes on to the second floor's lines.
TEST_F(Lessons, ASavedLessonResumesAtItsStep) {
  struct Case {
    TutorialState state;
    int step;
    TutorialState expectState;
    int expectStep;
  };
  using enum TutorialState;
  const Case cases[] = {
      {Intro, -1, Intro, -1},         {Intro, 3, Intro, 3},
      {Intro, 4, Intro, 5},           {Intro, 5, Intro, 5},
      {Dungeon0, 0, Dungeon0, 0},     {Dungeon0, 2, Dungeon0, 2},
      {Kill0, 0, Kill0, 2},           {Kill0, 1, Kill0, 2},
      {Kill0, 4, Kill0, 2},           {Kill0, 3, Kill0, 3},
      {Equip0, 0, Dungeon0_1, 1},     {Equip0, 1, Dungeon0_1, 1},
      {Dungeon0_1, 1, Dungeon0_1, 1}, {Reset, 2, Reset, 2},
      {Reset, 3, Reset, 5},           {Dead, 0, Dead, 0},
      {Ended, 0, Ended, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(name(c.state)) + " " + std::to_string(c.step));
    player().tutorialState = c.state;
    player().tutorial = c.step;
    const nlohmann::json record = director->saveData->buildRecord();
    player().tutorialState = Ended;
    player().tutorial = -1;
    director->saveData->loadRecord(record);
    EXPECT_EQ(player().tutorialState, c.expectState);
    EXPECT_EQ(player().tutorial, c.expectStep);
  }
  // Loaded while it waits for the chest (in the base, where a loaded game
  // starts), the loot lesson shows the chest button and says its line again,
  // and opening the bag goes on to the equipment lesson.
  director->goBase();
  player().inventoryPanel->icon->alpha = 0;
  player().tutorialState = Kill0;
  player().tutorial = 3;
  director->saveData->loadRecord(director->saveData->buildRecord());
  seconds(0.5);
  EXPECT_EQ(player().inventoryPanel->icon->alpha, 1);
  EXPECT_EQ(bubble(), line("Kill0Msg", 2));
  player().inventoryPanel->toggle();
  EXPECT_EQ(player().tutorialState, Equip0);
  player().inventoryPanel->toggle();
  // A loaded loot lesson brings the inventory button up and the lesson goes on.
  director->enterDungeon(world::kWildlands);
  player().tutorialState = Kill0;
  player().tutorial = 2;
  seconds(1.1);
  EXPECT_EQ(player().tutorial, 3);
  player().inventoryPanel->toggle();
  EXPECT_EQ(player().tutorialState, Equip0);
}

}  // namespace
