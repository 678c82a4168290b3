#include "flow/Tutorial.h"

#include "actors/AI.h"
#include "actors/Hero.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "core/MyUtils.h"
#include "items/InventoryGrid.h"
#include "items/ItemScaling.h"
#include "ui/HudControls.h"
#include "ui/InfoBox.h"
#include "ui/Inventory.h"
#include "ui/Tooltip.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/LevelManager.h"
#include "world/TileEntityManager.h"
#include "world/World.h"

namespace {
// The base's first stairs, the Wildlands door.
constexpr int kFirstDoorX = 6, kFirstDoorY = 14;
// The step at which the first base's doors open.
constexpr int kDoorsOpen = 5;
// "Kill0" waits here while the inventory button comes up.
constexpr int kKillWaiting = 4, kKillInventory = 3;

bool baseTutorial(TutorialState s) { return s == TutorialState::Intro || s == TutorialState::Reset; }

// Something in the bag can go onto a hero (potions and scrolls are used, not put on).
bool bagHoldsGear(const InventoryGrid& bag) {
  for (const nlohmann::json& cell : bag.cells.flat()) {
    if (!ItemScaling::slotsFor(ItemScaling::text(cell, "family")).empty()) return true;
  }
  return false;
}

// Moves a fifth of the way to 1.
void fadeIn(platform::Container* layer) {
  // From 0 the alpha goes 0.2, 0.36, 0.488 and so on, nearing 1 without passing it. The speed
  // depends on how often this is called.
  if (layer) layer->alpha += (1 - layer->alpha) * 0.2f;
}
}  // namespace

Tutorial::Tutorial(Director& owner) : director(owner) {}

const nlohmann::json* Tutorial::list(const std::string& key) const {
  const nlohmann::json& all = director.world.data();
  auto it = all.find(key);
  // The pointer leads into the world's own data, so it must not be kept beyond a change of that
  // data.
  return it != all.end() && it->is_array() ? &*it : nullptr;
}

const nlohmann::json* Tutorial::currentList() const {
  const Player& p = *director.player;
  switch (p.tutorialState) {
    case TutorialState::Dungeon0:
      return list("Dungeon" + std::to_string(world::kWildlands) + "Msg");
    case TutorialState::Kill0:
      return list("Kill" + std::to_string(world::kWildlands) + "Msg");
    default:
      return list(std::string(name(p.tutorialState)) + "Msg");
  }
}

std::string Tutorial::entry(const std::string& key, int i) const {
  const nlohmann::json* l = list(key);
  // A missing list, an index out of range or a non-text entry gives an empty text, which keep()
  // treats as no bubble.
  return l && i >= 0 && i < static_cast<int>(l->size()) && (*l)[i].is_string() ? (*l)[i].get<std::string>() : "";
}

void Tutorial::removeTooltip() {
  if (tooltip) tooltip->remove();
  tooltip.reset();
}

void Tutorial::keep(const std::string& text) {
  // The old bubble goes first, so at most one is kept, and none remains when the text is empty or
  // no hero lives.
  removeTooltip();
  if (text.empty()) return;
  if (auto hero = director.player->firstLivingHero()) tooltip = hero->say(text, false);
}

void Tutorial::heroAI(bool attack) {
  if (auto hero = director.player->firstLivingHero(); hero && hero->ai) {
    hero->ai->state = attack ? AIState::Attack : AIState::Wait;
  }
}

void Tutorial::advance() {
  Player& p = *director.player;
  const nlohmann::json* l = currentList();
  // The casts keep the comparison signed, which matters because the step may be -1 before the
  // first entry. With four entries the step stops at 3.
  if (!l || p.tutorial >= static_cast<int>(l->size()) - 1) return;
  World& world = director.world;
  world.feedback().sound("button", 1);
  removeTooltip();
  const int step = ++p.tutorial;
  if (step < static_cast<int>(l->size()) && (*l)[step].is_string()) {
    // The text is copied now, so the bubble shows this step's entry whatever the step is half a
    // second later.
    director.juggler.delayedCall([this, text = (*l)[step].get<std::string>()] { keep(text); }, 0.5);
  }
  if (baseTutorial(p.tutorialState)) {
    if (step == 1) p.hud->showForTutorial();
    if (step == static_cast<int>(l->size()) - 1) {
      later(p.tutorialState, 2, [this](Player& p) {
        // later() checks the state but not the place, so the base is tested here.
        if (!director.inBase()) return;
        labelFirstDoor();
        // From here the number is a marker for open doors, which arrivedInBase() tests, and no
        // longer an index into the list.
        p.tutorial = kDoorsOpen;
      });
    }
  } else if (p.tutorialState == TutorialState::Dungeon0 && director.inDungeon()) {
    if (step == 0) heroAI(false);
    if (step == 2) heroAI(true);
  }
}

// The state is compared when the timer fires, not the step, so a callback that depends on the step
// must test it itself. The player is fetched at that time too. The callback holds this object,
// which must outlive the pending call.
void Tutorial::later(TutorialState state, double seconds, std::function<void(Player&)> step) {
  director.juggler.delayedCall(
      [this, state, step = std::move(step)] {
        Player& p = *director.player;
        if (p.tutorialState == state) step(p);
      },
      seconds);
}

void Tutorial::labelFirstDoor() {
  const auto& tile = director.tileEntityManager->tiles.get(kFirstDoorX, kFirstDoorY);
  if (tile) Tooltip::create(director.world, "Enter dungeon", tile);
}

void Tutorial::itemPickedUp() {
  Player& p = *director.player;
  if (p.tutorialState != TutorialState::Dungeon0) return;
  const nlohmann::json* walk = currentList();
  if (!walk || p.tutorial != static_cast<int>(walk->size()) - 1) return;
  p.tutorialState = TutorialState::Kill0;
  p.tutorial = 0;
  removeTooltip();
  director.infoBox->hide();
  heroAI(false);
  const std::string kill = "Kill" + std::to_string(world::kWildlands) + "Msg";
  p.sayFirstHero(entry(kill, 0));
  later(TutorialState::Kill0, 3, [this, text = entry(kill, 1)](Player& p) {
    p.tutorial = 1;
    heroAI(false);
    p.sayFirstHero(text);
  });
  later(TutorialState::Kill0, 6, [this, text = entry(kill, 2)](Player& p) {
    p.tutorial = 2;
    keep(text);
    MyUtils::showChilds(*director.world.layers().ui);
  });
}

void Tutorial::update() {
  Player& p = *director.player;
  const Layers& layers = director.world.layers();
  if (baseTutorial(p.tutorialState) && p.tutorial >= 1) {
    fadeIn(layers.sprite.get());
    fadeIn(layers.tile.get());
  }
  // The equipment lesson waits for an item put on; with nothing in the bag
  // that can be (the only one drunk, worn or sold first) it goes on.
  if (p.tutorialState == TutorialState::Equip0 && p.tutorial == 0 && p.inventory && !bagHoldsGear(*p.inventory)) {
    removeTooltip();
    endEquipLesson();
  }
  if (p.tutorialState != TutorialState::Kill0) return;
  if (p.tutorial == 1 || p.tutorial == 2) director.infoBox->hide();
  if (p.tutorial == 2) {
    p.tutorial = kKillWaiting;
    p.hud->showForTutorial();
    later(TutorialState::Kill0, 1, [this](Player& p) {
      if (p.tutorial != kKillWaiting) return;
      p.tutorial = kKillInventory;
      showChestButton(p);
    });
  }
  if (p.tutorial == kKillInventory) {
    // A game loaded at this step had neither the button nor the line.
    if (!chestButtonShown) {
      p.hud->showForTutorial();
      showChestButton(p);
    }
    if (!tooltip) keep(entry("Kill" + std::to_string(world::kWildlands) + "Msg", 2));
    fadeIn(layers.ui.get());
  }
}

void Tutorial::showChestButton(Player& p) {
  chestButtonShown = true;
  if (Inventory* inv = p.inventoryPanel.get()) {
    inv->icon->alpha = 1;
    inv->holder->alpha = 1;
    inv->icon->setScale(0.6f);
  }
}

void Tutorial::inventoryToggled(bool opened) {
  Player& p = *director.player;
  if (!opened || p.tutorialState != TutorialState::Kill0 || p.tutorial != kKillInventory) return;
  p.tutorialState = TutorialState::Equip0;
  p.tutorial = 0;
  heroAI(false);
  keep(entry("Equip0Msg", 0));
}

void Tutorial::equipped() {
  Player& p = *director.player;
  if (p.tutorialState != TutorialState::Equip0 || p.tutorial != 0) return;
  p.tutorial = 1;
  removeTooltip();
  for (int i = 1; i <= 3; ++i) {
    later(TutorialState::Equip0, 1 + 3 * (i - 1), [this, i, text = entry("Equip0Msg", i)](Player& p) {
      p.sayFirstHero(text);
      if (i == 3) endEquipLesson();
    });
  }
}

void Tutorial::endEquipLesson() {
  Player& p = *director.player;
  p.tutorial = 1;
  heroAI(true);
  p.tutorialState = TutorialState::Dungeon0_1;
}

void Tutorial::arrivedInBase() {
  Player& p = *director.player;
  if (!baseTutorial(p.tutorialState)) return;
  if (p.tutorial >= kDoorsOpen) {
    labelFirstDoor();
    return;
  }
  advance();
}

void Tutorial::resumeAfterLoad(Party& party) {
  // The timed parts of a step are not saved: a step that only a timer would
  // have ended goes on from where the next touch or frame can take it.
  if (party.tutorialState == TutorialState::Kill0 && party.tutorial != kKillInventory) party.tutorial = 2;
  // At a base lesson's last line only the timer was left to open the doors.
  if (baseTutorial(party.tutorialState) && party.tutorial < kDoorsOpen) {
    const nlohmann::json& data = party.world.data();
    auto lines = data.find(std::string(name(party.tutorialState)) + "Msg");
    if (lines != data.end() && lines->is_array() && party.tutorial == static_cast<int>(lines->size()) - 1)
      party.tutorial = kDoorsOpen;
  }
  // A loaded game does not show the chest button the equipment lesson asks
  // for: the lesson goes on to the second floor's lines.
  if (party.tutorialState == TutorialState::Equip0) {
    party.tutorialState = TutorialState::Dungeon0_1;
    party.tutorial = 1;
  }
}
