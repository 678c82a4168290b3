// Who frees the entities and the pieces over the world: removal marks at once
// (no update, no search, handles read null), the sweep at the end of the frame
// frees, and what happens to the floor during a walk reaches nothing freed.
#include <functional>
#include <vector>

#include "WorldFixture.h"
#include "actors/Bullet.h"
#include "actors/Enemy.h"
#include "actors/Hero.h"
#include "platform/system/Juggler.h"
#include "ui/Message.h"
#include "world/EntityHandle.h"

namespace {

// An entity that tells when it updates and when it is freed, and can be given
// something to do in its update.
struct Witness : SpriteEntity {
  Witness(SpriteEntityManager* manager, int x, int y, std::vector<int>* log, int id, bool* freed)
      : SpriteEntity(manager, "warrior", x, y, Kind::Other), log(log), id(id), freed(freed) {}
  ~Witness() override {
    if (freed) *freed = true;
  }
  void update() override {
    log->push_back(id);
    if (onUpdate) onUpdate();
  }
  std::vector<int>* log;
  int id;
  bool* freed;
  std::function<void()> onUpdate;
};

struct Ownership : WorldFixture {
  std::vector<int> log;
  Witness* witness(int id, int x, int y, bool* freed = nullptr) {
    auto* w = sprites->make<Witness>(x, y, &log, id, freed);
    w->addTo(x, y);
    return w;
  }
  Enemy* rat(int x, int y) {
    return sprites->make<Enemy>(nlohmann::json{{"texture", "rat"}, {"family", "animal"}, {"stats", {{"health", 10}}}},
                                x, y);
  }
};

TEST_F(Ownership, RemovalMarksAtOnceAndTheSweepFrees) {
  floorArea(0, 0, 10, 10);
  bool freed = false;
  Witness* w = witness(1, 2, 2, &freed);
  Enemy* e = rat(3, 3);
  EntityHandle<SpriteEntity> seen(w);
  EntityHandle<Enemy> hunted(e);
  w->remove();
  e->remove();
  EXPECT_FALSE(seen.get()) << "a removed entity's handles read null at once";
  EXPECT_FALSE(hunted.get());
  EXPECT_TRUE(sprites->enemies.empty()) << "searches no longer see it";
  EXPECT_TRUE(sprites->sprites.empty()) << "nor is it drawn or updated";
  EXPECT_FALSE(freed) << "freed only by the sweep";
  sprites->sweep();
  EXPECT_TRUE(freed);
}

TEST_F(Ownership, AHeroOffTheFloorStaysUntilItIsLetGo) {
  floorArea(0, 0, 10, 10);
  Hero* hero = director->player->createHero("warrior");
  ASSERT_TRUE(hero);
  hero->addTo(4, 4);
  EntityHandle<Hero> kept(hero);
  sprites->clear();
  sprites->sweep();
  EXPECT_EQ(kept.get(), hero) << "a floor cleared keeps the party";
  EXPECT_TRUE(sprites->sprites.empty());
  hero->addTo(5, 5);
  hero->removeAndLock();
  EXPECT_FALSE(kept.get());
  EXPECT_TRUE(sprites->heroes.empty());
  EXPECT_TRUE(director->player->heroes.empty());
}

TEST_F(Ownership, TheWalkSurvivesAFloorClearedInTheMiddleOfIt) {
  floorArea(0, 0, 10, 10);
  // Updated from the last to the first: the lowest (largest y) goes first.
  bool lateFreed = false;
  Witness* early = witness(1, 1, 1, &lateFreed);
  Witness* clearer = witness(2, 1, 5);
  witness(3, 1, 8);
  (void)early;
  clearer->onUpdate = [&] {
    sprites->clear();
    witness(4, 2, 2);
  };
  sprites->update();
  EXPECT_EQ(log, (std::vector<int>{3, 2})) << "the removed are passed over, the new wait for the next frame";
  EXPECT_FALSE(lateFreed) << "nothing is freed during the walk";
  director->update(1.0 / 60);
  EXPECT_TRUE(lateFreed) << "freed by the next sweep";
  log.clear();
  sprites->update();
  EXPECT_EQ(log, std::vector<int>{4});
}

TEST_F(Ownership, DelayedCallsOfARemovedEntityNeverRun) {
  floorArea(0, 0, 10, 10);
  Enemy* e = rat(3, 3);
  e->die();  // schedules its own removal, guarded by its handle
  e->remove();
  director->update(1.0 / 60);  // swept: freed
  director->juggler.advanceTime(5);  // the guarded call is dropped, nothing freed is touched
  EXPECT_TRUE(sprites->enemies.empty());
}

TEST_F(Ownership, PiecesThatEndAreSkippedAtOnceAndFreedAtTheEndOfTheFrame) {
  floorArea(0, 0, 10, 10);
  Enemy* a = rat(2, 2);
  Enemy* b = rat(6, 2);
  Bullet* shot = director->bulletList.make(director->world, "arrow", *a, *b);
  Message* text = Message::show(director->world, "12", 10, 10);
  EXPECT_EQ(director->bulletList.size(), 1u);
  EXPECT_EQ(director->messageList.size(), 1u);
  shot->remove();
  text->remove();
  EXPECT_TRUE(director->bulletList.empty()) << "ended pieces are not counted";
  EXPECT_TRUE(director->messageList.empty());
  director->bulletList.updateBackwards();  // an ended piece is not updated
  EXPECT_EQ(shot->life, 12);
  director->update(1.0 / 60);
  EXPECT_TRUE(director->bulletList.empty());
}

}  // namespace
