#pragma once
#include <memory>

#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

class World;

// The player's gold and its display in the top-left corner of the HUD. The
// purse is the one place the gold is kept.
class Wallet {
 public:
  // Puts the wallet into the HUD layer.
  explicit Wallet(World& world);

  World& world;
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
