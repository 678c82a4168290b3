#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Event.h"
#include "platform/display/Geometry.h"

namespace platform {

class Container;
class RenderContext;

// The axis-aligned box around a rectangle after a transform.
Rect transformedBounds(const Rect& r, const Matrix& m);

enum class BlendMode : uint8_t {
  Normal,  // alpha blending
  None,    // opaque: no blending at all
  Add,     // additive, for glows and particles
};

// Base of everything in the display tree: a transform, opacity, tint, a name,
// a touchable flag and event listeners. Objects are owned through shared_ptr
// by their parent container (and by whoever else keeps them); the parent link
// is a plain back-pointer cleared on removal.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  using Listener = std::function<void(Event&)>;

  DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;
  virtual ~DisplayObject();

  float x = 0, y = 0;
  float pivotX = 0, pivotY = 0;
  float scaleX = 1, scaleY = 1;  // negative mirrors
  float rotation = 0;            // radians, clockwise on screen
  float alpha = 1;
  bool visible = true;
  bool touchable = true;
  std::string name;
  uint32_t color = 0xFFFFFF;  // tint multiplied into the picture, 0xRRGGBB
  BlendMode blendMode = BlendMode::Normal;

  Container* parent() const { return parent_; }
  // Detaches from the parent; the object is freed when nobody else holds it.
  void removeFromParent();
  // The top of the tree this object hangs in (itself when it has no parent).
  const DisplayObject* root() const;
  bool isAncestorOf(const DisplayObject* other) const;

  void setScale(float s) { scaleX = scaleY = s; }
  void setPosition(float px, float py) {
    x = px;
    y = py;
  }
  void alignPivotCenter();

  // Transform from this object's space to its parent's space.
  Matrix localMatrix() const;
  // Transform from this object's space to `space` (the root when null).
  Matrix matrixTo(const DisplayObject* space) const;
  Point localToGlobal(Point p) const;
  Point globalToLocal(Point p) const;

  // Bounds in the object's own space, before its transform.
  virtual Rect localBounds() const { return {}; }
  // Bounds in the space of `space` (the root when null).
  Rect bounds(const DisplayObject* space) const;
  // Size in the parent's space; setting it scales the object.
  float width() const;
  float height() const;
  void setWidth(float w);
  void setHeight(float h);

  // The front-most touchable object under a point given in this object's space.
  virtual DisplayObject* hitTest(Point local);
  virtual void render(RenderContext& context, const Matrix& toTarget, float parentAlpha);

  uint64_t addEventListener(const std::string& type, Listener listener);
  void removeEventListener(const std::string& type, uint64_t id);
  void removeEventListeners(const std::string& type = "");
  bool hasEventListener(const std::string& type) const;
  // Delivers the event to this object and, when it bubbles, to each ancestor in
  // turn until a listener stops it. Every object on the way is kept alive for
  // the duration of the dispatch, so listeners may remove or drop them.
  void dispatchEvent(Event& event);
  void dispatchEventWith(const std::string& type, bool bubbles = false, std::any data = {});

 protected:
  friend class Container;
  void invokeListeners(Event& event);

 private:
  struct ListenerEntry {
    std::string type;
    uint64_t id;
    std::shared_ptr<Listener> fn;
  };
  Container* parent_ = nullptr;
  std::vector<ListenerEntry> listeners_;
  uint64_t nextListenerId_ = 1;
};

}  // namespace platform
