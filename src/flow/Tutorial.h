#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "actors/TutorialState.h"
#include "world/EntityHandle.h"

class Director;
class Party;
class Player;
class Tooltip;

// The tutorial spoken by the heroes: the step through each message list, the
// bubble that stays until the next step takes it away, and the moves from the
// first loot to the first equipment. The state and step live on the player
// (they are saved); the kept bubble lives here and is not.
class Tutorial {
 public:
  explicit Tutorial(Director& director);

  Director& director;
  // The bubble the tutorial keeps up; null when none.
  EntityHandle<Tooltip> tooltip;

  // The step for the bases's arrival and for taps: the next entry of the
  // state's list, with the HUD, hero and door changes that come with it.
  void advance();
  // An item was picked up: in the first dungeon, after the last entry, the
  // loot lesson starts.
  void itemPickedUp();
  // The inventory button or key toggled the panel.
  void inventoryToggled(bool opened);
  // An item went onto a hero.
  void equipped();
  // Each frame's work of the loot lesson and the fade-in of the first base.
  void update();
  void removeTooltip();
  // The base was reached in a base tutorial: the next entry, or the door's
  // label again when the doors are already open.
  void arrivedInBase();
  // A loaded game: a step that only a timer would have ended goes on from a
  // step the next frame or touch ends, and the equipment lesson, whose chest
  // button a loaded game does not show, gives way to the next.
  static void resumeAfterLoad(Party& party);

  // The message list of the current state (dungeon 0 for the dungeon steps); null when missing.
  const nlohmann::json* currentList() const;
  const nlohmann::json* list(const std::string& key) const;

 private:
  // The first living hero says the text and keeps it up as the tutorial's bubble.
  void keep(const std::string& text);
  std::string entry(const std::string& key, int i) const;
  void heroAI(bool attack);
  void labelFirstDoor();
  // The equipment lesson is over: the warrior fights again and the second
  // floor's lines come next.
  void endEquipLesson();
  // The loot lesson's chest button comes up, bouncing, for the bag it asks to open.
  void showChestButton(Player& p);
  // The chest button came up in this run of the game (a loaded game has not shown it).
  bool chestButtonShown = false;
  // After `seconds`, runs `step` if the tutorial is still in `state`.
  void later(TutorialState state, double seconds, std::function<void(Player&)> step);
};
