#pragma once
#include <functional>
#include <string>

class ItemDrag;

// What the title and pause screens and the touches and keys that reach the
// root ask of the player's interface and of the game around it. The world
// never calls it; the flow implements it.
class InterfaceHooks {
 public:
  virtual ~InterfaceHooks() = default;

  // The title and pause screens.
  // Leaves the title screen (a tap on it that no button took).
  virtual void startGame() = 0;
  // The title screen's last step: the base, its first visit's state.
  virtual void leaveTitle() = 0;
  // Deletes the saved game and starts the player over: one fresh warrior
  // who falls at once, so the wiped party goes home to the first tutorial.
  virtual void deleteSavedGame() = 0;
  // The HUD as the title screen leaves it, and as the title screen keeps it.
  virtual void showHUDForStart() = 0;
  virtual void hideHUDOnTitle() = 0;
  // Switches automatic re-entry off as its HUD button would.
  virtual void switchAutoRaidOff() = 0;
  // The yes/no dialog asks the question; a yes runs the action, with `arg`
  // when the question is asked with one. A new question replaces an open one.
  virtual void ask(const std::string& question, std::function<void()> action) = 0;
  virtual void ask(const std::string& question, std::function<void(double)> action, double arg) = 0;

  // The touches and keys that reach the root (the input service).
  // A touch began: the tutorial steps on when it waits for one.
  virtual void touchBegan() = 0;
  // The info box, the inventory, the extended portraits and the combining panel close.
  virtual void closePanels() = 0;
  // A touch began in the pause screen: the game goes on once that screen shows.
  virtual void touchInPause() = 0;
  // Esc in the pause screen: closes the statistics panel first (false when none was open).
  virtual bool closeStatistics() = 0;
  // The sell-all corner: asks whether to sell every item under the auto-sell level.
  virtual void askSellAll() = 0;
  virtual void toggleInventory() = 0;
  virtual bool inventoryOpen() const = 0;
  // The item drag (a touch that ends drops what it drags).
  virtual ItemDrag& itemDrag() = 0;
};
