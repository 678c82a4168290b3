/*
 * Eases the dragged picture towards the pointer and carries a drag across inventory changes by UID
 * rather than by widget, since another widget may hold the item afterwards.
 */
#include "ui/ItemDrag.h"

#include "platform/display/Image.h"
#include "ui/Inventory.h"
#include "ui/ItemBoard.h"
#include "ui/ItemUI.h"
#include "world/Pointer.h"

void ItemDrag::followPointer(const Pointer& pointer) const {
  std::shared_ptr<ItemUI> widget = dragged_.lock();
  if (!widget || !widget->image) return;
  platform::Image& image = *widget->image;
  // From 100 towards a pointer at 200 one call gives 180, the next 196.
  image.x += (static_cast<float>(pointer.globalX) - image.x) * 0.8f;
  image.y += (static_cast<float>(pointer.globalY) - image.y) * 0.8f;
}

void ItemDrag::select(const std::shared_ptr<ItemUI>& widget) {
  if (auto previous = selected_.lock(); previous && previous->image) previous->image->color = 0xFFFFFF;
  selected_ = widget;
}

std::shared_ptr<ItemUI> ItemDrag::getItemByUID(int64_t uid) const {
  if (uid < 0) return nullptr;
  if (board_.inventory) {
    if (auto widget = board_.inventory->findByUID(uid)) return widget;
  }
  return board_.findInSlots ? board_.findInSlots(uid) : nullptr;
}

void ItemDrag::holdDrag() {
  std::shared_ptr<ItemUI> widget = dragged_.lock();
  // Only inventory drags are set aside; otherwise the old UID is cleared, so resumeDrag() cannot
  // pick up a stale item.
  if (!widget || widget->type() != ItemPlace::Type::Inventory) {
    prevDraggedUID = -1;
    return;
  }
  if (widget->prevParent && widget->image) widget->prevParent->addChild(widget->image);
  if (widget->image) widget->image->setPosition(widget->initX, widget->initY);
  prevDraggedUID = widget->uid();
  dragged_.reset();
}

void ItemDrag::resumeDrag() {
  if (prevDraggedUID < 0) return;
  const int64_t uid = prevDraggedUID;
  // Spent before the lookup, so an item no longer found is not tried again.
  prevDraggedUID = -1;
  if (auto widget = getItemByUID(uid)) widget->drag();
}
