/*
 * Keeps an ordered child list together with the parent pointers that mirror it, so an object
 * belongs to one container at a time. Adding a child first detaches it from its former parent, and
 * removing it clears its parent pointer. Drawing walks the list forwards and hit testing walks it
 * backwards, so the child drawn on top is asked first. A flattened container records its children
 * once and replays that record.
 */
#include "platform/display/Container.h"

#include <algorithm>
#include <iterator>

#include "platform/render/RenderContext.h"

namespace platform {

namespace {
// The functions that return a reference need a lasting null pointer to refer to when there is no
// child.
const Container::Ptr kNoChild;
}

Container::~Container() {
  // Children may outlive the container through other shared pointers, and their raw parent pointer
  // would then dangle.
  for (auto& c : children_) c->parent_ = nullptr;
}

// The caller's own pointer keeps the child alive while the old parent lets go of it.
void Container::adopt(const Ptr& child) {
  if (child->parent_) child->parent_->removeChild(child.get());
  child->parent_ = this;
}

const Container::Ptr& Container::addChild(Ptr child) {
  // An object cannot hold itself or one of its own ancestors.
  if (!child || child->isAncestorOf(this)) return kNoChild;
  if (child->parent_ == this) {
    setChildIndex(child.get(), numChildren() - 1);
    return children_.back();
  }
  adopt(child);
  children_.push_back(std::move(child));
  return children_.back();
}

const Container::Ptr& Container::addChildAt(Ptr child, int index) {
  if (!child || child->isAncestorOf(this)) return kNoChild;
  if (child->parent_ == this) {
    setChildIndex(child.get(), index);
    // Looked up again because setChildIndex() clamps: index 99 among three children ends up as 2.
    return children_[getChildIndex(child.get())];
  }
  adopt(child);
  // The upper limit is the count itself, not the last index, so a larger index appends.
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, std::move(child));
  return children_[index];
}

Container::Ptr Container::removeChild(DisplayObject* child) {
  int i = getChildIndex(child);
  if (i < 0) return nullptr;
  return removeChildAt(i);
}

Container::Ptr Container::removeChildAt(int index) {
  if (index < 0 || index >= numChildren()) return nullptr;
  Ptr child = std::move(children_[index]);
  children_.erase(children_.begin() + index);
  child->parent_ = nullptr;
  return child;
}

void Container::removeChildren() {
  // Emptying the list first means that a child destroyed at the end of this call finds the
  // container already empty, not half cleared.
  std::vector<Ptr> old;
  old.swap(children_);
  for (auto& c : old) c->parent_ = nullptr;
}

void Container::removeChildrenIf(const std::function<bool(const DisplayObject&)>& leaving) {
  // The staying children move to the front in their old order. The leaving ones are then moved out
  // before the erase, so their parent pointers can still be cleared.
  auto kept = std::stable_partition(children_.begin(), children_.end(), [&](const Ptr& c) { return !leaving(*c); });
  std::vector<Ptr> gone(std::make_move_iterator(kept), std::make_move_iterator(children_.end()));
  children_.erase(kept, children_.end());
  for (auto& c : gone) c->parent_ = nullptr;
}

const Container::Ptr& Container::getChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return kNoChild;
  return children_[index];
}

int Container::getChildIndex(const DisplayObject* child) const {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) return static_cast<int>(i);
  }
  return -1;
}

void Container::setChildIndex(DisplayObject* child, int index) {
  int from = getChildIndex(child);
  if (from < 0) return;
  index = std::clamp(index, 0, numChildren() - 1);
  if (from == index) return;
  Ptr keep = std::move(children_[from]);
  children_.erase(children_.begin() + from);
  // The index is the child's final place, counted after its removal: moving A to 2 in [A, B, C]
  // gives [B, C, A].
  children_.insert(children_.begin() + index, std::move(keep));
}

void Container::swapChildren(DisplayObject* a, DisplayObject* b) {
  int ia = getChildIndex(a), ib = getChildIndex(b);
  if (ia < 0 || ib < 0) return;
  std::swap(children_[ia], children_[ib]);
}

void Container::sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less) {
  std::stable_sort(children_.begin(), children_.end(), [&](const Ptr& l, const Ptr& r) { return less(*l, *r); });
}

DisplayObject* Container::getChildByName(const std::string& childName) const {
  for (const auto& c : children_) {
    if (c->name == childName) return c.get();
  }
  return nullptr;
}

void Container::flatten() {
  // Only marks the cache stale; the next render() captures it, so changes made before then still
  // show.
  flattened_ = true;
  cacheDirty_ = true;
}

void Container::unflatten() {
  flattened_ = false;
  cache_.clear();
  cache_.shrink_to_fit();
}

Rect Container::localBounds() const {
  bool any = false;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const auto& c : children_) {
    Rect b = transformedBounds(c->localBounds(), c->localMatrix());
    // The first child sets the limits, or the initial zeros would stretch the box to the origin.
    // Without children the result is an empty box at the origin, and invisible children count too.
    if (!any) {
      minX = b.x;
      minY = b.y;
      maxX = b.right();
      maxY = b.bottom();
      any = true;
    } else {
      minX = std::min(minX, b.x);
      minY = std::min(minY, b.y);
      maxX = std::max(maxX, b.right());
      maxY = std::max(maxY, b.bottom());
    }
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

DisplayObject* Container::hitTest(Point local) {
  if (!visible || !touchable) return nullptr;
  for (int i = numChildren() - 1; i >= 0; --i) {
    DisplayObject* c = children_[i].get();
    if (!c->visible || !c->touchable) continue;
    Matrix m = c->localMatrix();
    // Scaled to nothing: covers no point (the inverse would map every point to the origin).
    if (m.a * m.d - m.b * m.c == 0) continue;
    Point p = m.inverted().apply(local.x, local.y);
    if (DisplayObject* hit = c->hitTest(p)) return hit;
  }
  // A point that misses the children misses the container, which has no area of its own.
  return nullptr;
}

void Container::render(RenderContext& context, const Matrix& toTarget, float parentAlpha) {
  float a = parentAlpha * alpha;
  if (flattened_) {
    if (cacheDirty_) {
      cache_.clear();
      // Captured with the children's own matrices and full parent alpha, leaving out everything of
      // this container. Its position, alpha and color are applied at replay, so they can change
      // without a new capture.
      context.beginCapture(&cache_);
      for (auto& c : children_) {
        if (c->visible && c->alpha > 0) c->render(context, c->localMatrix(), 1.0f);
      }
      context.endCapture();
      cacheDirty_ = false;
    }
    context.drawCached(cache_, toTarget, a, color);
    return;
  }
  for (auto& c : children_) {
    if (!c->visible || c->alpha <= 0) continue;
    c->render(context, toTarget * c->localMatrix(), a);
  }
}

}  // namespace platform
