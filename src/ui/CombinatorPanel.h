#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

class Combinator;
class World;

// The combining panel on screen: its button at the top of the HUD, the panel
// that slides down under it with the main, add and result slots and the
// price, which is tapped to combine. The slots show what the records of the
// combinator hold; the button shows only while the combinator is available.
class CombinatorPanel {
 public:
  // `onCombine` runs when the price is tapped (the flow pays and stores).
  CombinatorPanel(World& world, Combinator& model, std::function<void()> onCombine);
  // Takes the button and the panel out of the HUD: their handlers point here.
  ~CombinatorPanel();
  CombinatorPanel(const CombinatorPanel&) = delete;
  CombinatorPanel& operator=(const CombinatorPanel&) = delete;

  World& world;
  Combinator& model;
  std::function<void()> onCombine;

  std::shared_ptr<platform::Image> icon;
  std::shared_ptr<platform::Container> holder;
  std::shared_ptr<platform::Image> bg;
  std::shared_ptr<platform::TextField> price;
  // The pictures of the main, add and result slots.
  std::array<std::shared_ptr<platform::Image>, 3> slots;

  // The panel's y when open; closed it rises to 0.
  static constexpr float kOpenY = 100;
  // A touch that ends strictly between these screen heights is on the price row.
  static constexpr float kPriceRowTop = 172, kPriceRowBottom = 200;
  // Slot positions in the panel: main, add, result.
  static constexpr std::array<std::array<float, 2>, 3> kSlotPositions{{{24, 32}, {59, 32}, {123, 32}}};

  void open();
  // Closing gives both inputs back to the inventory.
  void close();
  void toggle();
  // Follows the window width, fades the button by availability, slides the
  // panel and shows the slots' records.
  void update();

 private:
  void showSlots();
  std::array<std::string, 3> drawn_;
};
