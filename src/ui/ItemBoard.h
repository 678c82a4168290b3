#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/ItemDrag.h"

class World;
class Inventory;
class CombineSlots;
class ItemUI;
class Hero;

// The panels an item widget works with, gathered in one place the player
// owns: the inventory, the combining panel (when there is one), the drag and
// selection, and the details box and the portraits, reached through hooks
// their panels set.
// Every widget of every place holds the board it was built for.
class ItemBoard {
 public:
  explicit ItemBoard(World& world) : world(world) {}

  World& world;
  ItemDrag drag{*this};
  // Counts what may set a widget at rest moving again: a widget built,
  // hovered or given a new look (ItemRest looks at it).
  uint64_t stirs = 0;
  Inventory* inventory = nullptr;
  CombineSlots* combinator = nullptr;
  // The details box shows a widget, or hides.
  std::function<void(const ItemUI&)> showDetails;
  std::function<void()> hideDetails;
  // A hero's portrait goes back to its plain look (a slot of it was touched).
  std::function<void(Hero&)> portraitBack;
  // Every portrait opens (with its extended stats when asked), or closes.
  std::function<void(bool extended)> openPortraits;
  std::function<void()> closePortraits;
  std::function<void()> closeCombinator;
  // The inventory panel was toggled open or shut by its button or key (the tutorial hears of it).
  std::function<void(bool opened)> inventoryToggled;
  // The equipment slot widget holding the item of that UID, if any.
  std::function<std::shared_ptr<ItemUI>(int64_t uid)> findInSlots;
};
