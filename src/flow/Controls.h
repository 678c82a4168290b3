#pragma once
#include <functional>
#include <string>

#include "ui/InterfaceHooks.h"

class Director;

// The player's controls: what the title and pause screens and the root's
// touches and keys ask for, carried out on the director's screens, panels,
// tutorial and question.
class Controls : public InterfaceHooks {
 public:
  explicit Controls(Director& director) : director_(director) {}

  void startGame() override;
  void leaveTitle() override;
  void deleteSavedGame() override;
  void showHUDForStart() override;
  void hideHUDOnTitle() override;
  void switchAutoRaidOff() override;
  void ask(const std::string& question, std::function<void()> action) override;
  void ask(const std::string& question, std::function<void(double)> action, double arg) override;
  void touchBegan() override;
  void closePanels() override;
  void touchInPause() override;
  bool closeStatistics() override;
  void askSellAll() override;
  void toggleInventory() override;
  bool inventoryOpen() const override;
  ItemDrag& itemDrag() override;

 private:
  Director& director_;
};
