// Speech bubbles and door labels: fading in and out, leaving the director's
// list, hanging over actors that die, move or vanish, and passing taps on.
#include "ui/Tooltip.h"

#include <cmath>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "actors/Hero.h"
#include "ui/IntroText.h"
#include "ui/Wallet.h"
#include "ui/CombinatorPanel.h"
#include "shell/StateDump.h"
#include "world/Feedback.h"
#include "world/SpriteEntity.h"

namespace {

// An entity that can be made to die and come back.
struct Body : SpriteEntity {
  using SpriteEntity::SpriteEntity;
  // Tests flip this directly; the override below turns it into what the bubbles ask of an actor.
  bool dead = false;
  bool alive() const override { return !dead; }
};

// The helpers drive only the bubbles, frame by frame, so that a test can count frames exactly
// without the rest of the world moving.
struct Bubbles : WorldFixture {
  // The pointer is good until sprites discards the actor; it must not be used after that.
  Body* body(int x = 5, int y = 5) {
    return sprites->make<Body>("warrior", x, y, SpriteEntity::Kind::Hero);
  }
  // A base door as the base builder makes it.
  std::shared_ptr<TileEntity> door(int x, int y, int index) {
    // The cell may already hold a tile of the floor, so it is emptied first.
    grid->removeTileAt(x, y);
    auto t = grid->addTile("stairsDown", x, y);
    t->image->touchable = true;
    t->image->name = "door";
    t->data["index"] = index;
    return t;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) director->updateTexts();
  }
  // Compares addresses only and never looks into t, so it can be asked about a bubble that has
  // already left the list.
  bool listed(Tooltip* t) const {
    return std::find(director->tooltipList.begin(), director->tooltipList.end(), t) != director->tooltipList.end();
  }
};

// Pins the lifetime to the frame: 30 frames of fading while still listed, and gone on the 31st.
TEST_F(Bubbles, FadesInThenLeavesThirtyFramesAfterRemove) {
  auto hero = body();
  auto tip = Tooltip::create(director->world, "Hello", hero);
  ASSERT_TRUE(listed(tip));
  EXPECT_EQ(tip->holder->parent(), game->layers.tooltip.get());
  EXPECT_FLOAT_EQ(tip->holder->alpha, 0);
  frames(15);
  EXPECT_GT(tip->holder->alpha, 0.99f);

  tip->remove();
  EXPECT_TRUE(tip->dueRemove);
  // remove() starts the tick again from 0, and from then on it times the fade out.
  EXPECT_EQ(tip->tick, 0);
  frames(30);
  EXPECT_TRUE(listed(tip)) << "still fading at frame 30";
  EXPECT_LT(tip->holder->alpha, 0.01f);
  frames(1);
  EXPECT_FALSE(listed(tip));
  // Leaving the list also takes the holder off the tooltip layer, so no drawing stays behind.
  EXPECT_EQ(tip->holder->parent(), nullptr);
  frames(5);  // nothing left to update, nothing breaks
}

TEST_F(Bubbles, RemoveTooltipsEmptiesTheListAfterTheFade) {
  // The world may already hold labels of its own, so the end is compared with this count and not
  // with zero.
  const size_t before = director->tooltipList.size();
  auto hero = body();
  auto a = Tooltip::create(director->world, "one", hero);
  auto b = Tooltip::create(director->world, "two", hero);
  // Both were made in the same frame, so the difference comes from the start value: the second
  // begins 4 ticks ahead.
  EXPECT_EQ(b->tick - a->tick, 4) << "bubbles made together bob out of step";
  frames(10);
  director->removeTooltips();
  // The 30 frames of the fade and the one that takes the bubbles off the list.
  frames(31);
  EXPECT_FALSE(listed(a));
  EXPECT_FALSE(listed(b));
  EXPECT_LE(director->tooltipList.size(), before);
}

TEST_F(Bubbles, FontByTextLengthScaleByState) {
  struct Case {
    std::string text;
    DirectorState state;
    const char* font;
    float size;
    float startScale, restScale;
  };
  // The font changes between 13 and 14 characters, and the two long texts sit exactly on either
  // side. The state of the game sets the scale: in a dungeon both the starting and the resting
  // scale are 0.3 smaller than in the base.
  const Case cases[] = {
      {"Thirteen char", DirectorState::Base, "AlwaysTogether24", 24, 0.8f, 1.0f},
      {"Fourteen chars", DirectorState::Base, "AlwaysTogether16", 16, 0.8f, 1.0f},
      {"Hi", DirectorState::Dungeon, "AlwaysTogether24", 24, 0.5f, 0.7f},
      {"Not enough gold", DirectorState::Dungeon, "AlwaysTogether16", 16, 0.5f, 0.7f},
  };
  auto hero = body();
  for (const Case& c : cases) {
    // Set before the bubble is made, because its starting scale is checked before a single frame
    // has run.
    director->state = c.state;
    auto tip = Tooltip::create(director->world, c.text, hero);
    EXPECT_EQ(tip->field->fontName(), c.font) << c.text;
    EXPECT_FLOAT_EQ(tip->field->fontSize(), c.size) << c.text;
    EXPECT_FLOAT_EQ(tip->holder->scaleX, c.startScale) << c.text;
    // The scale eases towards its resting value, so it is given 120 frames and compared with a
    // tolerance.
    frames(120);
    EXPECT_NEAR(tip->holder->scaleX, c.restScale, 0.005) << c.text;
    EXPECT_FLOAT_EQ(tip->holder->scaleY, tip->holder->scaleX);
    tip->doRemove();
  }
}

TEST_F(Bubbles, FollowsItsActorAndHidesWhileItIsDead) {
  auto hero = body();
  auto tip = Tooltip::create(director->world, "Look", hero);
  frames(100);
  EXPECT_NEAR(tip->holder->x, hero->image->x, 0.01);
  // The height is subtracted because the bubble hangs at the actor's head, while the picture's y
  // is at its feet.
  EXPECT_NEAR(tip->holder->y, hero->image->y - hero->image->height(), 0.5);
  hero->image->x += 64;
  hero->image->y -= 32;
  frames(1);
  // An exact comparison after one frame, possible because x is copied and not eased; y gets 40
  // frames and a tolerance.
  EXPECT_FLOAT_EQ(tip->holder->x, hero->image->x) << "x jumps with the actor";
  frames(40);
  EXPECT_NEAR(tip->holder->y, hero->image->y - hero->image->height(), 0.05) << "y eases after it";

  hero->dead = true;
  // Death only fades the bubble. It is not marked for removal, so it stays in the list and can
  // come back.
  frames(20);
  EXPECT_LT(tip->holder->alpha, 0.01f);
  EXPECT_TRUE(listed(tip)) << "a dead actor's bubble waits for a revival";
  hero->dead = false;
  frames(20);
  EXPECT_GT(tip->holder->alpha, 0.99f);

  hero->dead = true;
  // The actor's state is respected from the start: the bubble must not flash up before it hides.
  auto late = Tooltip::create(director->world, "Too late", hero);
  frames(10);
  EXPECT_FLOAT_EQ(late->holder->alpha, 0) << "made over a dead actor: transparent";
}

TEST_F(Bubbles, TargetsThatGoAwayTakeTheirBubbleWithThem) {
  // A bare drawing that is freed.
  auto drawing = std::make_shared<platform::Container>();
  Tooltip::Target bare;
  // The bubble must not keep its target alive: the reset further down frees the drawing only if
  // neither bare nor the bubble owns it.
  bare.image = drawing;
  auto overDrawing = Tooltip::create(director->world, "bare", bare);
  // An actor that is taken off the floor and dropped.
  auto hero = body();
  auto overActor = Tooltip::create(director->world, "gone", hero);
  // A door whose tile is replaced (its picture goes back to the pool).
  auto label = Tooltip::create(director->world, "Enter dungeon", door(6, 14, 0));
  frames(5);

  drawing.reset();
  hero->remove();
  sprites->discard(*hero);
  // The picture goes back to the pool and lives on, so the bubble cannot wait for it to be freed;
  // it has to notice that the door has lost it.
  grid->removeTileAt(6, 14);
  // One frame is enough to notice all three losses. They start the usual fade instead of dropping
  // the bubble at once, hence the 30 frames that follow.
  frames(1);
  for (const auto& t : {overDrawing, overActor, label}) EXPECT_TRUE(t->dueRemove) << t->text;
  frames(30);
  for (const auto& t : {overDrawing, overActor, label}) {
    EXPECT_FALSE(listed(t)) << t->text;
    EXPECT_EQ(t->holder->parent(), nullptr) << t->text;
  }
}

TEST_F(Bubbles, DoorLabelSitsOnTheDoorAndBobs) {
  auto tile = door(6, 14, 0);
  auto enter = Tooltip::create(director->world, "Enter dungeon", tile);
  auto exit = Tooltip::create(director->world, "Exit", door(14, 19, 5));
  // The middle of the cell, 6 * 32 + 16 = 208, and its top edge, 14 * 32 = 448.
  EXPECT_FLOAT_EQ(enter->dx, 6 * 32 + 16);
  EXPECT_FLOAT_EQ(enter->dy, 14 * 32);
  EXPECT_TRUE(enter->hangsOver(tile->image.get()));
  EXPECT_FALSE(exit->hangsOver(tile->image.get()));
  frames(100);
  EXPECT_FLOAT_EQ(enter->holder->x, 6 * 32 + 16);
  // 448 + 16 is the middle of the gate's cell, and 15 more gives 479.
  EXPECT_FLOAT_EQ(exit->holder->x, 14 * 32 + 16 + 15) << "the gate's Exit stands a little to the right";
  // Both start beyond any real position, so the first frame replaces them.
  float low = 1e9f, high = -1e9f;
  // The window has to cover a whole bob; with only part of one, the middle of low and high could
  // miss the door's top edge.
  for (int i = 0; i < 63; ++i) {
    frames(1);
    low = std::min(low, enter->holder->y);
    high = std::max(high, enter->holder->y);
  }
  EXPECT_GT(high - low, 3.0f) << "bobs";
  EXPECT_LT(high - low, 6.5f);
  EXPECT_NEAR((high + low) / 2, 14 * 32, 0.6);
}

TEST_F(Bubbles, LabelPassesTapsOnToItsDoor) {
  // Touches go through a real stage here, so the label has to be found under the point before it
  // can pass anything on.
  auto stage = std::make_shared<platform::Stage>();
  stage->addChild(game);
  director->state = DirectorState::Base;
  // With an empty purse the door refuses, and the spoken refusal is the sign that the tap reached
  // it.
  director->player->wallet->gold = 0;
  auto locked = Tooltip::create(director->world, "Unlock for 5K$", door(23, 14, 1));
  // A point inside the label in its own coordinates. It is turned into stage coordinates anew
  // before each tap, since the label grows and bobs between them.
  auto at = [](Tooltip* t) { return t->holder->localToGlobal({62, 25}); };

  platform::Point p = at(locked);
  stage->touch(platform::TouchPhase::Began, p.x, p.y);
  stage->touch(platform::TouchPhase::Ended, p.x, p.y);
  EXPECT_EQ(director->player->lastSpeech, "") << "a label still fading in takes no taps";

  frames(30);
  p = at(locked);
  stage->touch(platform::TouchPhase::Began, p.x, p.y);
  stage->touch(platform::TouchPhase::Ended, p.x, p.y);
  EXPECT_EQ(director->player->lastSpeech, "Not enough gold");

  // An open door: the tap enters the dungeon, which clears the floor with the
  // door on it while its label's handler is still running.
  auto open = Tooltip::create(director->world, "Enter dungeon", door(6, 14, 0));
  frames(30);
  p = at(open);
  // The first phase alone opens the door, so no Ended follows. The handler must survive the floor
  // being cleared under it.
  stage->touch(platform::TouchPhase::Began, p.x, p.y);
  EXPECT_EQ(director->state, DirectorState::Dungeon);
  frames(31);
  EXPECT_FALSE(listed(open)) << "the label went with its door";
  // The game belongs to the fixture and the stage is local to this test, so the two are parted
  // before the stage goes.
  stage->removeChildren();
}

TEST_F(Bubbles, EveryPhaseIsForwardedAndHoverGrowsTheLabel) {
  auto stage = std::make_shared<platform::Stage>();
  stage->addChild(game);
  director->state = DirectorState::Base;
  std::vector<platform::TouchPhase> seen;
  auto tile = door(10, 10, 0);
  Tooltip::Target target = Tooltip::Target::of(tile);
  // Replaces the door's own handler with one that records, so a Began on this open door does not
  // enter the dungeon. The cast relies on the label forwarding nothing but touch events.
  target.touch = [&](platform::Event& e) { seen.push_back(static_cast<platform::TouchEvent&>(e).phase); };
  auto tip = Tooltip::create(director->world, "Enter dungeon", target);
  frames(60);
  platform::Point p = tip->holder->localToGlobal({62, 25});
  stage->touch(platform::TouchPhase::Hover, p.x, p.y);
  EXPECT_TRUE(tip->hovered);
  frames(80);
  EXPECT_NEAR(tip->holder->scaleX, 1.1, 0.005);
  // No further Hover came in those 80 frames: the state lasts until the pointer is seen elsewhere.
  EXPECT_TRUE(tip->hovered) << "the pointer is still over it";
  stage->touch(platform::TouchPhase::Began, p.x, p.y);
  stage->touch(platform::TouchPhase::Moved, p.x + 1, p.y);
  stage->touch(platform::TouchPhase::Ended, p.x + 1, p.y);
  // The whole list is compared, so a phase that is lost, doubled or out of order fails.
  EXPECT_EQ(seen, (std::vector{platform::TouchPhase::Hover, platform::TouchPhase::Began, platform::TouchPhase::Moved,
                               platform::TouchPhase::Ended}));

  stage->touch(platform::TouchPhase::Hover, 5, 5);  // over nothing of the label
  // The label lets go of the hover at its next update, so one frame runs before the check.
  frames(1);
  EXPECT_FALSE(tip->hovered);
  frames(80);
  EXPECT_NEAR(tip->holder->scaleX, 1.0, 0.005);
  stage->removeChildren();
}

// Calls the director's whole update instead of the frames helper, because the choice of what runs
// in each state is made there.
TEST_F(Bubbles, MovesWhileTheWorldIsFrozenButNotWhilePaused) {
  auto hero = body();
  auto tip = Tooltip::create(director->world, "Wait", hero);
  // A sleep of -1 freezes the world, yet the bubble's tick goes on from 0 to 1; only the pause
  // stops it, at 2.
  game->director->sleep = -1;
  director->update(1.0 / 60);
  EXPECT_EQ(tip->tick, 1);
  game->director->sleep = 0;
  director->update(1.0 / 60);
  EXPECT_EQ(tip->tick, 2);
  director->state = DirectorState::Pause;
  director->update(1.0 / 60);
  EXPECT_EQ(tip->tick, 2);
}

}  // namespace

namespace {

TEST_F(Bubbles, ALongLineGrowsTheBubbleAndStaysInsideItsFrame) {
  auto hero = body();
  const std::string texts[] = {"Hi",
                               "Not enough gold",
                               "Enter dungeon",
                               "Unlock for 12.5K$",
                               "Thank you! Now hold still, you're bleeding on my robe.",
                               "Dungeon cleared!\nGood job!",
                               "A very long remark that goes on and on about the state of the dungeon, the damp, "
                               "the rats, the smell and the pay, which is poor, and then some more of it."};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    auto tip = Tooltip::create(director->world, text, hero);
    // Measured in the holder's own coordinates, so the scale and the place of the bubble do not
    // matter.
    const platform::Rect frame = tip->bg->bounds(tip->holder.get());
    platform::Rect words = tip->field->textBounds();
    // textBounds is relative to the field, so the field's position is added before the words are
    // compared with the frame.
    words.x += tip->field->x;
    words.y += tip->field->y;
    // The body is the frame less its tail (12 units at the bottom).
    EXPECT_GE(words.x, frame.x);
    EXPECT_LE(words.right(), frame.right());
    EXPECT_GE(words.y, frame.y);
    EXPECT_LE(words.bottom(), frame.bottom() - 12);
    EXPECT_LE(frame.width, 284) << "no wider than the screen allows";
    // The holder turns and scales about its pivot and is placed by it. At half the width, 62 for
    // the shortest frame of 124, the bubble stays centred on its speaker however wide it grows.
    EXPECT_NEAR(tip->holder->pivotX, frame.width / 2, 0.3) << "the tail's tip stays on the speaker";
    EXPECT_NEAR(tip->holder->pivotY, frame.bottom() - 2, 0.3);
    if (text == "Hi") {
      EXPECT_NEAR(frame.width, 124, 0.5) << "a short text keeps the picture as it is";
    }
    tip->doRemove();
  }
}

// A door unlocked just now reads as it does in a base built from the save:
// the same words, in the same font, over the same tile.
TEST_F(Bubbles, AnUnlockedDoorsLabelReadsAsAfterARestart) {
  Player& player = *director->player;
  for (const char* key : {"warrior", "healer", "archer", "wizard"}) player.createHero(key);
  struct Case {
    int index;
    int32_t dungeons;  // before the unlock
    const char* text;
  };
  const Case cases[] = {{world::kTheVoid, 100000, "Enter the Void"},
                        {world::kLandOfTheDead, 110000, "Enter\nLand of the Dead"},
                        {world::kKingsKeep, 111000, "Enter King's Keep"},
                        {world::kTheEnd, 111110, "Exit"}};
  // Empty text and a cell of -1 mean that no label was found.
  struct Shown {
    std::string text, font;
    // The tile's cell.
    int x = -1, y = -1;
  };
  // Finds the label by pairing every live one with every tile of the wanted door and asking
  // whether it hangs over that tile's picture.
  auto shownLabel = [&](int index) {
    Shown shown;
    for (const Tooltip* t : director->tooltipList) {
      // The old price label may still be in the list while it fades; counting it would look like a
      // second label.
      if (t->removed() || t->dueRemove) continue;
      for (const auto& tile : grid->tiles.flat()) {
        // Most tiles carry no index, and the default of -1 keeps them from matching a door.
        if (!tile || tile->data.value("index", -1) != index || !t->hangsOver(tile->image.get())) continue;
        // Trips on a second label and also on one label that hangs over two tiles of the same
        // door.
        EXPECT_TRUE(shown.text.empty()) << "a second label over door " << index << ": " << t->text;
        shown = {t->text, t->field->fontName(), tile->posX, tile->posY};
      }
    }
    return shown;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    player.dungeons = c.dungeons;
    player.getGold(1e9);
    // The base is built after the record is set, so the door under test starts out locked.
    director->goBase();
    // The right half of the gate, where a tap on it lands as often as on the left.
    std::shared_ptr<TileEntity> tapped;
    for (const auto& tile : grid->tiles.flat()) {
      // There is no break, so the last tile with this index wins, which for a gate made of two
      // tiles is the other half.
      if (tile && tile->data.value("index", -1) == c.index) tapped = tile;
    }
    ASSERT_TRUE(tapped);
    director->unlockDungeon(*tapped);
    // 40 frames outlast the 31 that the old label needs to fade and leave.
    frames(40);
    const Shown unlocked = shownLabel(c.index);
    EXPECT_EQ(unlocked.text, c.text);
    // Builds the base anew from the record the unlock has just changed, which stands in for
    // loading the save.
    director->goBase();
    frames(40);
    const Shown restarted = shownLabel(c.index);
    EXPECT_EQ(restarted.text, c.text);
    EXPECT_EQ(unlocked.font, restarted.font);
    EXPECT_EQ(unlocked.x, restarted.x);
    EXPECT_EQ(unlocked.y, restarted.y);
  }
}

// Speech: one speaker's new line replaces its old one; the lines of
// different speakers and the floor banner stay clear of one another.
TEST_F(Bubbles, OneLineASpeakerAndNoBubbleOverAnotherOrOverTheBanner) {
  Feedback& feedback = director->world.feedback();
  auto stageRect = [](const Tooltip* t) { return t->holder->bounds(nullptr); };
  // Two boxes are apart when a gap separates them on either axis; edges that just touch count as
  // apart.
  auto apart = [](const platform::Rect& a, const platform::Rect& b) {
    return a.right() <= b.x || b.right() <= a.x || a.bottom() <= b.y || b.bottom() <= a.y;
  };
  // The speakers stand one cell, 32 units, apart, and even a short bubble is 124 wide before
  // scaling, so the two would overlap if neither moved.
  auto first = body(10, 8), second = body(11, 8);
  Tooltip* old = feedback.say(*first, "Not enough gold", true, 2);
  Tooltip* said = feedback.say(*first, "Onward, downward.", true, 2);
  frames(1);
  // A single frame is far short of the 31 a fade takes, so the replaced line cannot have gone the
  // ordinary way.
  EXPECT_FALSE(listed(old)) << "the first line made way at once";
  EXPECT_TRUE(listed(said));

  Tooltip* other = feedback.say(*second, "Not enough gold", true, 2);
  frames(60);
  // A bubble that had left the list would make the comparison of places below meaningless.
  ASSERT_TRUE(listed(said) && listed(other));
  EXPECT_TRUE(apart(stageRect(said), stageRect(other)));
  // y grows downwards, so the smaller value is the higher bubble.
  EXPECT_LT(stageRect(other).y, stageRect(said).y) << "the later one went up";

  // A speaker under the banner: its bubble would cover the banner's words.
  said->doRemove();
  other->doRemove();
  director->showBanner("Wildlands\n 2nd floor");
  // The banner is stepped by hand until its words are up, because its bounds are read next.
  for (int i = 0; i < 60; ++i) director->introText->update();
  const platform::Rect banner = director->introText->shownBounds();
  ASSERT_FALSE(banner.empty());
  auto under = body(12, 6);
  Tooltip* below = feedback.say(*under, "Deeper we go!", true, 2);
  frames(60);
  // Where the bubble would hang had nothing pushed it aside, in stage coordinates. Overlapping the
  // banner here proves that the final check tests a real move.
  const platform::Rect home = platform::transformedBounds(below->restingBounds(), below->holder->parent()->matrixTo(nullptr));
  ASSERT_FALSE(apart(home, banner)) << "the case needs a bubble that would cover the banner";
  EXPECT_TRUE(apart(stageRect(below), banner));
}

TEST_F(Bubbles, TheBossFloorsStairsLeadHomeAndTheLineSaysSo) {
  Player& player = *director->player;
  Hero* hero = player.createHero("warrior");
  ASSERT_TRUE(hero);
  hero->addTo(5, 5);
  const nlohmann::json& data = *game->json;
  for (bool boss : {false, true}) {
    SCOPED_TRACE(boss ? "boss floor" : "floor");
    level->bossLevel = boss;
    // Cleared so that the second pass starts like the first and nextFloor does its work again.
    player.goingNext = false;
    player.nextFloor();
    std::string line;
    for (const Tooltip* t : director->tooltipList) {
      // Door labels have no actor and are passed over, which leaves the line spoken by the hero.
      if (t->target.actor && !t->removed()) line = t->text;
    }
    const nlohmann::json& lines = data.at(boss ? "HomeStairsMsg" : "NextLevelMsg");
    // The line is one of several in the game's data, so the test asks for membership and not for a
    // fixed text. If nobody spoke, line is still empty and the message shows it.
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), line) != lines.end()) << "said: " << line;
    for (Tooltip* t : director->tooltipList) t->doRemove();
    // Drops what nextFloor left waiting in the juggler, so that it does not run into the next
    // pass.
    director->juggler.purge();
  }
}

// A locked door's price label is green (and glows) while the purse holds the
// price and red while it does not, changing with the gold from frame to
// frame; an open door's label keeps its plain white. The dump says the same.
TEST_F(Bubbles, ALockedDoorsPriceSaysWhetherTheGoldHeldPaysForIt) {
  Player& player = *director->player;
  for (const char* key : {"warrior", "healer"}) player.createHero(key);
  // Only door 0 is open in this record, which gives one plain label and one with a price.
  player.dungeons = 100000;
  director->goBase();
  frames(5);
  Tooltip* locked = nullptr;
  Tooltip* open = nullptr;
  for (Tooltip* t : director->tooltipList) {
    // Labels are found through the tile they hang over and not by their words, which change when a
    // door is unlocked.
    if (t->hangsOver(level->labelledDoor(world::kTheVoid)->image.get())) locked = t;
    if (t->hangsOver(level->labelledDoor(world::kWildlands)->image.get())) open = t;
  }
  ASSERT_TRUE(locked && open);
  const double price = director->dungeonPrice(world::kTheVoid);
  struct Step {
    double gold;
    bool affordable;
  } steps[] = {{0, false}, {price - 1, false}, {price, true}, {price * 3, true}, {price - 1, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE("gold " + std::to_string(s.gold));
    // getGold takes a difference, which may be negative: from three times the price down to price
    // - 1 it is -2 * price - 1.
    player.getGold(s.gold - player.gold());
    frames(1);
    // There are three answers: true and false for a label with a price, and no value for a label
    // without one.
    EXPECT_EQ(locked->priceAffordable(), std::optional<bool>(s.affordable));
    EXPECT_EQ(locked->field->color, s.affordable ? Tooltip::kAffordableColour : Tooltip::kUnaffordableColour);
    EXPECT_EQ(locked->field->outlineWidth() > 0, s.affordable) << "the glow";
    EXPECT_EQ(open->priceAffordable(), std::nullopt);
    EXPECT_EQ(open->field->color, Tooltip::kPlainColour);
    const nlohmann::json labels = StateDump::build(*game, 0)["doorLabels"];
    ASSERT_EQ(labels.size(), 2u) << labels.dump();
    // The labels in the dump are matched by text, so their order does not matter.
    for (const nlohmann::json& l : labels) {
      if (l["text"] == locked->text) EXPECT_EQ(l["affordable"], s.affordable);
      if (l["text"] == open->text) EXPECT_TRUE(l["affordable"].is_null());
    }
  }
  // Paid: the new label shows no price and is plain again.
  player.getGold(price);
  // The last step left price - 1 in the purse, so the gold just added makes 2 * price - 1, enough
  // to pay.
  director->unlockDungeon(*level->labelledDoor(world::kTheVoid));
  frames(40);
  for (Tooltip* t : director->tooltipList) {
    // The old price label is passed over if it is still on its way out, as it may keep its price
    // colour.
    if (t->removed() || t->dueRemove) continue;
    EXPECT_EQ(t->priceAffordable(), std::nullopt) << t->text;
    EXPECT_EQ(t->field->color, Tooltip::kPlainColour) << t->text;
  }
}

// A speaker at the top of the screen: the bubble comes down onto the stage
// instead of standing out of sight above it.
TEST_F(Bubbles, ABubbleOverASpeakerAtTheTopStaysOnTheStage) {
  Feedback& feedback = director->world.feedback();
  struct Case {
    int cellY;
    const char* text;
  } cases[] = {{0, "Not enough gold"}, {1, "Enter Wildlands, or tap AUTO to raid on your own"}, {8, "Onward"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The column moves with the row, so the three speakers stand in different cells: 6,0 then 7,1
    // then 14,8.
    auto speaker = body(6 + c.cellY, c.cellY);
    Tooltip* said = feedback.say(*speaker, c.text, true, 5);
    frames(60);
    const platform::Rect shown = said->holder->bounds(nullptr);
    EXPECT_GE(shown.y, -2.0f) << "within the easing of its glide";
    const platform::Rect home = platform::transformedBounds(said->restingBounds(), said->holder->parent()->matrixTo(nullptr));
    // restingBounds leaves the shift out, so a home with y of 0 or more means there was room and
    // the bubble had no reason to move.
    if (home.y >= 0) EXPECT_EQ(said->shiftY, 0) << "a bubble with room above stays where it hangs";
    said->doRemove();
  }
  // The combining button stands over the world at the top: a bubble there goes aside.
  platform::Image& icon = *director->player->combinatorPanel->icon;
  // The button is made visible so that it counts as something in the way.
  icon.alpha = 1;
  const platform::Rect button = icon.bounds(nullptr);
  // The cast cuts the button's centre to a whole number and the division by 32 gives its column: a
  // centre of 330 gives 10. Row 1 puts the bubble at the button's height.
  auto speaker = body(static_cast<int>(button.x + button.width / 2) / 32, 1);
  Tooltip* said = feedback.say(*speaker, "Enter Wildlands, or tap AUTO to raid on your own", true, 5);
  frames(60);
  const platform::Rect home = platform::transformedBounds(said->restingBounds(), said->holder->parent()->matrixTo(nullptr));
  // Only the sideways overlap is checked, enough to show that the speaker really stands under the
  // button.
  ASSERT_TRUE(home.x < button.right() && button.x < home.right()) << "the case needs a bubble under the button";
  const platform::Rect shown = said->holder->bounds(nullptr);
  // The bubble may go left, right or below, each with 2 units allowed for the easing. Above is no
  // way out, since the last check keeps it on the stage.
  EXPECT_TRUE(shown.right() <= button.x + 2 || button.right() <= shown.x + 2 || shown.y >= button.bottom() - 2)
      << "the bubble stays clear of the button";
  EXPECT_GE(shown.y, -2.0f);
}

}  // namespace
