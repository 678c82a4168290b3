#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/render/RenderBatch.h"

namespace platform {

// A display object that holds an ordered list of children, drawn first to last
// (the last child is on top).
class Container : public DisplayObject {
 public:
  using Ptr = std::shared_ptr<DisplayObject>;
  ~Container() override;

  const Ptr& addChild(Ptr child);
  const Ptr& addChildAt(Ptr child, int index);
  // Removes the child if it is ours; returns it (null when it was not a child).
  Ptr removeChild(DisplayObject* child);
  Ptr removeChildAt(int index);
  void removeChildren();
  // Removes every child `leaving` picks in one pass, the others keeping their
  // order: clearing hundreds of children one by one would cost their square.
  void removeChildrenIf(const std::function<bool(const DisplayObject&)>& leaving);
  int numChildren() const { return static_cast<int>(children_.size()); }
  const Ptr& getChildAt(int index) const;
  int getChildIndex(const DisplayObject* child) const;
  void setChildIndex(DisplayObject* child, int index);
  void swapChildren(DisplayObject* a, DisplayObject* b);
  // Stable sort of the children; `less` compares two children.
  void sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less);
  bool contains(const DisplayObject* object) const { return isAncestorOf(object); }
  const std::vector<Ptr>& children() const { return children_; }
  DisplayObject* getChildByName(const std::string& childName) const;

  // Draws the children once into a cached list of quads and from then on draws
  // the cache, which is much cheaper for large static groups. Changes to the
  // children do not show until flatten() is called again.
  void flatten();
  void unflatten();
  bool isFlattened() const { return flattened_; }

  Rect localBounds() const override;
  DisplayObject* hitTest(Point local) override;
  void render(RenderContext& context, const Matrix& toTarget, float parentAlpha) override;

 private:
  void adopt(const Ptr& child);
  std::vector<Ptr> children_;
  bool flattened_ = false;
  bool cacheDirty_ = false;
  std::vector<RenderBatch> cache_;
};

}  // namespace platform
