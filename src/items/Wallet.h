#pragma once
#include <memory>

#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

class Game;
class Player;

// The player's gold and its display in the top-left corner of the HUD.
class Wallet {
 public:
  // Puts the wallet into the game's HUD layer; `player` is the owner.
  explicit Wallet(Game* game, Player* player = nullptr);

  Game* game;
  Player* player;
  std::shared_ptr<platform::Container> holder;
  std::shared_ptr<platform::Image> bg;
  std::shared_ptr<platform::TextField> moneyTxt;
  double gold = 0;

  // Adds a whole number of gold (the fraction is cut off; payments are
  // negative). A negative balance turns positive. Refreshes the display.
  void add(double amount);
  // Shows the balance: the short number followed by "$".
  void update();
};
