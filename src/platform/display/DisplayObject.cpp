/*
 * Gives objects in the display tree their geometry, hit testing and events. The local matrix is
 * computed afresh from position, scale, rotation and pivot on each call, and conversions between
 * spaces multiply these matrices up the parent pointers, so there is no stored transform to keep
 * current. Event dispatch fixes the chain of receivers first, and each receiver copies its
 * matching listeners before calling them, so listeners may change the tree or the listener list.
 */
#include "platform/display/DisplayObject.h"

#include <cmath>

#include "platform/display/Container.h"

namespace platform {

DisplayObject::~DisplayObject() = default;

void DisplayObject::removeFromParent() {
  // The returned pointer is dropped here, so if the parent held the last reference this object is
  // destroyed and must not be touched afterwards.
  if (parent_) parent_->removeChild(this);
}

const DisplayObject* DisplayObject::root() const {
  const DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// An object counts as its own ancestor, which is how addChild() refuses to put a container into
// itself. Null gives false.
bool DisplayObject::isAncestorOf(const DisplayObject* other) const {
  for (const DisplayObject* o = other; o; o = o->parent_) {
    if (o == this) return true;
  }
  return false;
}

// Leaves x and y alone, so the centre of the box now lands on them: with a box from 0 to 100, no
// rotation and scale 1, a pivot moved from 0 to 50 shifts the picture 50 left.
void DisplayObject::alignPivotCenter() {
  Rect b = localBounds();
  pivotX = b.x + b.width / 2;
  pivotY = b.y + b.height / 2;
}

Matrix DisplayObject::localMatrix() const {
  // translate(-pivot) -> scale -> rotate -> translate(x, y)
  float cs = 1, sn = 0;
  if (rotation != 0) {
    cs = std::cos(rotation);
    sn = std::sin(rotation);
  }
  Matrix m;
  m.a = cs * scaleX;
  m.b = sn * scaleX;
  m.c = -sn * scaleY;
  m.d = cs * scaleY;
  // Chosen so that the pivot maps exactly to (x, y): unrotated with x = 100, scaleX = 2 and pivotX
  // = 10, tx is 80, and 80 + 2 * 10 = 100.
  m.tx = x - (m.a * pivotX + m.c * pivotY);
  m.ty = y - (m.b * pivotX + m.d * pivotY);
  return m;
}

Matrix DisplayObject::matrixTo(const DisplayObject* space) const {
  Matrix m;
  const DisplayObject* o = this;
  while (o && o != space) {
    m = o->localMatrix() * m;
    o = o->parent_;
  }
  // With a null space the walk runs off the top, so the result includes the root's own matrix.
  if (o == space || space == nullptr) return m;
  // `space` is not an ancestor: go through the root.
  Matrix toSpace = space->matrixTo(nullptr).inverted();
  return toSpace * m;
}

Point DisplayObject::localToGlobal(Point p) const { return matrixTo(nullptr).apply(p.x, p.y); }

Point DisplayObject::globalToLocal(Point p) const { return matrixTo(nullptr).inverted().apply(p.x, p.y); }

Rect DisplayObject::bounds(const DisplayObject* space) const {
  return transformedBounds(localBounds(), matrixTo(space));
}

Rect transformedBounds(const Rect& b, const Matrix& m) {
  // Under rotation any corner can be the extreme one, so all four are mapped: a 10 by 10 square
  // turned 45 degrees spans about 14.1.
  Point c[4] = {m.apply(b.x, b.y), m.apply(b.right(), b.y), m.apply(b.x, b.bottom()), m.apply(b.right(), b.bottom())};
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const Point& p : c) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

float DisplayObject::width() const { return transformedBounds(localBounds(), localMatrix()).width; }
float DisplayObject::height() const { return transformedBounds(localBounds(), localMatrix()).height; }

void DisplayObject::setWidth(float w) {
  float lw = localBounds().width;
  // Keeps a mirrored object mirrored: content 50 wide with a scaleX of -1, set to 100, gets -2.
  // Content without width has no scale that would fit, so it is left as it is.
  if (lw != 0) scaleX = (scaleX < 0 ? -1 : 1) * w / lw;
}

void DisplayObject::setHeight(float h) {
  float lh = localBounds().height;
  if (lh != 0) scaleY = (scaleY < 0 ? -1 : 1) * h / lh;
}

DisplayObject* DisplayObject::hitTest(Point local) {
  if (!visible || !touchable) return nullptr;
  return localBounds().contains(local.x, local.y) ? this : nullptr;
}

void DisplayObject::render(RenderContext&, const Matrix&, float) {}

uint64_t DisplayObject::addEventListener(const std::string& type, Listener listener) {
  uint64_t id = nextListenerId_++;
  // Shared, so that a listener which removes itself is not destroyed while it runs:
  // invokeListeners() holds a second reference.
  listeners_.push_back({type, id, std::make_shared<Listener>(std::move(listener))});
  return id;
}

void DisplayObject::removeEventListener(const std::string& type, uint64_t id) {
  std::erase_if(listeners_, [&](const ListenerEntry& e) { return e.type == type && e.id == id; });
}

void DisplayObject::removeEventListeners(const std::string& type) {
  // An empty type stands for all types.
  if (type.empty()) {
    listeners_.clear();
  } else {
    std::erase_if(listeners_, [&](const ListenerEntry& e) { return e.type == type; });
  }
}

bool DisplayObject::hasEventListener(const std::string& type) const {
  for (const auto& e : listeners_) {
    if (e.type == type) return true;
  }
  return false;
}

void DisplayObject::invokeListeners(Event& event) {
  // Copy first: a listener may add or remove listeners (or drop this object,
  // which the dispatcher keeps alive).
  std::vector<std::shared_ptr<Listener>> due;
  for (const auto& e : listeners_) {
    if (e.type == event.type) due.push_back(e.fn);
  }
  event.currentTarget = this;
  for (auto& fn : due) {
    (*fn)(event);
  }
}

void DisplayObject::dispatchEvent(Event& event) {
  std::vector<std::shared_ptr<DisplayObject>> keepAlive;
  std::vector<DisplayObject*> chain;
  for (DisplayObject* o = this; o; o = o->parent_) {
    // Holds the receivers that shared pointers own until the dispatch ends. For any other object
    // the lock yields null, and its owner has to keep it alive.
    if (auto sp = o->weak_from_this().lock()) keepAlive.push_back(std::move(sp));
    chain.push_back(o);
    if (!event.bubbles) break;
  }
  event.target = this;
  for (DisplayObject* o : chain) {
    o->invokeListeners(event);
    // Stopping takes effect between objects; the current object's remaining listeners have still
    // been called.
    if (event.stopped()) break;
  }
}

void DisplayObject::dispatchEventWith(const std::string& type, bool bubbles, std::any data) {
  Event e(type, bubbles, std::move(data));
  dispatchEvent(e);
}

}  // namespace platform
