/*
 * Builds small display trees in memory and checks how they place, order, hit-test, notify and draw
 * their objects, with no window or graphics device. Points and bounds are read straight from the
 * objects, and touches enter at the stage, which picks a target and sends the event up through its
 * parents. Drawing goes from the stage through a render context into a back end that either
 * records the vertices or just counts them. Most trees are made of plain boxes cut from one shared
 * texture, so they can share a draw call unless a test asks for another texture or blend mode.
 * Stage units differ from pixels by a factor that the drawing and touch tests must allow for.
 */
#include <any>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "WhiteTexture.h"
#include "platform/display/Container.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Texture.h"

namespace {

using platform::BlendMode;
using platform::Container;
using platform::DisplayObject;
using platform::Event;
using platform::Image;
using platform::PixelBuffer;
using platform::Point;
using platform::Rect;
using platform::RenderContext;
using platform::Stage;
using platform::Texture;
using platform::TextureRegion;
using platform::TouchEvent;
using platform::TouchPhase;
using platform::Vertex;

constexpr float kEps = 1e-4f;
// A positive quarter turn takes local (1, 0) to (0, 1). As y grows downwards, that looks
// clockwise.
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

const std::shared_ptr<Texture>& sharedTexture() {
  // Built on first use and then kept for the whole run. Handing out the same texture each time is
  // what lets boxes from different calls end up in one batch.
  static const std::shared_ptr<Texture> t = makeTexture();
  return t;
}

// An untrimmed w x h picture at the top-left corner of `texture`.
std::shared_ptr<Image> box(float w, float h, const std::string& name = "",
                           const std::shared_ptr<Texture>& texture = sharedTexture()) {
  TextureRegion r;
  r.texture = texture;
  r.rect = {0, 0, w, h};
  r.frameWidth = w;
  r.frameHeight = h;
  auto img = Image::create(r);
  img->name = name;
  return img;
}

std::shared_ptr<Container> group(const std::string& name = "") {
  auto c = std::make_shared<Container>();
  c->name = name;
  return c;
}

// The children's names in drawing order, e.g. "abc".
std::string order(const Container& c) {
  // Names are joined with nothing between them, so the result is readable as an order when each
  // child has a one-letter name.
  std::string s;
  for (const auto& child : c.children()) s += child->name;
  return s;
}

void expectPoint(Point p, float x, float y) {
  EXPECT_NEAR(p.x, x, kEps);
  EXPECT_NEAR(p.y, y, kEps);
}

void expectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, kEps);
  EXPECT_NEAR(r.y, y, kEps);
  EXPECT_NEAR(r.width, w, kEps);
  EXPECT_NEAR(r.height, h, kEps);
}

// Keeps every batch it is given so tests can look at the vertices.
class RecordingBackend : public platform::RenderBackend {
 public:
  // The vertices are copied out of the caller's array and can be read after the frame is over. The
  // texture is just an address to compare with; a Call does not own it.
  struct Call {
    const Texture* texture;
    BlendMode blend;
    std::vector<Vertex> vertices;
  };
  // Starting a frame forgets the last one, so a test that renders several times sees the latest
  // frame alone.
  void beginFrame(int, int) override { calls.clear(); }
  void drawQuads(const Texture& texture, BlendMode blend, const Vertex* v, int n) override {
    calls.push_back({&texture, blend, {v, v + n}});
  }
  void endFrame() override {}
  bool readPixels(PixelBuffer&) override { return false; }
  std::vector<Call> calls;

  // All batches of the frame joined in drawing order. A quad has four vertices, so quad number q
  // begins at index 4 * q, wherever the batches were split.
  std::vector<Vertex> vertices() const {
    std::vector<Vertex> all;
    for (const auto& c : calls) all.insert(all.end(), c.vertices.begin(), c.vertices.end());
    return all;
  }
};

// ---------------------------------------------------------------------------
// Transforms and bounds

struct TransformCase {
  const char* what;
  float x, y, pivotX, pivotY, scaleX, scaleY, rotation;
  Point local, expected;
};

// A point has the pivot taken off, is scaled, turned and then moved to the position. For scaling
// about the pivot, (0, 0) becomes (-5, -5), then (-10, -10), then (0, 10). The last case fixes the
// order of the middle steps: (1, 0) mirrors to (-1, 0) and turns to (0, -1), while turning first
// would give (0, 1).
TEST(DisplayTransform, MapsLocalPointsThroughPivotScaleMirrorAndRotation) {
  const TransformCase cases[] = {
      {"position only", 10, 20, 0, 0, 1, 1, 0, {3, 4}, {13, 24}},
      {"the pivot lands on the position", 10, 20, 5, 5, 1, 1, 0, {5, 5}, {10, 20}},
      {"scaling happens about the pivot", 10, 20, 5, 5, 2, 2, 0, {0, 0}, {0, 10}},
      {"negative scaleX mirrors", 100, 0, 0, 0, -1, 1, 0, {10, 0}, {90, 0}},
      {"negative scaleY flips", 0, 50, 0, 0, 1, -1, 0, {0, 10}, {0, 40}},
      {"a quarter turn is clockwise on screen", 0, 0, 0, 0, 1, 1, kQuarterTurn, {1, 0}, {0, 1}},
      {"rotation happens about the pivot", 50, 50, 10, 0, 1, 1, kQuarterTurn, {20, 0}, {50, 60}},
      {"mirror first, then rotate", 0, 0, 0, 0, -1, 1, kQuarterTurn, {1, 0}, {0, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto img = box(10, 10);
    img->setPosition(c.x, c.y);
    img->pivotX = c.pivotX;
    img->pivotY = c.pivotY;
    img->scaleX = c.scaleX;
    img->scaleY = c.scaleY;
    img->rotation = c.rotation;
    expectPoint(img->localToGlobal(c.local), c.expected.x, c.expected.y);
    // The same pair is used backwards to check the inverse. That works because no case has a scale
    // of zero, which could not be undone.
    expectPoint(img->globalToLocal(c.expected), c.local.x, c.local.y);

    // The same transform below a moved parent adds the parent's offset.
    auto parent = group();
    parent->setPosition(1000, 2000);
    parent->addChild(img);
    expectPoint(img->localToGlobal(c.local), c.expected.x + 1000, c.expected.y + 2000);
  }
}

TEST(DisplayTransform, BoundsFollowRotationMirroringAndNesting) {
  auto rotated = box(10, 20);
  rotated->setPosition(100, 0);
  rotated->rotation = kQuarterTurn;
  // The far corner (10, 20) turns to (-20, 10), so the box reaches from x 80 to 100 and from y 0
  // to 10. Width and height change places because they measure the upright box around the turned
  // picture.
  expectRect(rotated->bounds(nullptr), 80, 0, 20, 10);
  EXPECT_NEAR(rotated->width(), 20, kEps);
  EXPECT_NEAR(rotated->height(), 10, kEps);

  auto mirrored = box(10, 20);
  mirrored->x = 50;
  mirrored->scaleX = -1;
  // Local x from 0 to 10 is mirrored to the left of x = 50, giving 40 to 50. The width must stay
  // positive although the scale is negative.
  expectRect(mirrored->bounds(nullptr), 40, 0, 10, 20);
  EXPECT_NEAR(mirrored->width(), 10, kEps);

  auto root = group();
  auto layer = root->addChild(group());
  layer->setPosition(100, 50);
  // Doubles what is inside the layer, offsets included: the child at (5, 5) lands at 100 + 10 =
  // 110 and 50 + 10 = 60, and is 20 units wide.
  layer->setScale(2);
  auto child = box(10, 10);
  child->setPosition(5, 5);
  std::static_pointer_cast<Container>(layer)->addChild(child);
  auto other = root->addChild(group());
  // A sibling of the layer with an offset and no scale. Seen from here the child's global x of 110
  // becomes 10, while its size stays at the doubled 20.
  other->x = 100;

  expectRect(child->bounds(nullptr), 110, 60, 20, 20);
  expectRect(child->bounds(layer.get()), 5, 5, 10, 10);
  expectRect(child->bounds(child.get()), 0, 0, 10, 10);
  // A space that is not an ancestor: through the common root.
  expectRect(child->bounds(other.get()), 10, 60, 20, 20);
  expectRect(layer->bounds(nullptr), 110, 60, 20, 20);

  // A container's bounds are the union of its children's, negative offsets included.
  auto left = box(5, 5);
  left->setPosition(-20, -10);
  std::static_pointer_cast<Container>(layer)->addChild(left);
  // In x the children cover -20 to -15 and 5 to 15, together 35; in y they cover -10 to -5 and 5
  // to 15, together 25. The layer's own position and scale play no part in its local bounds.
  expectRect(layer->localBounds(), -20, -10, 35, 25);
  // With no children there is nothing to join, and the result is a zero rectangle at the origin.
  expectRect(group()->localBounds(), 0, 0, 0, 0);
}

// A size is set by changing the scale against the unscaled picture: 30 / 10 gives 3, which takes
// over the minus sign of the old scale, and 10 / 20 gives 0.5. Losing the sign would turn a
// mirrored picture round whenever it was resized.
TEST(DisplayTransform, SettingSizeScalesAndKeepsTheMirror) {
  auto img = box(10, 20);
  img->scaleX = -1;
  img->setWidth(30);
  img->setHeight(10);
  EXPECT_FLOAT_EQ(img->scaleX, -3);
  EXPECT_FLOAT_EQ(img->scaleY, 0.5f);
  EXPECT_NEAR(img->width(), 30, kEps);
  EXPECT_NEAR(img->height(), 10, kEps);

  // The pivot is in local units, so it is half of the original 10 x 20 and not half of the 30 x 10
  // seen on screen.
  img->alignPivotCenter();
  EXPECT_FLOAT_EQ(img->pivotX, 5);
  EXPECT_FLOAT_EQ(img->pivotY, 10);

  // Nothing to scale: an empty container keeps its scale.
  auto empty = group();
  // The width is 0 here, so a plain ratio of 100 to 0 would leave the container with an infinite
  // scale.
  empty->setWidth(100);
  EXPECT_FLOAT_EQ(empty->scaleX, 1);
}

// ---------------------------------------------------------------------------
// Child order

TEST(DisplayChildren, AddChildAtInsertsClampsAndMovesExistingChildren) {
  auto c = group();
  c->addChild(box(1, 1, "a"));
  c->addChild(box(1, 1, "b"));
  c->addChildAt(box(1, 1, "x"), 1);
  EXPECT_EQ(order(*c), "axb");
  // An index past the end appends and a negative one inserts at the front: "axb" becomes "axby"
  // and then "zaxby".
  c->addChildAt(box(1, 1, "y"), 99);
  c->addChildAt(box(1, 1, "z"), -5);
  EXPECT_EQ(order(*c), "zaxby");

  // Adding a child that is already there only moves it.
  DisplayObject* a = c->getChildByName("a");
  // Index 1 of "zaxby" is a, which goes to the end. The next move takes it from index 4 back to
  // the front, and the count of five shows that neither move left a second entry.
  c->addChild(c->getChildAt(1));
  EXPECT_EQ(order(*c), "zxbya");
  c->addChildAt(c->getChildAt(4), 0);
  EXPECT_EQ(order(*c), "azxby");
  EXPECT_EQ(c->numChildren(), 5);
  EXPECT_EQ(c->getChildIndex(a), 0);
  EXPECT_EQ(a->parent(), c.get());
}

TEST(DisplayChildren, SetChildIndexSwapAndRemove) {
  auto c = group();
  for (const char* n : {"a", "b", "c", "d"}) c->addChild(box(1, 1, n));
  DisplayObject* a = c->getChildByName("a");
  DisplayObject* d = c->getChildByName("d");

  // The index counts in the list without the moved child: taking a out of "abcd" leaves "bcd", and
  // putting it in at 2 gives "bcad".
  c->setChildIndex(a, 2);
  EXPECT_EQ(order(*c), "bcad");
  c->setChildIndex(a, 100);  // clamped to the top
  EXPECT_EQ(order(*c), "bcda");
  c->setChildIndex(a, -3);  // clamped to the bottom
  EXPECT_EQ(order(*c), "abcd");
  c->swapChildren(a, d);
  EXPECT_EQ(order(*c), "dbca");

  auto stranger = box(1, 1, "s");
  // Calls that name an object from outside this container must leave the order alone, even when
  // the other half of a swap is a real child.
  c->setChildIndex(stranger.get(), 0);
  c->swapChildren(a, stranger.get());
  EXPECT_EQ(order(*c), "dbca");
  EXPECT_EQ(c->removeChild(stranger.get()), nullptr);
  EXPECT_EQ(c->removeChildAt(9), nullptr);
  EXPECT_EQ(c->getChildAt(-1), nullptr);

  // The returned pointer takes over ownership, so the child lives on with its parent link cleared.
  auto removed = c->removeChildAt(1);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->name, "b");
  EXPECT_EQ(removed->parent(), nullptr);
  EXPECT_EQ(order(*c), "dca");
}

TEST(DisplayChildren, RemoveChildrenIfKeepsTheOthersInOrder) {
  auto c = group();
  // Holds a second reference to each child, so the parent links of the removed ones can still be
  // read.
  std::vector<std::shared_ptr<DisplayObject>> kids;
  for (const char* n : {"a", "b", "c", "d", "e"}) kids.push_back(c->addChild(box(1, 1, n)));
  c->removeChildrenIf([](const DisplayObject& o) { return o.name == "b" || o.name == "e"; });
  EXPECT_EQ(order(*c), "acd");
  EXPECT_EQ(kids[1]->parent(), nullptr);
  EXPECT_EQ(kids[4]->parent(), nullptr);
  EXPECT_EQ(kids[2]->parent(), c.get());
  kids[1]->removeFromParent();  // already out: nothing happens
  // A child taken out this way can be added again and then goes to the end like a new one.
  c->addChild(kids[1]);
  EXPECT_EQ(order(*c), "acdb");
}

// Sorting by y gives e at 0, then b, d, f at 1 and a, c at 2, each group in the order it was
// added. Without that promise, objects at the same height could swap places in the drawing order
// from one sort to the next.
TEST(DisplayChildren, SortChildrenIsStable) {
  auto c = group();
  const std::pair<const char*, float> ys[] = {{"a", 2}, {"b", 1}, {"c", 2}, {"d", 1}, {"e", 0}, {"f", 1}};
  for (auto [n, y] : ys) c->addChild(box(1, 1, n))->y = y;
  auto byY = [](const DisplayObject& l, const DisplayObject& r) { return l.y < r.y; };
  c->sortChildren(byY);
  EXPECT_EQ(order(*c), "ebdfac");
  // Sorting again changes nothing: equal keys keep their order.
  c->sortChildren(byY);
  EXPECT_EQ(order(*c), "ebdfac");
}

TEST(DisplayChildren, AddingAChildOfAnotherContainerMovesIt) {
  auto first = group("first");
  auto second = group("second");
  first->addChild(box(1, 1, "a"));
  first->addChild(box(1, 1, "b"));
  // A weak pointer watches the child without owning it, so it would expire if the move let go of
  // the last reference.
  std::weak_ptr<DisplayObject> a = first->getChildAt(0);

  // `first` is the only owner; the move must not free the child on the way.
  second->addChild(first->getChildAt(0));
  ASSERT_FALSE(a.expired());
  EXPECT_EQ(order(*first), "b");
  EXPECT_EQ(order(*second), "a");
  EXPECT_EQ(a.lock()->parent(), second.get());

  // The same move through addChildAt: b leaves its old parent empty and goes in ahead of a.
  second->addChildAt(first->getChildAt(0), 0);
  EXPECT_EQ(first->numChildren(), 0);
  EXPECT_EQ(order(*second), "ba");
}

TEST(DisplayChildren, RefusesNullItselfAndItsAncestors) {
  auto root = group("root");
  auto mid = group("mid");
  auto leaf = group("leaf");
  root->addChild(mid);
  mid->addChild(leaf);

  // A refused child gives back a null pointer and changes nothing. The refusals cover the object
  // itself, its parent through addChildAt and its grandparent through addChild, so looking at the
  // direct parent alone would not be enough.
  EXPECT_EQ(leaf->addChild(nullptr), nullptr);
  EXPECT_EQ(leaf->addChild(leaf), nullptr);
  EXPECT_EQ(leaf->addChild(root), nullptr);
  EXPECT_EQ(leaf->addChildAt(mid, 0), nullptr);
  EXPECT_EQ(leaf->numChildren(), 0);
  EXPECT_EQ(mid->parent(), root.get());
  // A loop in the tree would make walking up to the root spin forever.
  ASSERT_EQ(root->parent(), nullptr);
  EXPECT_EQ(leaf->root(), root.get());
}

TEST(DisplayChildren, ParentLinksClearWhenTheParentGoesAway) {
  // The test owns this one, so it outlives the container. Its parent link must then be cleared, or
  // parent() would return a pointer to freed memory.
  auto kept = box(1, 1, "kept");
  std::weak_ptr<DisplayObject> dropped;
  {
    auto c = group();
    c->addChild(kept);
    dropped = c->addChild(box(1, 1, "dropped"));
    EXPECT_TRUE(c->contains(kept.get()));
  }
  EXPECT_EQ(kept->parent(), nullptr);
  // An object without a parent is its own root.
  EXPECT_EQ(kept->root(), kept.get());
  EXPECT_TRUE(dropped.expired());

  auto c = group();
  std::weak_ptr<DisplayObject> only = c->addChild(box(1, 1));
  // The pointer from lock() lasts until the end of this statement. It keeps the object alive while
  // it removes itself, and frees it straight afterwards.
  only.lock()->removeFromParent();
  EXPECT_TRUE(only.expired());
  EXPECT_EQ(c->numChildren(), 0);
}

// ---------------------------------------------------------------------------
// Hit testing

struct FrontCase {
  const char* what;
  bool visible, touchable;
  float alpha;
  const char* expected;
};

// The back box covers 0 to 20 and the front one 10 to 30 on both axes. So (15, 15) lies in both,
// (5, 5) in the back one alone and (35, 35) in neither. Visibility and touchability decide what
// can be hit; alpha does not.
TEST(DisplayHitTest, FrontMostTouchableVisibleObjectWins) {
  const FrontCase cases[] = {
      {"front is on top", true, true, 1, "front"},
      {"invisible front is skipped", false, true, 1, "back"},
      {"untouchable front is skipped", true, false, 1, "back"},
      {"fully transparent front is still hit", true, true, 0, "front"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto root = group();
    root->addChild(box(20, 20, "back"));
    auto front = root->addChild(box(20, 20, "front"));
    front->setPosition(10, 10);
    front->visible = c.visible;
    front->touchable = c.touchable;
    front->alpha = c.alpha;

    DisplayObject* hit = root->hitTest({15, 15});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, c.expected);
    // Only the back one is there.
    ASSERT_NE(root->hitTest({5, 5}), nullptr);
    EXPECT_EQ(root->hitTest({5, 5})->name, "back");
    EXPECT_EQ(root->hitTest({35, 35}), nullptr);
  }
}

// The stage has the plain box at 100 to 120 on both axes. The turned box covers layer x 40 to 50,
// which is stage x 180 to 200. The points are chosen one unit to either side of those edges, such
// as 119 and 121, so a scale or offset left out of the mapping shows at once.
TEST(DisplayHitTest, NestedContainersTransformThePointAndCanBlockTheirSubtree) {
  auto stage = std::make_shared<Stage>();
  auto behind = stage->addChild(box(400, 400, "behind"));
  auto layer = std::make_shared<Container>();
  stage->addChild(layer);
  layer->setPosition(100, 100);
  layer->setScale(2);
  layer->addChild(box(10, 10, "plain"));
  auto turned = std::make_shared<Container>();
  layer->addChild(turned);
  turned->setPosition(50, 0);
  turned->rotation = kQuarterTurn;  // covers layer x 40..50, y 0..10
  turned->addChild(box(10, 10, "turned"));

  auto nameAt = [&](float sx, float sy) {
    DisplayObject* hit = stage->hitTestStage(sx, sy);
    // Empty space gives a null pointer from hitTestStage and not the stage itself, so it is
    // written as "-".
    return hit ? hit->name : std::string("-");
  };
  EXPECT_EQ(nameAt(119, 119), "plain");
  EXPECT_EQ(nameAt(121, 110), "behind");
  EXPECT_EQ(nameAt(190, 110), "turned");
  EXPECT_EQ(nameAt(179, 110), "behind");
  EXPECT_EQ(nameAt(450, 10), "-");

  // An untouchable container hides everything in it, but not what lies behind.
  layer->touchable = false;
  EXPECT_EQ(nameAt(119, 119), "behind");
  EXPECT_EQ(nameAt(190, 110), "behind");
  layer->touchable = true;
  turned->visible = false;
  EXPECT_EQ(nameAt(190, 110), "behind");
  // With the last box behind made untouchable as well, the point has nothing left to hit.
  behind->touchable = false;
  EXPECT_EQ(nameAt(190, 110), "-");
}

TEST(DisplayHitTest, ObjectsScaledToNothingAreNotHit) {
  // Pop-in animations start at scale 0; such an object covers no point.
  auto root = group();
  auto img = root->addChild(box(20, 20, "popping"));
  img->setPosition(100, 100);
  // A zero scale cannot be undone, so a touch point has no matching local point. The position
  // itself and a point inside the unscaled box are both tried.
  img->setScale(0);
  EXPECT_EQ(root->hitTest({100, 100}), nullptr);
  EXPECT_EQ(root->hitTest({5, 5}), nullptr);
  // One flat axis is enough to make the object impossible to hit, even at the right x.
  img->scaleX = 1;  // still flat in y
  EXPECT_EQ(root->hitTest({105, 100}), nullptr);
  // At half size the box covers 100 to 110, so (105, 105) is inside again.
  img->setScale(0.5f);
  EXPECT_EQ(root->hitTest({105, 105}), img.get());
}

// ---------------------------------------------------------------------------
// Touches through the stage

const char* phaseName(TouchPhase p) { return platform::touchPhaseName(p); }

// stage > layer > button (at 100,100) and other (at 300,100), 50x50 each.
class StageTouch : public ::testing::Test {
 protected:
  void SetUp() override {
    stage->name = "stage";
    auto l = group("layer");
    stage->addChild(l);
    layer = l;
    auto b = box(50, 50, "button");
    b->setPosition(100, 100);
    l->addChild(b);
    button = b;
    auto o = box(50, 50, "other");
    o->setPosition(300, 100);
    l->addChild(o);
    other = o;
  }

  // Logs "currentTarget<target:phase" for each touch event reaching `o`.
  uint64_t record(DisplayObject& o) {
    // The id returned can be used to remove the listener. The closure writes to the fixture's log,
    // so it must not be called after the fixture is gone.
    return o.addEventListener(TouchEvent::kType, [this](Event& e) {
      auto& t = static_cast<TouchEvent&>(e);
      log.push_back(e.currentTarget->name + "<" + e.target->name + ":" + phaseName(t.phase));
    });
  }
  // Must run while the whole tree is still in place: lock() gives null for an object that has
  // gone, and it is dereferenced here. Listeners a test adds afterwards come behind these on the
  // same object.
  void recordAll() {
    record(*stage);
    record(*layer.lock());
    record(*button.lock());
    record(*other.lock());
  }

  std::shared_ptr<Stage> stage = std::make_shared<Stage>();
  // Owned by the tree only, so tests can watch them go away.
  std::weak_ptr<Container> layer;
  std::weak_ptr<DisplayObject> button, other;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(StageTouch, BubblesFromTheTouchedObjectToTheRoot) {
  recordAll();
  float localX = -1;
  button.lock()->addEventListener(TouchEvent::kType,
                                  [&](Event& e) { localX = static_cast<TouchEvent&>(e).localX(e.currentTarget); });
  // The button stands at x = 100, so the touch at 110 is 10 units into it.
  stage->touch(TouchPhase::Began, 110, 120);
  EXPECT_EQ(log, (Log{"button<button:began", "layer<button:began", "stage<button:began"}));
  EXPECT_FLOAT_EQ(localX, 10);

  // Touching empty space reaches the root only, as its own target.
  log.clear();
  // The last argument is the touch id. A second finger comes down here while the first touch has
  // not ended.
  stage->touch(TouchPhase::Began, 10, 10, 1);
  EXPECT_EQ(log, (Log{"stage<stage:began"}));
}

TEST_F(StageTouch, StopPropagationEndsTheBubbleAfterTheCurrentObject) {
  record(*button.lock());
  // Registered before the recording listener on the same layer. Its entry in the log shows that
  // stopping the event lets this object's other listeners finish and just keeps it from the
  // parents.
  layer.lock()->addEventListener(TouchEvent::kType, [](Event& e) { e.stopPropagation(); });
  record(*layer.lock());  // a second listener on the same object still runs
  record(*stage);
  stage->touch(TouchPhase::Began, 110, 110);
  EXPECT_EQ(log, (Log{"button<button:began", "layer<button:began"}));
}

// Two fingers are moved and lifted in turn. Each id keeps the target it began on, even when its
// finger is over the other box, so a drag that slips off an object still reports its end there.
TEST_F(StageTouch, MovedAndEndedGoToTheObjectTheTouchBeganOn) {
  recordAll();
  stage->touch(TouchPhase::Began, 110, 110, 0);
  stage->touch(TouchPhase::Began, 310, 110, 1);
  stage->touch(TouchPhase::Moved, 320, 120, 0);  // over `other`, but began on `button`
  stage->touch(TouchPhase::Moved, 10, 10, 1);    // over nothing
  stage->touch(TouchPhase::Ended, 320, 120, 0);
  stage->touch(TouchPhase::Ended, 10, 10, 1);
  EXPECT_EQ(log, (Log{"button<button:began", "layer<button:began", "stage<button:began",  //
                      "other<other:began", "layer<other:began", "stage<other:began",      //
                      "button<button:moved", "layer<button:moved", "stage<button:moved",  //
                      "other<other:moved", "layer<other:moved", "stage<other:moved",      //
                      "button<button:ended", "layer<button:ended", "stage<button:ended",  //
                      "other<other:ended", "layer<other:ended", "stage<other:ended"}));

  // Once ended, the touch no longer sticks to its old target.
  log.clear();
  // No touch is in progress under this id any more, so the target is looked up at the point
  // itself.
  stage->touch(TouchPhase::Moved, 320, 120, 0);
  EXPECT_EQ(log, (Log{"other<other:moved", "layer<other:moved", "stage<other:moved"}));
}

TEST_F(StageTouch, HoverGoesToWhateverIsUnderThePointer) {
  recordAll();
  stage->touch(TouchPhase::Began, 110, 110);
  log.clear();
  stage->touch(TouchPhase::Hover, 310, 110);
  stage->touch(TouchPhase::Hover, 10, 10);
  EXPECT_EQ(log, (Log{"other<other:hover", "layer<other:hover", "stage<other:hover", "stage<stage:hover"}));
  // Hovering does not take over the touch in progress.
  log.clear();
  // Released over the other box, yet the button gets the event. Had the hover replaced the stored
  // target, the first entry would name the other box.
  stage->touch(TouchPhase::Ended, 310, 110);
  EXPECT_EQ(log.front(), "button<button:ended");
}

TEST_F(StageTouch, NativePixelsAreScaledToStageUnits) {
  // 1280 pixels across 800 units. The figures below depend on it, so the test stops here if the
  // default size changes.
  ASSERT_FLOAT_EQ(stage->pixelsPerUnit(), 1.6f);
  float gx = 0, gy = 0;
  button.lock()->addEventListener(TouchEvent::kType, [&](Event& e) {
    gx = static_cast<TouchEvent&>(e).globalX;
    gy = static_cast<TouchEvent&>(e).globalY;
  });
  // 176 / 1.6 = 110 and 192 / 1.6 = 120, a point inside the button.
  stage->touchPixels(TouchPhase::Began, 176, 192);
  EXPECT_FLOAT_EQ(gx, 110);
  EXPECT_FLOAT_EQ(gy, 120);
}

TEST_F(StageTouch, ListenerMayRemoveAndDropTheTouchedObject) {
  recordAll();
  // Runs in the middle of the dispatch and drops the last owning reference to the button. The way
  // up to the stage therefore has to be fixed, and its objects held, before the first listener is
  // called; otherwise the event would stop here or touch freed memory.
  button.lock()->addEventListener(TouchEvent::kType, [](Event& e) { e.currentTarget->removeFromParent(); });
  std::string targetSeenAtRoot;
  stage->addEventListener(TouchEvent::kType, [&](Event& e) { targetSeenAtRoot = e.target->name; });

  stage->touch(TouchPhase::Began, 110, 110);
  // The event still finished its way up through the old parents.
  EXPECT_EQ(log, (Log{"button<button:began", "layer<button:began", "stage<button:began"}));
  EXPECT_EQ(targetSeenAtRoot, "button");
  EXPECT_TRUE(button.expired());
  EXPECT_EQ(layer.lock()->numChildren(), 1);

  // The rest of that touch finds whatever is there now.
  log.clear();
  // The layer has no area of its own, so with the button gone the stage is the target. The end
  // then goes to the other box: the stage did not become the touch's new fixed target.
  stage->touch(TouchPhase::Moved, 110, 110);
  stage->touch(TouchPhase::Ended, 310, 110);
  EXPECT_EQ(log, (Log{"stage<stage:moved", "other<other:ended", "layer<other:ended", "stage<other:ended"}));
}

TEST_F(StageTouch, ATouchWhoseTargetLeftTheStageGoesOnWithWhatIsUnderThePointer) {
  recordAll();
  stage->touch(TouchPhase::Began, 110, 110);
  // Because the button is still alive, checking that the old target exists is not enough. It must
  // also still hang below the stage.
  auto kept = button.lock();  // still alive, just off the stage
  kept->removeFromParent();

  log.clear();
  stage->touch(TouchPhase::Moved, 310, 110);
  stage->touch(TouchPhase::Ended, 110, 110);
  EXPECT_EQ(log, (Log{"other<other:moved", "layer<other:moved", "stage<other:moved", "stage<stage:ended"}));
}

TEST_F(StageTouch, ListenerMayRemoveAndDropTheTouchedObjectsParent) {
  recordAll();
  // Takes out the layer with both boxes in it. The target must keep its parent link until the
  // event has reached the stage, which the listener there checks by reading the parent's name.
  button.lock()->addEventListener(TouchEvent::kType, [](Event& e) { e.currentTarget->parent()->removeFromParent(); });
  std::string seenAtRoot;
  stage->addEventListener(TouchEvent::kType, [&](Event& e) {
    // The later touch has the stage as its target, and the stage has no parent whose name could be
    // read.
    if (e.target != stage.get()) seenAtRoot = e.target->name + " in " + e.target->parent()->name;
  });

  stage->touch(TouchPhase::Began, 110, 110);
  EXPECT_EQ(log, (Log{"button<button:began", "layer<button:began", "stage<button:began"}));
  EXPECT_EQ(seenAtRoot, "button in layer");
  EXPECT_TRUE(layer.expired());
  EXPECT_TRUE(button.expired());
  EXPECT_TRUE(other.expired());
  EXPECT_EQ(stage->numChildren(), 0);

  log.clear();
  // With the tree empty, the touch that began on the button ends on the stage.
  stage->touch(TouchPhase::Ended, 110, 110);
  EXPECT_EQ(log, (Log{"stage<stage:ended"}));
}

TEST_F(StageTouch, ListenersAddedOrRemovedDuringDispatchTakeEffectNextTime) {
  auto b = button.lock();
  int once = 0, added = 0;
  // Captured by reference, because the id is known when addEventListener returns and the closure
  // is made before that.
  uint64_t onceId = 0;
  // Inside the closure b is a plain pointer, so the button does not own itself through its
  // listener. The string tag is stored in the closure and would be destroyed if removing the
  // listener freed it at once.
  onceId = b->addEventListener(TouchEvent::kType, [&, b = b.get(), tag = std::string("one-shot")](Event&) {
    b->removeEventListener(TouchEvent::kType, onceId);
    // Added while the event is being handed out, so it has to wait: the first touch leaves its
    // count at 0, and the second calls it alone, as the one-shot has gone.
    b->addEventListener(TouchEvent::kType, [&](Event&) { ++added; });
    once += tag == "one-shot";  // the closure must survive its own removal
  });
  b.reset();
  stage->touch(TouchPhase::Began, 110, 110);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(added, 0);
  stage->touch(TouchPhase::Ended, 110, 110);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(added, 1);
}

TEST(StageSize, TheWidthStaysAndTheHeightFollowsTheWindowsShape) {
  struct Case {
    int pixelWidth, pixelHeight;
    float width, height, pixelsPerUnit;
  } cases[] = {
      {1280, 720, 800, 450, 1.6f},        // 16:9
      {1024, 768, 800, 600, 1.28f},       // 4:3
      {2560, 1080, 800, 337.5f, 3.2f},    // 64:27
      {600, 800, 800, 1066.667f, 0.75f},  // 3:4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixelWidth) + " x " + std::to_string(c.pixelHeight));
    Stage stage;
    stage.resize(c.pixelWidth, c.pixelHeight);
    EXPECT_FLOAT_EQ(stage.stageWidth, c.width);
    EXPECT_NEAR(stage.stageHeight, c.height, 1e-3);
    EXPECT_FLOAT_EQ(stage.pixelsPerUnit(), c.pixelsPerUnit);
    EXPECT_EQ(std::pair(stage.pixelWidth, stage.pixelHeight), std::pair(c.pixelWidth, c.pixelHeight));
  }
  // A window of no size keeps the last one.
  Stage stage;
  stage.resize(1024, 768);
  // One zero side is enough to ignore the whole call. A width of 0 would bring the scale to 0 and
  // leave the height to be divided by it.
  stage.resize(0, 768);
  stage.resize(1024, 0);
  EXPECT_EQ(std::pair(stage.stageWidth, stage.stageHeight), std::pair(800.0f, 600.0f));
  EXPECT_FLOAT_EQ(stage.pixelsPerUnit(), 1.28f);
}

// ---------------------------------------------------------------------------
// Custom events

TEST(DisplayEvents, CustomBubblingEventsCarryTheirValue) {
  auto root = group("root");
  auto panel = std::static_pointer_cast<Container>(root->addChild(group("panel")));
  auto item = panel->addChild(box(1, 1, "item"));

  std::vector<std::string> seen;
  auto listen = [&](DisplayObject& o) {
    o.addEventListener("dropped", [&](Event& e) {
      // any_cast throws if the stored type is not exactly int, so whoever sends this event has to
      // pass an int.
      seen.push_back(e.currentTarget->name + "<" + e.target->name + "=" + std::to_string(std::any_cast<int>(e.data)));
    });
  };
  listen(*root);
  listen(*panel);
  listen(*item);

  // The second argument says whether the event bubbles. On the way up the target stays the item
  // while the current target changes.
  item->dispatchEventWith("dropped", true, 42);
  EXPECT_EQ(seen, (std::vector<std::string>{"item<item=42", "panel<item=42", "root<item=42"}));

  seen.clear();
  item->dispatchEventWith("dropped", false, 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"item<item=7"}));

  // Other types and removed listeners are not called.
  seen.clear();
  item->dispatchEventWith("picked", true, 1);
  // Removes the panel's listeners for this type. The event still passes through the panel to the
  // root, so a parent without listeners does not break the chain.
  panel->removeEventListeners("dropped");
  EXPECT_FALSE(panel->hasEventListener("dropped"));
  item->dispatchEventWith("dropped", true, 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"item<item=3", "root<item=3"}));

  std::string text;
  root->addEventListener("said", [&](Event& e) { text = std::any_cast<std::string>(e.data); });
  // Must be a real std::string: a bare literal would be stored as a character pointer, and the
  // cast in the listener would throw.
  item->dispatchEventWith("said", true, std::string("Inventory full"));
  EXPECT_EQ(text, "Inventory full");
}

// ---------------------------------------------------------------------------
// Flattening

// A stage drawn one unit to one pixel, with a two-tile floor.
class Flatten : public ::testing::Test {
 protected:
  // 800 pixels for 800 units makes the scale 1, so a vertex's x can be compared directly with
  // positions in the tree. The two tiles cover x 0 to 10 and 20 to 30.
  void SetUp() override {
    stage->pixelWidth = 800;
    stage->pixelHeight = 450;
    stage->addChild(floor);
    floor->addChild(box(10, 10, "a"));
    floor->addChild(box(10, 10, "b"))->x = 20;
  }
  // Draws a new frame and returns four x values for each quad, left, right, left, right: the top
  // corners come first and then the bottom ones.
  std::vector<float> xs() {
    stage->render(ctx);
    std::vector<float> out;
    for (const Vertex& v : backend.vertices()) out.push_back(v.x);
    return out;
  }
  std::shared_ptr<Stage> stage = std::make_shared<Stage>();
  std::shared_ptr<Container> floor = std::make_shared<Container>();
  RecordingBackend backend;
  RenderContext ctx{&backend};
};

TEST_F(Flatten, CachedDrawingIgnoresChildChangesUntilFlattenedAgain) {
  const std::vector<float> live = {0, 10, 0, 10, 20, 30, 20, 30};
  EXPECT_EQ(xs(), live);
  floor->flatten();
  EXPECT_TRUE(floor->isFlattened());
  EXPECT_EQ(xs(), live);

  // Moving, adding and hiding a child are the three changes a stale cache must not show. The
  // picture stays as it was, with two quads, until the container is flattened again.
  floor->getChildByName("b")->x = 50;
  floor->addChild(box(10, 10, "c"))->x = 100;
  floor->getChildByName("a")->visible = false;
  EXPECT_EQ(xs(), live);
  EXPECT_EQ(ctx.quads(), 2);

  // Flattening a container that is already flattened takes a new picture: the hidden tile is gone,
  // b is at 50 and c is at 100.
  floor->flatten();
  EXPECT_EQ(xs(), (std::vector<float>{50, 60, 50, 60, 100, 110, 100, 110}));

  floor->unflatten();
  floor->getChildByName("b")->x = 60;
  EXPECT_EQ(xs(), (std::vector<float>{60, 70, 60, 70, 100, 110, 100, 110}));
}

TEST_F(Flatten, FlattenedContainerStillUsesItsOwnTransformAndAlpha) {
  floor->flatten();
  // Draws one frame before anything changes, so the cache is sure to hold the original tiles.
  xs();
  floor->setPosition(100, 5);
  floor->setScale(2);
  floor->alpha = 0.5f;
  floor->getChildByName("b")->alpha = 0.5f;  // cached; must not change
  // The container's transform is applied on top of the cached positions: 100 + 2 * 0 = 100 for the
  // first tile and 100 + 2 * 20 = 140 for the second.
  EXPECT_EQ(xs(), (std::vector<float>{100, 120, 100, 120, 140, 160, 140, 160}));
  auto vs = backend.vertices();
  ASSERT_EQ(vs.size(), 8u);
  EXPECT_NEAR(vs[0].y, 5, kEps);
  EXPECT_NEAR(vs[2].y, 25, kEps);
  EXPECT_NEAR(vs[0].a, 128, 1);
  // Half alpha is about 128 of 255. The second tile would come out near 64 if its own new alpha
  // had been read.
  EXPECT_NEAR(vs[4].a, 128, 1);

  floor->visible = false;
  EXPECT_TRUE(xs().empty());
  floor->visible = true;
  // The alpha of a parent above the flattened container counts too, and at 0 nothing is drawn.
  stage->alpha = 0;
  EXPECT_TRUE(xs().empty());
}

TEST_F(Flatten, FlattenedDrawingKeepsItsPlaceInTheDrawingOrder) {
  // A second texture below and above the floor forces a new draw call at each change. Cached quads
  // drawn too early or too late would let the two outer boxes merge, and there would be two calls
  // instead of three.
  auto other = makeTexture(8, 8);
  stage->addChildAt(box(4, 4, "under", other), 0);
  stage->addChild(box(4, 4, "over", other));
  auto inner = std::make_shared<Container>();
  inner->addChild(box(5, 5, "inner"));
  inner->flatten();  // a flattened container inside a flattened one
  floor->addChild(inner);
  floor->flatten();
  stage->render(ctx);
  ASSERT_EQ(backend.calls.size(), 3u);
  EXPECT_EQ(backend.calls[0].texture, other.get());
  EXPECT_EQ(backend.calls[1].texture, sharedTexture().get());
  // Two tiles and the nested box make 3 quads of 4 vertices. The nested cache joins the same batch
  // instead of opening its own.
  EXPECT_EQ(backend.calls[1].vertices.size(), 12u);
  EXPECT_EQ(backend.calls[2].texture, other.get());
  EXPECT_EQ(ctx.quads(), 5);
}

// ---------------------------------------------------------------------------
// Batching

struct BatchCase {
  // One image per letter: A = texture A, B = texture B, a = texture A added,
  // n = texture A opaque, h = texture B hidden, 0 = texture B fully transparent.
  const char* images;
  int drawCalls, quads;
};

// A draw call ends when the texture or blend mode changes, because quads must be drawn in order:
// "ABA" needs three calls although two images share a texture. An image that is not drawn does not
// end a batch, so "AhA" is one call with two quads.
TEST(RenderBatching, ConsecutiveQuadsOfOneTextureAndBlendShareADrawCall) {
  const BatchCase cases[] = {
      {"AAAA", 1, 4}, {"AAaA", 3, 4}, {"ABA", 3, 3}, {"AABB", 2, 4},
      {"AnnA", 3, 4}, {"AhA", 1, 2},  {"A0A", 1, 2}, {"", 0, 0},
  };
  auto texA = makeTexture(16, 16), texB = makeTexture(16, 16);
  for (const auto& c : cases) {
    for (bool nested : {false, true}) {
      SCOPED_TRACE(std::string(c.images) + (nested ? " nested" : " flat"));
      auto stage = std::make_shared<Stage>();
      for (const char* p = c.images; *p; ++p) {
        const bool onA = *p == 'A' || *p == 'a' || *p == 'n';
        auto img = box(4, 4, std::string(1, *p), onA ? texA : texB);
        if (*p == 'a') img->blendMode = BlendMode::Add;
        if (*p == 'n') img->blendMode = BlendMode::None;
        if (*p == 'h') img->visible = false;
        if (*p == '0') img->alpha = 0;
        if (nested) {
          // Each image in its own container: the tree's shape does not matter.
          auto holder = std::make_shared<Container>();
          holder->x = static_cast<float>(p - c.images);
          holder->addChild(img);
          stage->addChild(holder);
        } else {
          stage->addChild(img);
        }
      }
      platform::NullRenderBackend backend;
      RenderContext ctx(&backend);
      for (int frame = 0; frame < 2; ++frame) {  // the counts are per frame
        stage->render(ctx);
        EXPECT_EQ(ctx.drawCalls(), c.drawCalls);
        EXPECT_EQ(ctx.quads(), c.quads);
        // The back end's own count must agree with the context's, and a count carried over from
        // the first frame would show up in the second.
        EXPECT_EQ(backend.frameQuads, c.quads);
      }
    }
  }
}

// At 1.6 pixels to a unit, the corner (100, 50) goes to (160, 80) and the opposite one, (110, 60),
// to (176, 96). Those are vertices 0 and 3.
TEST(RenderBatching, QuadsCarryTintAlphaAndPixelPositions) {
  auto stage = std::make_shared<Stage>();  // 800 x 450 units on 1280 x 720 pixels
  auto layer = std::static_pointer_cast<Container>(stage->addChild(group()));
  layer->alpha = 0.5f;
  auto img = layer->addChild(box(10, 10));
  img->setPosition(100, 50);
  img->color = 0xFF8000;
  img->alpha = 0.5f;
  RecordingBackend backend;
  RenderContext ctx(&backend);
  stage->render(ctx);
  auto vs = backend.vertices();
  ASSERT_EQ(vs.size(), 4u);
  EXPECT_NEAR(vs[0].x, 160, kEps);
  EXPECT_NEAR(vs[0].y, 80, kEps);
  EXPECT_NEAR(vs[3].x, 176, kEps);
  EXPECT_NEAR(vs[3].y, 96, kEps);
  // The colour is passed on at full strength and not multiplied by the alpha, which travels
  // separately: 0.5 for the layer times 0.5 for the image is 0.25, about 64 of 255.
  EXPECT_EQ(vs[0].r, 255);
  EXPECT_EQ(vs[0].g, 128);
  EXPECT_EQ(vs[0].b, 0);
  EXPECT_NEAR(vs[0].a, 64, 1);
  // Texture coordinates are fractions of the whole texture: 10 pixels out of 64.
  EXPECT_FLOAT_EQ(vs[3].u, 10.0f / 64);
  EXPECT_FLOAT_EQ(vs[3].v, 10.0f / 64);
}

// ---------------------------------------------------------------------------
// What never reaches the back end

struct CullCase {
  const char* what;
  float x, y, alpha;
  BlendMode blend;
  bool drawn;
};

// The edges are strict. A box at x = -10 ends exactly at 0 and covers no pixel, so it is dropped,
// while at -9 one unit is left and it is drawn. An alpha of 0.001 is about a quarter of one step
// out of 255 and counts as nothing, except in the opaque mode, which does not use alpha.
TEST(RenderCulling, QuadsOutsideTheTargetOrFullyTransparentAreDropped) {
  // 800 x 450 units on 1280 x 720 pixels; the box is 10 x 10 units.
  const CullCase cases[] = {
      {"inside", 100, 100, 1, BlendMode::Normal, true},
      {"over the left edge", -9, 100, 1, BlendMode::Normal, true},
      {"over the bottom right corner", 795, 445, 1, BlendMode::Normal, true},
      {"left of the target", -10, 100, 1, BlendMode::Normal, false},
      {"above the target", 100, -10, 1, BlendMode::Normal, false},
      {"right of the target", 800, 100, 1, BlendMode::Normal, false},
      {"below the target", 100, 450, 1, BlendMode::Normal, false},
      {"fully transparent", 100, 100, 0.001f, BlendMode::Normal, false},
      {"fully transparent, added", 100, 100, 0.001f, BlendMode::Add, false},
      {"opaque drawing ignores alpha", 100, 100, 0.001f, BlendMode::None, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto stage = std::make_shared<Stage>();
    auto img = box(10, 10);
    img->setPosition(c.x, c.y);
    img->alpha = c.alpha;
    img->blendMode = c.blend;
    stage->addChild(img);
    // Always in view, so a dropped box leaves a count of 1 and not 0, which shows that the rest of
    // the frame was still drawn.
    stage->addChild(box(4, 4, "", makeTexture()));  // another texture: its own draw call
    platform::NullRenderBackend backend;
    RenderContext ctx(&backend);
    stage->render(ctx);
    EXPECT_EQ(ctx.quads(), c.drawn ? 2 : 1);
    EXPECT_EQ(ctx.drawCalls(), c.drawn ? 2 : 1);
    EXPECT_EQ(backend.frameDrawCalls, ctx.drawCalls());
  }
}

TEST(RenderCulling, CachedQuadsAreKeptAndCulledWhereTheyAreDrawn) {
  auto stage = std::make_shared<Stage>();
  auto floor = std::static_pointer_cast<Container>(stage->addChild(group()));
  // Both boxes are out of view when the floor is first drawn. If they were culled at that point,
  // they would be missing from the cache and could not appear when the floor moves.
  floor->addChild(box(10, 10))->x = -50;  // off the target where it is captured
  floor->addChild(box(10, 10))->x = 850;
  floor->flatten();
  platform::NullRenderBackend backend;
  RenderContext ctx(&backend);
  stage->render(ctx);
  EXPECT_EQ(ctx.quads(), 0);
  // The boxes move to x 50 and 950, so the first is inside the 800 units.
  floor->x = 100;  // the cache moves: the first one comes into view, the second stays out
  stage->render(ctx);
  EXPECT_EQ(ctx.quads(), 1);
  // Now they are at -750 and 150, and it is the second box's turn to be seen.
  floor->x = -700;
  stage->render(ctx);
  EXPECT_EQ(ctx.quads(), 1);
}

// A back end that draws two more calls by itself at the end of every frame.
class FilteringBackend : public platform::NullRenderBackend {
 public:
  // The context adds this number to the calls it makes itself: one box gives 1 + 2 = 3.
  int lastFrameOwnDrawCalls() const override { return 2; }
};

TEST(RenderCulling, TheDrawCallCountIncludesTheBackEndsOwnDraws) {
  auto stage = std::make_shared<Stage>();
  stage->addChild(box(10, 10));
  FilteringBackend backend;
  RenderContext ctx(&backend);
  stage->render(ctx);
  EXPECT_EQ(ctx.drawCalls(), 3);
  stage->removeChildren();
  // A frame with nothing in the tree still costs the back end's own two calls.
  stage->render(ctx);
  EXPECT_EQ(ctx.drawCalls(), 2);
}

}  // namespace
