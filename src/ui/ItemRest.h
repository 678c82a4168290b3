#pragma once
#include <cstdint>
#include <vector>

class ItemBoard;
class ItemUI;

// Which item widgets of one host (the inventory, a portrait) still move, so
// that a frame updates those alone. A widget whose frame changed nothing
// stays still until the board is stirred (a widget built, removed, hovered
// or given a new look) or the party's reset level starts or stops scaling
// the pictures down; nothing else moves its picture. After a stir every
// widget is updated again.
class ItemRest {
 public:
  explicit ItemRest(const ItemBoard& board) : board_(board) {}

  // Updates the host's widgets: all of them after a stir, else those that
  // moved in the last frame. `all(update)` hands each widget of the host to
  // `update`, in the host's order.
  template <class Walk>
  void update(Walk&& all) {
    if (stirred()) {
      moving_.clear();
      all([this](ItemUI& widget) { keep(widget); });
    } else {
      last_.swap(moving_);
      moving_.clear();
      for (ItemUI* widget : last_) keep(*widget);
    }
    settle();
  }

 private:
  bool stirred() const;
  bool resetShown() const;
  // Updates the widget and keeps it for the next frame when it moved.
  void keep(ItemUI& widget);
  // Remembers the board and the reset level this frame saw.
  void settle();

  const ItemBoard& board_;
  // The widgets that moved in the last frame; the frame before's, reused.
  std::vector<ItemUI*> moving_, last_;
  bool fresh_ = true;
  uint64_t stirs_ = 0;
  bool reset_ = false;
};
