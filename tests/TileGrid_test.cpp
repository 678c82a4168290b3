// The tile grid: making and removing tiles, shadows, the arrival animation
// and the base's dungeon doors.
#include <cmath>
#include <numbers>
#include <set>

#include "ModelFixture.h"
#include "WorldFixture.h"
#include "platform/display/TouchEvent.h"
#include "platform/render/TextureAtlas.h"
#include "core/ImagePool.h"
#include "ui/Wallet.h"
#include "world/WorldConstants.h"

namespace {

// On a world alone.
using TileGrid = ModelFixture;
// In the whole game: the doors of the base move the game and spend the purse,
// and the phone's game is built anew.
using TileGridInGame = WorldFixture;

// Each kind is placed in row 3, one column further right per case, so a failure can be told by its
// cell. The second half then covers the random part of a floor's texture.
TEST_F(TileGrid, KindsFixTypeTextureAndWalkability) {
  struct Case {
    const char* kind;
    const char* type;
    const char* texture;  // prefix for floors and walls
    bool walkable;
  };
  // The big doors are walls in all but their picture: type wall and not walkable, while the
  // rotated doors keep type door and can be walked through.
  const Case cases[] = {{"floor", "floor", "floor/bog_green", true},
                        {"wall", "wall", "wall/brick_brown", false},
                        {"door", "door", "door", true},
                        {"doorRotatedLeft", "door", "doorRotatedLeft", true},
                        {"doorRotatedRight", "door", "doorRotatedRight", true},
                        {"doorBigLeft", "wall", "doorBigLeft", false},
                        {"doorBigRight", "wall", "doorBigRight", false},
                        {"stairsUp", "stair", "stone_stairs_up", true},
                        {"stairsDown", "stair", "stone_stairs_down", true}};
  int x = 0;
  for (const Case& c : cases) {
    auto t = grid->addTile(c.kind, x, 3);
    ASSERT_TRUE(t) << c.kind;
    EXPECT_EQ(t->type, c.type);
    // rfind with position 0 is a starts-with test: floor/bog_green2 passes for the prefix
    // floor/bog_green because the match begins at 0.
    EXPECT_EQ(t->texture.rfind(c.texture, 0), 0u) << t->texture;
    EXPECT_EQ(t->walkable, c.walkable) << c.kind;
    EXPECT_EQ(grid->tiles.get(x, 3), t);
    EXPECT_EQ(t->image->parent(), layers.tileHolder.get());
    // A cell is 32 units wide and high, so column x stands at 32 * x and row 3 at 96.
    EXPECT_FLOAT_EQ(t->image->x, 32.0f * x);
    EXPECT_FLOAT_EQ(t->image->y, 96);
    // A picture starts without a name and deaf to touches; whoever makes a door has to set both.
    EXPECT_TRUE(t->image->name.empty());
    EXPECT_FALSE(t->image->touchable);
    EXPECT_TRUE(assets().atlas.has(t->texture)) << t->texture;
    ++x;
  }
  // Every variant appears and none beyond the record's count.
  std::set<std::string> seen;
  // The cell is emptied first so that every round makes a new tile. If the four variants are drawn
  // evenly, the chance of missing a given one in 200 rounds is 0.75 to the power 200, about 1e-25,
  // so comparing the exact set is stable.
  for (int i = 0; i < 200; ++i) {
    grid->removeTileAt(20, 20);
    seen.insert(grid->addTile("floor", 20, 20)->texture);
  }
  EXPECT_EQ(seen,
            (std::set<std::string>{"floor/bog_green0", "floor/bog_green1", "floor/bog_green2", "floor/bog_green3"}));
  // The fourth argument swaps the floor's texture family from bog_green to sandstone_floor.
  EXPECT_EQ(grid->addTile("floor", 21, 21, true)->texture.rfind("floor/sandstone_floor", 0), 0u);
}

TEST_F(TileGrid, OutsideTheGridNothingIsMadeOrFound) {
  // Cells count from 0, so the width and the height are themselves the first indices outside.
  const int pastRight = world::kMapWidth, pastBottom = world::kMapHeight;
  for (auto [x, y] : {std::pair{pastRight, 0}, std::pair{0, pastBottom}, std::pair{-1, 5}, std::pair{5, -1}}) {
    EXPECT_EQ(grid->addTile("floor", x, y), nullptr) << x << "," << y;
    EXPECT_EQ(grid->tiles.get(x, y), nullptr);
    // Removing outside the grid has to be harmless as well; the count of 0 below would show any
    // trace left by either call.
    grid->removeTileAt(x, y);
  }
  EXPECT_EQ(grid->count(), 0);
  EXPECT_EQ(grid->addTile("lava", 1, 1), nullptr) << "unknown kind";
}

TEST_F(TileGrid, RemovedPicturesGoBackToThePoolAndAreReused) {
  auto t = grid->addTile("door", 4, 4);
  // Kept so that the picture can still be examined once its tile is gone.
  auto picture = t->image;
  // Read before the removal, so that only the change counts and not what the pool already held.
  size_t idle = images.idleCount();
  grid->removeTileAt(4, 4);
  EXPECT_EQ(grid->tiles.get(4, 4), nullptr);
  EXPECT_EQ(picture->parent(), nullptr);
  EXPECT_EQ(images.idleCount(), idle + 1);
  grid->removeTileAt(4, 4);  // empty now: nothing happens
  auto again = grid->addTile("door", 7, 7);
  // Compares identity: the picture given back from cell 4,4 is the very one handed to the tile at
  // 7,7.
  EXPECT_EQ(again->image, picture);
  // The far edge is not part of the area: up to 7,7 covers cells 0 to 6 and misses the door, up to
  // 8,8 takes it in.
  EXPECT_TRUE(grid->isAreaEmpty(0, 0, 7, 7));
  EXPECT_FALSE(grid->isAreaEmpty(0, 0, 8, 8));
  grid->clear();
  EXPECT_EQ(grid->count(), 0);
  EXPECT_EQ(layers.tileHolder->numChildren(), 0);
}

TEST_F(TileGrid, ShadowStripsFollowTheOpenSides) {
  const auto& ceiling = assets().atlas.region("ceiling");
  const float W = ceiling.width(), H = ceiling.height();
  // A lone wall on the grid's corner: every side is open, beyond the edge too.
  auto corner = grid->addTile("wall", 0, 0);
  // The strips are made by this call and not by addTile, so it comes after the tile is in place.
  corner->setShadow();
  ASSERT_TRUE(corner->shadows);
  ASSERT_EQ(corner->shadows->numChildren(), 5);
  EXPECT_EQ(corner->shadows->parent(), layers.tile.get());
  // Strips are told apart by child index alone, so the checks below depend on the order in which
  // setShadow adds them.
  auto strip = [&](int i) { return corner->shadows->getChildAt(i); };
  EXPECT_FLOAT_EQ(strip(0)->y, -H + 2);
  // A half turn about the top left corner sends a W by H strip left and up, so this origin makes
  // it cover 0 to W across and H - 2 to 2H - 2 down.
  EXPECT_FLOAT_EQ(strip(1)->rotation, std::numbers::pi_v<float>);
  EXPECT_FLOAT_EQ(strip(1)->x, W);
  EXPECT_FLOAT_EQ(strip(1)->y, 2 * H - 2);
  EXPECT_FLOAT_EQ(strip(2)->x, 0);
  EXPECT_FLOAT_EQ(strip(3)->scaleY, 0.75f);
  // With a ceiling 32 high this is 2.25 * 0.75 * 32 + 1 = 55; the floor keeps the strip on a whole
  // unit for other heights.
  EXPECT_FLOAT_EQ(strip(3)->x, std::floor(2.25f * 0.75f * H + 1));
  EXPECT_FLOAT_EQ(strip(4)->rotation, -std::numbers::pi_v<float> / 2);
  EXPECT_FLOAT_EQ(strip(4)->y, W);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(strip(i)->touchable);

  // Walls all round and a door below: one strip.
  grid->addTile("wall", 10, 9);
  grid->addTile("wall", 9, 10);
  grid->addTile("wall", 11, 10);
  grid->addTile("door", 10, 11);
  auto boxed = grid->addTile("wall", 10, 10);
  // The neighbours are placed before this call because the strips follow what stands around the
  // wall when it is made.
  boxed->setShadow();
  EXPECT_EQ(boxed->shadows->numChildren(), 1);
  // Floors only on two sides.
  grid->addTile("floor", 20, 21);
  grid->addTile("wall", 20, 19);
  grid->addTile("floor", 21, 20);
  grid->addTile("wall", 19, 20);
  auto half = grid->addTile("wall", 20, 20);
  half->setShadow();
  EXPECT_EQ(half->shadows->numChildren(), 3);
  // Not a wall: no shadows.
  auto f = grid->addTile("floor", 25, 25);
  f->setShadow();
  EXPECT_FALSE(f->shadows);
  // Removing the tile takes its shadows off the layer.
  auto shadows = half->shadows;
  // The shadows hang in layers.tile while the tile's picture hangs in tileHolder, so taking the
  // picture away would not take them along.
  grid->removeTileAt(20, 20);
  EXPECT_EQ(shadows->parent(), nullptr);
}

TEST_F(TileGridInGame, ArrivalAnimationIsAWaveFromTheTopLeftOnDesktopOnly) {
  floorWholeMap();
  // Hiding sets the start of the animation: transparent, 10 units above its place and slightly
  // tilted.
  grid->hideAll();
  auto at = [&](int x, int y) { return grid->tiles.get(x, y)->image; };
  EXPECT_FLOAT_EQ(at(5, 5)->alpha, 0);
  EXPECT_FLOAT_EQ(at(5, 5)->y, 32 * 5 - 10);
  EXPECT_FLOAT_EQ(at(5, 5)->rotation, -0.15f);
  // A tile starts once the tick passes x * y * 0.07. The top row and the left column have the
  // product 0 and start at once; cell 29,29 waits for 841 * 0.07 = 58.87.
  director->tick = 1;
  grid->update();
  EXPECT_FLOAT_EQ(at(0, 29)->alpha, 0.2f) << "x * y * 0.07 = 0 < 1";
  EXPECT_FLOAT_EQ(at(29, 29)->alpha, 0) << "its turn comes later";
  // The last tile starts near tick 59, which leaves it about 140 updates to settle.
  for (int t = 2; t < 200; ++t) {
    director->tick = t;
    grid->update();
  }
  EXPECT_GT(at(29, 29)->alpha, 0.99f);
  EXPECT_NEAR(at(29, 29)->y, 32 * 29, 0.1);
  // The phone shows tiles at once.
  build(true);
  floorArea(0, 0, 3, 3);
  // No update follows, so the tile is opaque only if hideAll itself left it alone.
  grid->hideAll();
  EXPECT_FLOAT_EQ(grid->tiles.get(1, 1)->image->alpha, 1);
}

TEST_F(TileGrid, OpaqueDrawingAtLowQuality) {
  auto before = grid->addTile("floor", 1, 1);
  EXPECT_EQ(before->image->blendMode, platform::BlendMode::Normal);
  // Two paths lead to opaque drawing: this call changes tiles already placed, and the low quality
  // flag below decides for those made afterwards.
  grid->setBlendNone();
  EXPECT_EQ(before->image->blendMode, platform::BlendMode::None);
  feedback.low = true;
  EXPECT_EQ(grid->addTile("wall", 2, 2)->image->blendMode, platform::BlendMode::None);
}

// A base door, as the base builder makes it.
std::shared_ptr<TileEntity> door(TileEntityManager* grid, int index, const char* name) {
  // The same cell is used for each door, so callers clear the floor before asking for the next
  // one.
  auto t = grid->addTile("stairsDown", 6, 14);
  t->image->touchable = true;
  t->image->name = name;
  t->data["index"] = index;
  return t;
}

// Dispatches straight to the picture, so position and hit testing play no part; only the tile's
// handler is under test.
void tap(const std::shared_ptr<TileEntity>& t) {
  platform::TouchEvent e(platform::TouchPhase::Began, 0, 0);
  t->image->dispatchEvent(e);
}

TEST_F(TileGridInGame, DoorTapsEnterUnlockOrRefuse) {
  struct Case {
    TutorialState tutorial;
    int step;
    int index;
    int32_t dungeons;
    double gold;
    DirectorState expectState;
    int32_t expectDungeons;
    double expectGold;
    const char* speech;
  };
  using enum TutorialState;
  using enum DirectorState;
  // The record holds one decimal digit per door, the leftmost for door 0. Unlocking door 1 adds
  // 10000 and door 3 adds 100, and the price leaves the purse. Unlocking alone keeps the player in
  // the base; entering takes a door that is already open.
  const Case cases[] = {
      {Ended, 0, 0, 100000, 0, Dungeon, 100000, 0, ""},
      {Intro, 0, 0, 100000, 0, Base, 100000, 0, ""},     // the tutorial holds the doors
      {Intro, 5, 0, 100000, 0, Dungeon, 100000, 0, ""},  // ...until its fifth step
      {Ended, 0, 1, 110000, 0, Dungeon, 110000, 0, ""},
      {Ended, 0, 1, 100000, 5000, Base, 110000, 0, ""},  // gold equal to the price unlocks
      {Ended, 0, 2, 110000, 19999, Base, 110000, 19999, "Not enough gold"},
      {Ended, 0, 3, 111000, 120000, Base, 111100, 0, ""},
  };
  for (const Case& c : cases) {
    // A case may leave the base, spend gold or speak, so everything it reads is set again before
    // the next one.
    director->state = DirectorState::Base;
    director->levelManager->clear();
    director->player->tutorialState = c.tutorial;
    director->player->tutorial = c.step;
    director->player->dungeons = c.dungeons;
    director->player->wallet->gold = c.gold;
    director->player->lastSpeech = "";
    auto t = door(grid, c.index, "a door");
    tap(t);
    EXPECT_EQ(director->state, c.expectState) << c.tutorial << " " << c.index;
    EXPECT_EQ(director->player->dungeons, c.expectDungeons) << c.index;
    EXPECT_DOUBLE_EQ(director->player->gold(), c.expectGold) << c.index;
    EXPECT_EQ(director->player->lastSpeech, c.speech) << c.index;
  }
  // A tile without a name does not answer.
  director->state = DirectorState::Base;
  director->levelManager->clear();
  director->player->tutorialState = TutorialState::Ended;
  auto plain = door(grid, 0, "");
  // Door 0 is open in the record and the tutorial is over, so the missing name is the only thing
  // that can stop this tap.
  tap(plain);
  EXPECT_EQ(director->state, DirectorState::Base);
}

TEST_F(TileGridInGame, UnlockRecordDigits) {
  struct Case {
    int32_t record;
    std::vector<int> open;
  };
  // Read from the left, 111101 has its only 0 at position 4, so every door from 0 to 5 but 4 is
  // open. 100100 shows that a later door can be open while earlier ones are shut.
  for (const Case& c : {Case{100000, {0}}, Case{110000, {0, 1}}, Case{111101, {0, 1, 2, 3, 5}}, Case{100100, {0, 3}},
                        Case{111111, {0, 1, 2, 3, 4, 5}}}) {
    director->player->dungeons = c.record;
    std::vector<int> open;
    // Goes beyond the six digits on purpose: 6 and 7 have none and must count as locked.
    for (int i = 0; i <= 7; ++i) {
      if (director->isUnlocked(i)) open.push_back(i);
    }
    EXPECT_EQ(open, c.open) << c.record;
  }
}

}  // namespace
