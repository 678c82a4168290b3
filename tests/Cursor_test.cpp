// The desktop glove: following the pointer, dipping and tilting while
// pressed, hovering by the logo on the title screen; absent on the phone.
#include "ui/Cursor.h"

#include <cmath>

#include "WorldFixture.h"
#include "services/InputManager.h"

namespace {

// Writes the pointer straight into the input manager and steps only the cursor, so a test needs no
// mouse events and the rest of the game stands still.
struct Glove : WorldFixture {
  void pointer(int x, int y, bool down = false) {
    game->input->globalX = x;
    game->input->globalY = y;
    game->input->mouseDown = down;
  }
  static void run(Cursor& c, int frames) {
    for (int i = 0; i < frames; ++i) c.update();
  }
};

TEST_F(Glove, FollowsThePointerAndDipsWhilePressed) {
  Cursor c(*game->world);
  EXPECT_EQ(c.image->parent(), game->layers.cursor.get());
  EXPECT_FALSE(c.image->touchable);
  // Outside the menu state, so the hover by the logo cannot take the place of the pointer.
  director->state = DirectorState::Dungeon;

  pointer(300, 200);
  c.update();
  // From x 0 the first step covers 0.85 of the way: 255 of 300.
  EXPECT_FLOAT_EQ(c.image->x, 300 * 0.85f) << "most of the way in one frame";
  run(c, 30);
  EXPECT_NEAR(c.image->x, 300, 0.01);
  EXPECT_NEAR(c.image->y, 210, 0.01) << "the glove hangs 10 below the pointer";
  run(c, 200);
  EXPECT_NEAR(c.image->rotation, 0, 0.01);

  pointer(300, 200, true);
  run(c, 200);
  // Pressing halves the hang from 10 to 5, so 200 gives 205.
  EXPECT_NEAR(c.image->y, 205, 0.01);
  EXPECT_NEAR(c.image->rotation, 0.5, 0.01) << "tilts while pressed";

  pointer(300, 200, false);
  // The flag alone, with the mouse button up, must give the same dip.
  c.shownPressed = true;  // the title screen's logo punch
  run(c, 200);
  EXPECT_NEAR(c.image->y, 205, 0.01);
  c.shownPressed = false;
  run(c, 200);
  EXPECT_NEAR(c.image->y, 210, 0.01);
  EXPECT_NEAR(c.image->rotation, 0, 0.01);
}

TEST_F(Glove, HoversByTheLogoEarlyOnTheTitleScreen) {
  Cursor c(*game->world);
  auto logo = platform::TextField::create(100, 20);
  c.logo = logo;
  pointer(30, 40);
  director->state = DirectorState::Menu;
  struct Case {
    int menuTick;
    float x, y;
  };
  // Tick 60 must follow the logo's sway, while 30 and 120 fall back to the pointer at (30, 40),
  // which gives y 50.
  const Case cases[] = {
      {60, std::trunc(game->viewport.width / 2 - 40 + std::sin(60 * 0.041f) * 5),
       std::trunc(game->viewport.height / 2 + std::sin(60 * 0.05f) * 5)},
      {30, 30, 50},   // not yet
      {120, 30, 50},  // over
  };
  for (const Case& c0 : cases) {
    // Only the cursor is updated, so the tick keeps this value and the target stays put for all 60
    // frames.
    director->menu->tick = c0.menuTick;
    run(c, 60);
    EXPECT_NEAR(c.image->x, c0.x, 0.01) << c0.menuTick;
    EXPECT_NEAR(c.image->y, c0.y, 0.01) << c0.menuTick;
  }
}

struct PhoneGlove : Glove {
  void SetUp() override { build(true); }
};

TEST_F(PhoneGlove, NeverShownOnThePhone) {
  Cursor c(*game->world);
  EXPECT_EQ(c.image->parent(), nullptr);
  EXPECT_FALSE(c.image->visible);
  pointer(300, 200, true);
  run(c, 10);
  // Even a pressed pointer and ten updates must leave the image where it was created.
  EXPECT_EQ(std::pair(c.image->x, c.image->y), std::pair(0.0f, 0.0f));
}

}  // namespace
