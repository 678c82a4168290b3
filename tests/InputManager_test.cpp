// The touches and keys that reach the root: closing the open panels on a
// touch on nothing in particular, the sell-all corner, the drop at the end of
// every touch, the pause, and Space, Control, Shift and the arrows.
#include "services/InputManager.h"

#include "ItemDesk.h"
#include "flow/Confirm.h"
#include "platform/display/TouchEvent.h"
#include "ui/ItemBoard.h"

namespace {

struct RootInput : ItemDesk {
  void touch(platform::DisplayObject& on, platform::TouchPhase phase, float x, float y) {
    platform::TouchEvent e(phase, x, y);
    on.dispatchEvent(e);
  }
  // Keys by their numbers, the codes the game has always seen.
  void key(int code, bool down, bool repeat = false) {
    game->input->onKey(static_cast<platform::KeyCode>(code), down, repeat);
  }
  InputManager& input() { return *game->input; }
};

TEST_F(RootInput, ATouchOnNothingInParticularClosesThePanelsANamedOneDoesNot) {
  int portraits = 0, details = 0, combiner = 0;
  board->closePortraits = [&] { ++portraits; };
  board->hideDetails = [&] { ++details; };
  board->closeCombinator = [&] { ++combiner; };
  settle(true);
  touch(*panel->bg, platform::TouchPhase::Began, 300, 400);
  EXPECT_TRUE(panel->opened) << "the panel's background has a name";
  EXPECT_EQ(portraits + details + combiner, 0);
  touch(*game->layers.main, platform::TouchPhase::Began, 300, 100);
  EXPECT_FALSE(panel->opened);
  EXPECT_EQ(portraits, 1);
  EXPECT_EQ(details, 1);
  EXPECT_EQ(combiner, 1);
  EXPECT_TRUE(input().mouseDown);
  EXPECT_EQ(input().globalX, 300);
  EXPECT_EQ(input().globalY, 100);
  touch(*game->layers.main, platform::TouchPhase::Ended, 310, 110);
  EXPECT_FALSE(input().mouseDown);
  EXPECT_EQ(input().lastX, 300);
}

TEST_F(RootInput, TheSellAllCornerAsksOnlyWhileThePanelIsOpen) {
  struct Case {
    bool open;
    int reset, autoSell;
    std::string question;  // "" when none is asked
  } cases[] = {
      {false, 0, 0, ""},
      {true, 0, 3, "Sell ALL equipment?"},
      {true, 2, 4, "Sell ALL equipment under level 4?"},
  };
  const float h = game->viewport.height;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    director->confirm.hide();
    settle(c.open);
    player->reset = c.reset;
    player->autoSellLevel = c.autoSell;
    panel->fillEmpty(true);
    panel->add(item("chest_patched_tunic"));
    touch(*panel->bg, platform::TouchPhase::Began, 760, h - 20);
    EXPECT_EQ(!director->confirm.hidden, !c.question.empty());
    if (c.question.empty()) continue;
    EXPECT_EQ(director->confirm.text, c.question);
    const double gold = player->gold();
    director->confirm.yes();
    EXPECT_GT(player->gold(), gold);
    EXPECT_EQ(grid->itemCount(), 0);
  }
}

// "Yes" sells what lies under the level the question named and keeps the rest.
// The level goes with the question: auto-sell moved while the question was
// open changes nothing of what its yes sells.
TEST_F(RootInput, YesSellsUnderTheLevelTheQuestionNamed) {
  settle(true);
  player->reset = 2;
  struct Piece {
    const char* name;
    std::optional<int> level;  // none: an unlevelled item
    bool sold;
  };
  const Piece pieces[] = {{"Unlevelled", std::nullopt, true}, {"Level 0", 0, true}, {"Level 3", 3, true},
                          {"Level 4", 4, false},              {"Level 5", 5, false}, {"Level 9", 9, false}};
  for (const int levelAtYes : {4, 6, 1}) {
    SCOPED_TRACE("auto-sell at " + std::to_string(levelAtYes) + " when yes is tapped");
    player->autoSellLevel = 4;
    panel->fillEmpty(true);
    int64_t uid = 500;
    for (const Piece& p : pieces) {
      nlohmann::json club = item("weapon_club");
      club["name"] = p.name;
      club["UID"] = uid++;
      if (p.level) club["level"] = *p.level;
      panel->add(club, false);
    }
    ASSERT_EQ(grid->itemCount(), 6);
    const double gold = player->gold();
    touch(*panel->bg, platform::TouchPhase::Began, 760, game->viewport.height - 20);
    ASSERT_EQ(director->confirm.text, "Sell ALL equipment under level 4?");
    player->autoSellLevel = levelAtYes;
    director->confirm.yes();
    for (const Piece& p : pieces) EXPECT_EQ(!grid->find(p.name), p.sold) << p.name;
    EXPECT_GT(player->gold(), gold);
  }
}

TEST_F(RootInput, EveryTouchThatEndsDropsTheDraggedItem) {
  settle(true);
  auto club = inCell(item("weapon_club"));
  const int64_t uid = club->uid();
  touch(*club->image, platform::TouchPhase::Began, 40, 350);
  ASSERT_EQ(director->player->itemBoard->drag.draggedItem(), club);
  EXPECT_EQ(club->image->parent(), game->layers.dragged.get());
  // The pointer moves to the archer's column; the picture follows it.
  touch(*club->image, platform::TouchPhase::Moved, 450, 200);
  for (int i = 0; i < 30; ++i) game->update(1.0 / 60);
  // Released anywhere (here on the world behind), the drag ends with a drop.
  touch(*game->layers.main, platform::TouchPhase::Ended, 450, 200);
  EXPECT_FALSE(director->player->itemBoard->drag.draggedItem());
  EXPECT_EQ(whereIs(uid), "hero 2 weapon");
}

// A touch in the pause resumes and does nothing else: the open inventory
// behind the screen stays open, its sell-all corner asks nothing.
TEST_F(RootInput, ATouchResumesFromThePauseOnceItsScreenShows) {
  settle(true);
  const float h = game->viewport.height;
  for (float alpha : {0.2f, 0.5f}) {
    SCOPED_TRACE(alpha);
    director->state = DirectorState::Dungeon;
    director->pause();
    game->layers.pause->alpha = alpha;
    touch(*game->layers.main, platform::TouchPhase::Began, 790, h - 5);
    EXPECT_EQ(director->state, alpha > 0.3f ? DirectorState::Dungeon : DirectorState::Pause);
    EXPECT_TRUE(panel->opened);
    EXPECT_TRUE(director->confirm.hidden);
    touch(*game->layers.main, platform::TouchPhase::Ended, 790, h - 5);
    director->resume();
  }
}

// Paused, Space leaves the inventory behind the pause screen as it is, open or
// closed; once resumed it works again.
TEST_F(RootInput, SpaceDoesNothingBehindThePauseScreen) {
  settle(false);
  director->state = DirectorState::Dungeon;
  for (bool open : {false, true}) {
    SCOPED_TRACE(open);
    settle(open);
    ASSERT_EQ(panel->opened, open);
    director->pause();
    key(32, true);
    key(32, false);
    EXPECT_EQ(panel->opened, open);
    EXPECT_EQ(director->state, DirectorState::Pause);
    director->resume();
    key(32, true);
    key(32, false);
    EXPECT_EQ(panel->opened, !open);
  }
}

TEST_F(RootInput, SpaceControlShiftAndTheArrows) {
  // Space: once per press; the keyboard's repeats of a held key do nothing.
  key(32, true);
  EXPECT_TRUE(panel->opened);
  key(32, true, true);
  key(32, true);  // a platform that repeats without saying so
  EXPECT_TRUE(panel->opened);
  key(32, false);
  key(32, true);
  EXPECT_FALSE(panel->opened);
  key(32, false);
  // Control hides the HUD from touches while held.
  key(17, true);
  EXPECT_TRUE(input().hideUI);
  EXPECT_FALSE(game->layers.ui->touchable);
  key(17, false);
  EXPECT_FALSE(input().hideUI);
  EXPECT_TRUE(game->layers.ui->touchable);
  // Shift makes a drop sell while held.
  key(16, true);
  EXPECT_TRUE(input().shiftHeld);
  key(16, false);
  EXPECT_FALSE(input().shiftHeld);
  // The arrows change nothing but their own state.
  key(37, true);
  EXPECT_TRUE(input().pressed["left"]);
  EXPECT_FALSE(panel->opened);
  key(37, false);
  EXPECT_FALSE(input().pressed["left"]);
}

}  // namespace
