// Entities on tiles: slots, moving, placing, facing, removal, drawing order,
// taps and the spawn roll.
#include "world/SpriteEntity.h"


#include <algorithm>
#include <map>

#include "ModelFixture.h"
#include "actors/Hero.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "core/MyUtils.h"

namespace {

// Entities come from the sprite manager, so it lists them, but make() puts them on no tile's list:
// x and y are only a starting position. An entity counts on a tile once moveTo() or addTo() has
// put it there, which is why the tests can make several at 0, 0 without crowding that cell.
struct Sprites : ModelFixture {
  SpriteEntity* make(int x, int y, SpriteEntity::Kind kind = SpriteEntity::Kind::Other) {
    auto e = sprites->make<SpriteEntity>("warrior", x, y, kind);
    return e;
  }
};

// Cells are 32 pixels wide, so the corner of tile 3, 4 is at 96, 128. The entity's dx and dy are
// where its drawing is headed, so slots can be read without running any update.
TEST_F(Sprites, SlotsOnASharedTile) {
  floorArea(0, 0, 10, 10);
  // Offsets from the cell's corner for n entities on the tile, by index.
  const std::vector<std::vector<std::pair<int, int>>> table = {
      {{16, 22}},
      {{9, 19}, {22, 29}},
      {{9, 19}, {22, 24}, {16, 28}},
      {{9, 14}, {19, 17}, {14, 25}, {24, 31}},
      {{9, 14}, {19, 17}, {14, 25}, {24, 31}, {33, 37}},
  };
  // All n arrive before any slot is read, because each arrival shifts those already there: the
  // first stands at 16, 22 while alone and at 9, 19 once a second comes.
  for (size_t n = 1; n <= table.size(); ++n) {
    std::vector<SpriteEntity*> on;
    for (size_t i = 0; i < n; ++i) {
      on.push_back(make(0, 0));
      ASSERT_TRUE(on.back()->moveTo(3, 4));
    }
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(on[i]->dx - 96, table[n - 1][i].first) << "n " << n << " i " << i;
      EXPECT_EQ(on[i]->dy - 128, table[n - 1][i].second) << "n " << n << " i " << i;
    }
    // Empties the tile, or the next round would start with n entities already on it.
    for (auto& e : on) e->remove();
  }
  // Indices 5 and 6 take the slot of index 1, 7 to 10 that of index 2.
  std::vector<SpriteEntity*> crowd;
  // Eleven entities give indices 0 to 10, enough to reach both ends of the last shared range.
  for (int i = 0; i < 11; ++i) {
    crowd.push_back(make(0, 0));
    crowd.back()->moveTo(3, 4);
  }
  for (int i : {5, 6}) EXPECT_EQ(std::pair(crowd[i]->dx, crowd[i]->dy), std::pair(crowd[1]->dx, crowd[1]->dy)) << i;
  for (int i : {7, 10}) EXPECT_EQ(std::pair(crowd[i]->dx, crowd[i]->dy), std::pair(crowd[2]->dx, crowd[2]->dy)) << i;
}

TEST_F(Sprites, TheOneLeftBehindKeepsItsSlotUntilSomeoneArrives) {
  floorArea(0, 0, 10, 10);
  auto a = make(0, 0), b = make(0, 0);
  a->moveTo(5, 5);
  // Alone, a would stand at 16, 22; the arrival of b moves it to 9, 19.
  b->moveTo(5, 5);
  EXPECT_EQ(std::pair(a->dx - 160, a->dy - 160), std::pair(9, 19));
  // Leaving by moveTo() does not lay out the old tile again, or a would return to 16, 22. Leaving
  // by addTo() does, as a later test checks.
  b->moveTo(6, 5);
  EXPECT_EQ(std::pair(a->dx - 160, a->dy - 160), std::pair(9, 19)) << "stays where it is";
  auto c = make(0, 0);
  c->moveTo(5, 5);
  EXPECT_EQ(std::pair(a->dx - 160, a->dy - 160), std::pair(9, 19));
  EXPECT_EQ(std::pair(c->dx - 160, c->dy - 160), std::pair(22, 29));
}

TEST_F(Sprites, MovingRules) {
  floorWholeMap();
  // The floor laid over the whole map is taken out first, so that the wall is what the cell holds.
  grid->removeTileAt(8, 8);
  grid->addTile("wall", 8, 8);
  auto e = make(1, 1);
  // Clamped into the grid.
  EXPECT_TRUE(e->moveTo(-3, 40));
  // Rows end at 29, so -3, 40 becomes 0, 29, and the move still succeeds.
  EXPECT_EQ(std::pair(e->posX, e->posY), std::pair(0, 29));
  // Walls and empty cells cannot be entered.
  EXPECT_FALSE(e->moveTo(8, 8));
  grid->removeTileAt(9, 9);
  EXPECT_FALSE(e->moveTo(9, 9));
  // A refused move changes nothing: the position stays, and the entity is still listed exactly
  // once on its tile.
  EXPECT_EQ(std::pair(e->posX, e->posY), std::pair(0, 29));
  EXPECT_EQ(grid->tiles.get(0, 29)->sprites.size(), 1u);
  // Facing: right mirrors, left unmirrors, up and down keep it.
  e->moveTo(1, 29);
  EXPECT_FLOAT_EQ(e->bodyImage->scaleX, -1);
  // One step up, with no change of x, so the mirroring from the step to the right stays.
  e->moveTo(1, 28);
  EXPECT_FLOAT_EQ(e->bodyImage->scaleX, -1);
  e->moveTo(0, 28);
  EXPECT_FLOAT_EQ(e->bodyImage->scaleX, 1);
  EXPECT_TRUE(grid->tiles.get(0, 29)->sprites.empty()) << "left the old tile";
}

TEST_F(Sprites, EnemiesAvoidCrowdedTilesOthersDoNot) {
  floorArea(0, 0, 10, 10);
  std::vector<SpriteEntity*> crowd;
  // Heroes and items alternate, so the six that keep an enemy out are counted whatever their kind.
  for (int i = 0; i < 6; ++i) {
    crowd.push_back(make(0, 0, i % 2 ? SpriteEntity::Kind::Item : SpriteEntity::Kind::Hero));
    crowd.back()->moveTo(4, 4);
  }
  auto enemy = make(3, 4, SpriteEntity::Kind::Enemy);
  EXPECT_FALSE(enemy->moveTo(4, 4));
  // Leaves five. The enemy then makes six again, and the hero and the item still get in.
  crowd.back()->moveTo(5, 4);
  EXPECT_TRUE(enemy->moveTo(4, 4)) << "five are fine";
  auto hero = make(3, 4, SpriteEntity::Kind::Hero);
  EXPECT_TRUE(hero->moveTo(4, 4));
  EXPECT_TRUE(make(3, 4, SpriteEntity::Kind::Item)->moveTo(4, 4));
  // Five of the crowd, the enemy, the hero and the item.
  EXPECT_EQ(grid->tiles.get(4, 4)->sprites.size(), 8u);
}

TEST_F(Sprites, PlacingAndRemoving) {
  floorArea(0, 0, 10, 10);
  auto e = make(0, 0);
  e->addTo(9, 9);  // no tile list held it before
  EXPECT_TRUE(e->onTileList());
  // 304 is the ninth cell's corner, 288, plus the 16 of the slot for an entity alone.
  EXPECT_FLOAT_EQ(e->image->x, 32 * 9 + 16) << "placed at once, no glide";
  EXPECT_EQ(e->image->parent(), layers.sprite.get());
  e->addTo(20, 20);  // no tile there: nothing happens
  EXPECT_EQ(std::pair(e->posX, e->posY), std::pair(9, 9));
  // Removal takes the entity off its tile, the layer and the manager's list, and empties its
  // drawing. The entity itself can still be used: addTo() below has to put the body back as well
  // as the drawing.
  e->remove();
  EXPECT_FALSE(e->onTileList());
  EXPECT_EQ(e->image->parent(), nullptr);
  EXPECT_EQ(e->image->numChildren(), 0);
  EXPECT_TRUE(std::find(sprites->sprites.begin(), sprites->sprites.end(), e) == sprites->sprites.end());
  // Placed again, it is drawn and listed again.
  e->addTo(2, 2);
  EXPECT_EQ(e->image->parent(), layers.sprite.get());
  EXPECT_EQ(e->bodyImage->parent(), e->image.get());
  EXPECT_TRUE(std::find(sprites->sprites.begin(), sprites->sprites.end(), e) != sprites->sprites.end());
}

TEST_F(Sprites, PlacedElsewhereAnEntityLeavesItsTileAndThoseLeftTakeTheirSlots) {
  floorArea(0, 0, 10, 10);
  auto a = make(0, 0), b = make(0, 0), c = make(0, 0);
  for (auto& e : {a, b, c}) e->addTo(3, 4);
  ASSERT_EQ(grid->tiles.get(3, 4)->sprites.size(), 3u);
  // The two leave in the reverse order of their arrival, and a goes from the first slot of three
  // to the only slot of one.
  c->addTo(6, 6);
  b->addTo(7, 7);
  EXPECT_EQ(grid->tiles.get(3, 4)->sprites, std::vector<SpriteEntity*>{a});
  EXPECT_EQ(grid->tiles.get(6, 6)->sprites, std::vector<SpriteEntity*>{c});
  EXPECT_EQ(grid->tiles.get(7, 7)->sprites, std::vector<SpriteEntity*>{b});
  EXPECT_EQ(std::pair(a->dx - 96, a->dy - 128), std::pair(16, 22)) << "alone again: the middle slot";
  c->addTo(6, 6);
  EXPECT_EQ(grid->tiles.get(6, 6)->sprites.size(), 1u) << "placed on its own tile again: listed once";
}

TEST_F(Sprites, DrawingOrderFollowsYAndTheDrawingGlides) {
  floorArea(0, 0, 10, 10);
  auto low = make(0, 0), high = make(0, 0), mid = make(0, 0);
  low->addTo(1, 8);
  high->addTo(2, 1);
  mid->addTo(3, 4);
  // The order on the layer is settled in update(). The three were added as low, high, mid, so the
  // order expected here, rows 1, 4 and 8, cannot come from the order of adding. Later children are
  // drawn over earlier ones.
  sprites->update();
  auto& layer = *layers.sprite;
  EXPECT_LT(layer.getChildIndex(high->image.get()), layer.getChildIndex(mid->image.get()));
  EXPECT_LT(layer.getChildIndex(mid->image.get()), layer.getChildIndex(low->image.get()));
  // Gliding 5% of the way per update.
  float before = low->image->y;
  // Only the target dy changes at once. One tile up is 32 pixels, so the first update covers 1.6
  // of them.
  low->moveTo(1, 7);
  sprites->update();
  EXPECT_NEAR(low->image->y, before + (low->dy - before) * 0.05f, 1e-3);
  // The entity's own y follows the drawing on its way, not the target.
  EXPECT_FLOAT_EQ(low->y, low->image->y);
  // Clearing removes everything but keeps the heroes listed.
  auto hero = sprites->add(SpriteEntity::Kind::Hero, 0, 0, "warrior");
  hero->addTo(5, 5);
  sprites->clear();
  EXPECT_TRUE(sprites->sprites.empty());
  EXPECT_EQ(sprites->heroes.size(), 1u);
  EXPECT_EQ(layer.numChildren(), 0);
}

TEST_F(Sprites, TappingAnEnemyBodyTellsTheInfoBox) {
  floorArea(0, 0, 10, 10);
  auto enemy = make(0, 0, SpriteEntity::Kind::Enemy);
  enemy->addTo(4, 4);
  auto item = make(0, 0, SpriteEntity::Kind::Item);
  item->addTo(6, 6);
  SpriteEntity* clicked = nullptr;
  // The event carries the entity in a std::any, and any_cast does not convert pointers: the sender
  // must store exactly a SpriteEntity*, not a pointer to a derived type, or the cast throws.
  layers.main->addEventListener("spriteClick",
                                [&](platform::Event& e) { clicked = std::any_cast<SpriteEntity*>(e.data); });
  // Through the stage's hit test, at the body's drawing.
  platform::Point at = enemy->image->localToGlobal({0, -10});
  auto stage = std::make_shared<platform::Stage>();
  stage->addChild(layers.main);
  stage->touch(platform::TouchPhase::Began, at.x, at.y);
  EXPECT_EQ(clicked, enemy);
  // Cleared, or the enemy from the first tap would still be there when the item's tap is judged.
  clicked = nullptr;
  platform::Point itemAt = item->image->localToGlobal({0, -10});
  stage->touch(platform::TouchPhase::Began, itemAt.x, itemAt.y);
  EXPECT_FALSE(clicked) << "loot takes no taps";
  // The layer belongs to the fixture and outlives this local stage, so it is taken off before the
  // stage goes.
  stage->removeChildren();
}

TEST_F(Sprites, SpawnRollChancesByFloor) {
  struct Row {
    int level;
    double p[4];
  };
  const Row rows[] = {{1, {1, 0, 0, 0}},
                      {2, {0.697, 0.285, 0.018, 0}},
                      {3, {0.372, 0.417, 0.193, 0.018}},
                      {4, {0.286, 0.333, 0.333, 0.048}},
                      {10, {0.212, 0.331, 0.333, 0.123}},
                      {20, {0.092, 0.315, 0.333, 0.260}}};
  // A fixed seed gives the same draws in every run, so the tolerance below cannot fail by chance
  // from one run to the next.
  MyUtils::seed(2024);
  const int draws = 40000;
  for (const Row& r : rows) {
    // Ranks run from 1 to 4 and index the array directly, so counts[0] stays unused.
    int counts[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < draws; ++i) ++counts[SpriteEntityManager::rollRarity(r.level)];
    for (int k = 0; k < 4; ++k) {
      // With 40000 draws the standard error of a share is at most 0.0025, so 0.012 is more than
      // four of them.
      EXPECT_NEAR(counts[k + 1] / double(draws), r.p[k], 0.012) << "floor " << r.level << " rank " << k + 1;
    }
  }
}

}  // namespace
