#pragma once
#include <cstdint>
#include <memory>

class ItemBoard;
class ItemUI;
struct Pointer;

// The item widget being dragged and the one last picked up from an equipment
// or combining slot (a widget that is gone counts as none), and the drag a
// pick-up or a potion sets aside: either may rearrange the inventory under a
// drag, so the drag is put back before and taken up again after, on the
// widget that then holds the item.
class ItemDrag {
 public:
  explicit ItemDrag(ItemBoard& board) : board_(board) {}

  std::shared_ptr<ItemUI> draggedItem() const { return dragged_.lock(); }
  void setDragged(const std::shared_ptr<ItemUI>& widget) { dragged_ = widget; }
  std::shared_ptr<ItemUI> selectedItem() const { return selected_.lock(); }
  // The previously selected widget's picture gets its white tint back.
  void select(const std::shared_ptr<ItemUI>& widget);
  // The widget holding the item of that UID: the inventory cells in their
  // order, then each hero's slots; null when none.
  std::shared_ptr<ItemUI> getItemByUID(int64_t uid) const;
  // Sets an inventory widget's drag aside (its picture back in its cell).
  void holdDrag();
  // Drags the widget now holding the item set aside, if any.
  void resumeDrag();
  // The dragged picture moves 0.8 of the way to the pointer.
  void followPointer(const Pointer& pointer) const;

  // The UID of the item whose drag was set aside; -1 when none.
  int64_t prevDraggedUID = -1;

 private:
  ItemBoard& board_;
  std::weak_ptr<ItemUI> dragged_, selected_;
};
