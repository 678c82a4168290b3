#include "flow/Controls.h"

#include <utility>

#include "actors/Hero.h"
#include "flow/Confirm.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "flow/SaveData.h"
#include "flow/Tutorial.h"
#include "ui/Inventory.h"
#include "ui/ItemBoard.h"
#include "ui/Menu.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/World.h"

void Controls::startGame() {
  if (director_.state == DirectorState::Menu) director_.menu->start();
}

void Controls::leaveTitle() { director_.leaveTitle(); }

// The pause screen's delete: the saved game starts over, the lone warrior
// falls, and the wiped party goes home once the game moves again.
void Controls::deleteSavedGame() {
  Player& player = *director_.player;
  director_.saveData->clear();
  player.switchAutoRaidOff();
  if (Hero* warrior = player.firstHero()) warrior->die();
}

void Controls::showHUDForStart() { director_.player->showHUDForStart(); }

void Controls::hideHUDOnTitle() { director_.player->hideHUDOnTitle(); }

void Controls::switchAutoRaidOff() { director_.player->switchAutoRaidOff(); }

void Controls::ask(const std::string& question, std::function<void()> action) {
  director_.confirm.show(question, std::move(action));
}

void Controls::ask(const std::string& question, std::function<void(double)> action, double arg) {
  director_.confirm.show(question, std::move(action), arg);
}

void Controls::touchBegan() {
  // The base's lessons step on in "startGame" (where every start from the
  // title lands, whatever the lesson), the first floor's in a dungeon.
  const TutorialState t = director_.player->tutorialState;
  const DirectorState state = director_.state;
  const bool baseStep = t == TutorialState::Intro || t == TutorialState::Reset;
  const bool dungeonStep = t == TutorialState::Dungeon0 || t == TutorialState::Dungeon0_1;
  if ((state == DirectorState::StartGame && baseStep) || (state == DirectorState::Dungeon && dungeonStep))
    director_.tutorial->advance();
}

void Controls::closePanels() {
  Player& player = *director_.player;
  ItemBoard& board = *player.itemBoard;
  if (board.hideDetails) board.hideDetails();
  player.closeInventory();
  if (board.closePortraits) board.closePortraits();
  if (board.closeCombinator) board.closeCombinator();
}

void Controls::touchInPause() {
  const Layers& layers = director_.world.layers();
  if (director_.state == DirectorState::Pause && layers.pause && layers.pause->alpha > 0.3f) director_.resume();
}

bool Controls::closeStatistics() { return director_.menu && director_.menu->closeStatistics(); }

void Controls::askSellAll() {
  Director& d = director_;
  d.world.feedback().sound("button", 1);
  // The level goes with the question: what its yes sells is what it named,
  // whatever auto-sell became while it was open.
  const int level = d.player->autoSellLevel;
  std::string question = "Sell ALL equipment";
  if (d.player->reset > 0) question += " under level " + std::to_string(level);
  d.confirm.show(
      question + "?",
      [&d](double named) {
        if (d.player->inventoryPanel) d.player->inventoryPanel->sellAll(static_cast<int>(named));
      },
      level);
}

void Controls::toggleInventory() {
  if (director_.player->inventoryPanel) director_.player->inventoryPanel->toggle();
}

bool Controls::inventoryOpen() const { return director_.player->inventoryOpen(); }

ItemDrag& Controls::itemDrag() { return director_.player->itemBoard->drag; }
