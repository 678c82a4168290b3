// The start-up sequence and the per-frame rules of the game root.
#include "shell/Game.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "WhiteTexture.h"
#include "flow/Controls.h"
#include "flow/Director.h"
#include "flow/Player.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundChannel.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "platform/render/RenderContext.h"
#include "platform/render/SoftwareRenderBackend.h"
#include "platform/system/TimerQueue.h"
#include "platform/system/WebOpener.h"
#include "services/SoundManager.h"
#include "shell/Bg.h"
#include "shell/Embed.h"
#include "core/ImagePool.h"
#include "platform/render/TextureAtlas.h"
#include "ui/Wallet.h"
#include "world/LevelManager.h"

namespace {

// Drives the game root frame by frame with real services and no window, reading and setting its
// public fields. make() builds a game and update() moves it on. A desktop game is ready at once,
// but a phone game first needs three splash frames, so phone tests call pastSplash() before they
// touch the director or the background. The services are declared before the game, which holds
// their addresses, so they outlive it. A second make() in the same test replaces the game but
// keeps the services and whatever they recorded.
struct GameFixture : ::testing::Test {
  platform::AudioSystem audio;
  // The clock handed to the queue always reads zero, so these tests pass time through the step
  // given to update(), not through real time.
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  platform::WebOpener web;
  std::shared_ptr<Game> game;

  // The mobile flag chooses between the splash start and the immediate build. The new game is also
  // kept in the fixture, because the helpers below work on that one.
  std::shared_ptr<Game> make(bool mobile, bool debug = true) {
    GameServices s;
    s.audio = &audio;
    s.timers = &timers;
    s.web = &web;
    game = Game::create(s, mobile, debug, 800, 450);
    return game;
  }
  // Runs the phone build through its splash frames up to the first frame of the loop.
  void pastSplash() {
    // One update for each step from Splash to Splash2 to Splash3 to Init. The director does not
    // exist before the third, so start() would fail any earlier.
    for (int i = 0; i < 3; ++i) game->update(1.0 / 60);
    ASSERT_EQ(game->state, GameState::Init);
  }
  // A larger step plays a slow frame: 0.08 stands for a frame of 80 milliseconds.
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) game->update(dt);
  }
  // Leaves the title screen for the base, as a tap on it does.
  void start() { game->director->controls->startGame(); }
};

TEST_F(GameFixture, DesktopBuildsAtOnceWithLayersInOrder) {
  make(false);
  // If the build stopped early, the first recorded error is printed with the failure.
  ASSERT_EQ(game->state, GameState::Init) << (game->initErrors.empty() ? "" : game->initErrors[0]);
  EXPECT_EQ(game->viewport.width, 800);
  EXPECT_EQ(game->viewport.height, 450);
  // The grace count with which a newly built game starts. The quality tests below run it down
  // before they expect a step.
  EXPECT_EQ(game->noQualityCheck, 30);
  // Background and red overlay first, then the layers bottom to top.
  ASSERT_EQ(game->numChildren(), 2 + 7);
  EXPECT_EQ(game->getChildAt(0), game->bg->bg);
  EXPECT_EQ(game->getChildAt(1), game->bg->bgRojo);
  const std::shared_ptr<platform::Container> order[] = {game->layers.bg,      game->layers.main, game->layers.ui,
                                                        game->layers.dragged, game->layers.menu, game->layers.pause,
                                                        game->layers.cursor};
  // The layers follow the two background pictures, hence the offset of 2: the cursor, at i = 6, is
  // child 8 and so on top.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(game->getChildAt(2 + i), order[i]) << i;
  EXPECT_EQ(game->layers.tile->getChildAt(0), game->layers.tileHolder);
  // These six are children of the main layer, not of the root, so they are not among the nine
  // counted above. Their order decides what covers what in the world.
  const std::shared_ptr<platform::Container> world[] = {game->layers.tile,     game->layers.sprite,
                                                        game->layers.particle, game->layers.shadow,
                                                        game->layers.message,  game->layers.tooltip};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(game->layers.main->getChildAt(i), world[i]) << i;
  EXPECT_EQ(game->bg->bg->blendMode, platform::BlendMode::None);
  EXPECT_EQ(game->debugTxt->parent(), game->layers.ui.get());
}

// The heavy build waits for the third update, so the director is checked to be missing before it
// and present after it.
TEST_F(GameFixture, PhoneSplashBuildsInThirdFrameThenFadesAway) {
  make(true);
  EXPECT_EQ(game->state, GameState::Splash);
  ASSERT_TRUE(game->splash);
  EXPECT_FALSE(game->director);
  game->update(1.0 / 60);
  EXPECT_EQ(game->state, GameState::Splash2);
  game->update(1.0 / 60);
  EXPECT_EQ(game->state, GameState::Splash3);
  EXPECT_FALSE(game->director);
  game->update(1.0 / 60);
  EXPECT_EQ(game->state, GameState::Init);
  ASSERT_TRUE(game->director);
  // Lifted above everything built.
  EXPECT_EQ(game->getChildAt(game->numChildren() - 1), game->splash);
  EXPECT_FLOAT_EQ(game->splash->width(), 800);
  int fadeFrames = 0;
  // The bound of 100 ends the loop if the splash never goes away. The test then fails on the next
  // check instead of hanging.
  while (game->splash && fadeFrames < 100) {
    game->update(1.0 / 60);
    ++fadeFrames;
  }
  EXPECT_FALSE(game->splash);
  // About half a second at 60 frames a second. One frame either way is allowed for the rounding of
  // the summed steps.
  EXPECT_NEAR(fadeFrames, 29, 1);
}

// The splash opens the sponsor's page when the data names a real one; the
// build's placeholder address opens nothing. Either way the touch goes no further.
TEST_F(GameFixture, TappingTheFadingSplashOpensTheSponsorPageOnlyWhenItIsReal) {
  for (const char* address : {"", "https://gloomlight.games/"}) {
    SCOPED_TRACE(address);
    // Both rounds share one opener, so a page opened in an earlier round would be counted again
    // without this.
    web.opened.clear();
    make(true);
    pastSplash();
    // The address is written through embed while the game holds its own json pointer. Unless both
    // lead to the same object, the change below would not reach the game.
    ASSERT_TRUE(game->embed && game->json == &game->embed->json);
    if (*address) game->embed->json["SponsorUrl"] = address;
    // Five frames are well inside the fade of about 29, so there is still a splash to tap.
    frames(5);
    ASSERT_TRUE(game->splash);
    platform::TouchEvent tap(platform::TouchPhase::Began, 400, 200);
    bool reachedRoot = false;
    // The root is an ancestor of the splash and would hear the touch if it were passed on upwards.
    game->addEventListener(platform::TouchEvent::kType, [&](platform::Event&) { reachedRoot = true; });
    game->splash->dispatchEvent(tap);
    if (*address) {
      // The size is asserted first because the next line reads element 0.
      ASSERT_EQ(web.opened.size(), 1u);
      EXPECT_EQ(web.opened[0], address);
    } else {
      EXPECT_TRUE(web.opened.empty());
    }
    EXPECT_FALSE(reachedRoot) << "the touch goes no further";
  }
}

// Pins the window of frame times that lowers the quality: 0.07 does, while 0.06 and 0.1 on either
// side of it do not. A single very long frame, such as a stall of 2 seconds, is also ignored.
TEST_F(GameFixture, QualityStepDownOnlyForModeratelySlowFramesAfterTheGrace) {
  make(true);
  pastSplash();
  start();
  // The grace frames after the build are never tested.
  frames(29, 0.08);
  EXPECT_EQ(game->quality, Quality::Medium);
  // The thirtieth frame uses up the grace at normal speed, so the slow frames that follow are the
  // first ones to be judged.
  frames(1, 1.0 / 60);
  ASSERT_LE(game->noQualityCheck, 0);
  for (double dt : {0.06, 0.1, 2.0}) {
    frames(1, dt);
    EXPECT_EQ(game->quality, Quality::Medium) << dt;
  }
  // One frame inside the window is enough; no run of slow frames is needed.
  frames(1, 0.07);
  EXPECT_EQ(game->quality, Quality::Low);
  EXPECT_FALSE(game->bg->bgRojo->visible);
  // The step down starts a new, shorter grace of 10 frames.
  EXPECT_EQ(game->noQualityCheck, 10);
  // A hundred quick frames do not raise the quality again: the step goes one way.
  frames(100, 1.0 / 60);
  EXPECT_EQ(game->quality, Quality::Low);
}

TEST_F(GameFixture, GraceAfterEnteringAFloorAndNoStepDownOnDesktop) {
  make(true);
  pastSplash();
  // Uses up the 30 frames of grace left by the build, so that the value set next is the only one
  // in force.
  frames(40);
  game->noQualityCheck = 30;  // what entering a dungeon or a next floor does
  // All 30 slow frames fall in the grace; the 31st, below, is the first one tested.
  frames(30, 0.08);
  EXPECT_EQ(game->quality, Quality::Medium);
  frames(1, 0.08);
  EXPECT_EQ(game->quality, Quality::Low);

  make(false);
  // Of these 100 slow frames about 70 come after the grace, so it is the desktop build and not the
  // grace that keeps the quality.
  frames(100, 0.08);
  EXPECT_EQ(game->quality, Quality::Medium);
}

TEST_F(GameFixture, SleepFreezesTheWorldForOneFrameLessThanItsValue) {
  make(false);
  struct Case {
    int32_t sleep;
    int frozenFrames;
  };
  // The frame on which the count runs out already moves the world: with 3, two frames stand still
  // and the third one ticks.
  for (Case c : {Case{1, 0}, Case{3, 2}, Case{6, 5}}) {
    game->director->sleep = c.sleep;
    int frozen = 0;
    for (int i = 0; i < 10; ++i) {
      // The director's tick advances only when the world runs, so an unchanged tick marks a frozen
      // frame. Ten frames are more than the longest freeze here, which is five.
      int32_t before = game->director->tick;
      game->update(1.0 / 60);
      if (game->director->tick == before) ++frozen;
    }
    EXPECT_EQ(frozen, c.frozenFrames) << "sleep " << c.sleep;
  }
  // A negative value holds the world until somebody sets 0.
  game->director->sleep = -1;
  int32_t before = game->director->tick;
  bool fired = false;
  // The delay of 0.01 is shorter than one frame of 1/60, so the call would fire on the first frame
  // that advanced the juggler.
  game->director->juggler.delayedCall([&] { fired = true; }, 0.01);
  frames(200);
  EXPECT_EQ(game->director->tick, before);
  EXPECT_FALSE(fired) << "delayed calls wait while the world is frozen";
  game->director->sleep = 0;
  frames(2);
  EXPECT_GT(game->director->tick, before);
  EXPECT_TRUE(fired);
}

TEST_F(GameFixture, FloorLabel) {
  make(false);
  start();
  frames(1);
  EXPECT_EQ(game->debugTxt->text(), "") << "empty in the base";
  struct Case {
    DirectorState state;
    int32_t floor, reset;
    std::string label;
  };
  using enum DirectorState;
  // Covers the endings st, nd, rd and th, the reset part that appears only above zero, and two
  // states outside the dungeon where the label stays blank whatever the numbers are.
  for (const Case& c :
       {Case{Dungeon, 1, 0, "1st floor"}, Case{Dungeon, 5, 1, "5th floor - 1st reset"},
        Case{Dungeon, 3, 2, "3rd floor - 2nd reset"}, Case{StartGame, 4, 0, ""}, Case{Base, 2, 3, ""}}) {
    // The fields are set directly, without entering a floor; the label is built from them in the
    // next update.
    game->director->state = c.state;
    game->director->levelManager->currentLevel = c.floor;
    game->director->player->reset = c.reset;
    frames(1);
    EXPECT_EQ(game->debugTxt->text(), c.label) << c.state << " " << c.floor << " " << c.reset;
  }
}

// How thick a text's dark ring is, in pixels at 1280 x 720 on a bright
// ground like the walls: the middle of the lengths of the runs between its
// fill and the ground, along rows and columns.
int outlinePixels(const std::shared_ptr<platform::TextField>& text, uint32_t fill) {
  // This exact colour is both painted and searched for below, so the ground must reach the picture
  // unchanged.
  constexpr uint32_t ground = 0xE6963C;
  auto stage = std::make_shared<platform::Stage>();
  stage->resize(1280, 720);
  platform::TextureRegion plain;
  plain.texture = makeTexture(8, 8);
  plain.rect = {0, 0, 8, 8};
  plain.frameWidth = plain.frameHeight = 8;
  auto floor = platform::Image::create(plain);
  floor->color = ground;
  // A plain 8 pixel square enlarged 100 times gives 800 units a side, enough to lie under the text
  // wherever it reaches.
  floor->setScale(100);
  stage->addChild(floor);
  // The text is taken out of the game and moved, and is not put back. Callers should measure it
  // last.
  text->removeFromParent();
  text->x = text->y = 20;
  stage->addChild(text);
  platform::SoftwareRenderBackend backend;
  platform::RenderContext context(&backend);
  stage->render(context);
  platform::PixelBuffer p;
  // -1 means that nothing could be measured, here and when there are too few runs.
  if (!backend.readPixels(p)) return -1;
  auto colourAt = [&](int x, int y) {
    const uint8_t* px = p.at(x, y);
    // Packs the bytes as 0xRRGGBB, the form in which fill and ground are given.
    return static_cast<uint32_t>(px[0] << 16 | px[1] << 8 | px[2]);
  };
  std::vector<int> runs;
  // Scans one line at a time and records the gap wherever fill changes to ground or back. With
  // fill at pixel 10 and ground next at 14, the run is 14 - 10 - 1 = 3. Starting each line with
  // from = -1 keeps a gap from spanning two lines.
  auto walk = [&](int count, int length, auto at) {
    for (int line = 0; line < count; ++line) {
      int from = -1;  // where the last fill or ground pixel lay, -1 when neither
      bool fromFill = false;
      for (int i = 0; i < length; ++i) {
        const uint32_t c = at(line, i);
        // Ring pixels and blended edge pixels match neither colour and are passed over; they make
        // up the length of the run.
        if (c != fill && c != ground) continue;
        if (from >= 0 && fromFill != (c == fill)) runs.push_back(i - from - 1);
        from = i;
        fromFill = c == fill;
      }
    }
  };
  // The scan hands over the line first and the position second, so a row scan receives (y, x) and
  // the column scan after it (x, y).
  walk(p.height, p.width, [&](int y, int x) { return colourAt(x, y); });
  walk(p.width, p.height, [&](int x, int y) { return colourAt(x, y); });
  // Too few crossings would let a handful of odd ones decide the result.
  if (runs.size() < 50) return -1;
  // The middle value is little moved by slanted strokes and corners, which give longer runs than
  // the ring is thick. Only that one element needs to be in its sorted place.
  std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
  return runs[runs.size() / 2];
}

// The floor label is read over bright walls: it carries a dark ring as thick as the purse's amount.
TEST_F(GameFixture, FloorLabelHasTheWalletTextsOutline) {
  make(false);
  game->director->player->wallet->add(8888);
  game->debugTxt->setText("5th floor - 1st reset");
  const int wallet = outlinePixels(game->director->player->wallet->moneyTxt, 0xFFC040);
  const int label = outlinePixels(game->debugTxt, 0xFFFFFF);
  // Also rejects the -1 of a failed measurement, which would let the comparison below pass for any
  // label.
  ASSERT_GT(wallet, 0);
  EXPECT_GE(label, wallet);
}

TEST_F(GameFixture, BgOverlayHoldsSevenFramesAfterAHitAndRestartsOnTheNext) {
  make(false);
  game->director->state = DirectorState::Dungeon;
  Bg& bg = *game->bg;
  bg.flash();
  // Seven updates keep the overlay at its peak; the eighth is the first to halve it.
  for (int i = 0; i < 7; ++i) {
    bg.update();
    EXPECT_GT(bg.bgRojo->alpha, 0.49f);
  }
  float peak = bg.bgRojo->alpha;
  bg.update();
  EXPECT_NEAR(bg.bgRojo->alpha, peak / 2, 1e-5);
  // The second hit comes while the overlay is fading, and must start the whole hold again: one
  // update later six of its frames are left.
  bg.flash();
  bg.update();
  EXPECT_GT(bg.bgRojo->alpha, peak / 2);
  EXPECT_EQ(bg.flashTimer, 6);
  // On the title screen the overlay is left to the title animation.
  game->director->state = DirectorState::Menu;
  // An arbitrary value that update() would change if it still handled the overlay in this state.
  bg.bgRojo->alpha = 0.3f;
  bg.update();
  EXPECT_FLOAT_EQ(bg.bgRojo->alpha, 0.3f);
}

TEST_F(GameFixture, ScreenFilterStepsDownAfterACriticalAndRestsOnInstanceOne) {
  make(false);
  game->director->player->shader = true;
  frames(1);
  game->bg->critTimer = 6;
  std::vector<int> applied;
  for (int i = 0; i < 8; ++i) {
    game->update(1.0 / 60);
    applied.push_back(game->appliedFilter);
  }
  // The applied instance follows the timer after each frame's countdown and stops at 1: from 6 it
  // goes 5, 4, 3, 2, 1 and stays there while the shader is on.
  EXPECT_EQ(applied, (std::vector<int>{5, 4, 3, 2, 1, 1, 1, 1}));
  ASSERT_EQ(game->cacheFilter.size(), 10u);
  // Each higher instance must be stronger in both values, otherwise counting down would not look
  // like a fading shock.
  for (int i = 1; i < 10; ++i) {
    EXPECT_GT(game->cacheFilter[i].strength, game->cacheFilter[i - 1].strength);
    EXPECT_GT(game->cacheFilter[i].split, game->cacheFilter[i - 1].split);
  }
  game->director->player->shader = false;
  frames(1);
  // -1 stands for no filter at all, unlike the resting instance 1.
  EXPECT_EQ(game->appliedFilter, -1);
}

TEST_F(GameFixture, ImagePoolReuseRules) {
  make(false);
  ImagePool& pool = *game->imagePool;
  auto a = pool.getImage("emptyItem");
  auto b = pool.getImage("emptyItem");
  EXPECT_NE(a, b) << "two requests with nothing returned give two images";
  a->scaleX = 3;
  a->rotation = 1;
  a->alpha = 0.2f;
  a->x = 40;
  // Given a parent on purpose, to show that returning a picture also takes it off the display.
  game->layers.ui->addChild(a);
  pool.add(a, "emptyItem");
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_FALSE(a->visible);
  EXPECT_FALSE(a->touchable);
  auto again = pool.getImage("emptyItem");
  EXPECT_EQ(again, a);
  EXPECT_TRUE(again->visible);
  EXPECT_TRUE(again->touchable);
  EXPECT_FLOAT_EQ(again->scaleX, 1);
  EXPECT_FLOAT_EQ(again->rotation, 0);
  EXPECT_FLOAT_EQ(again->alpha, 1);
  EXPECT_FLOAT_EQ(again->x, 40) << "the position is the caller's";
  pool.add(again, "emptyItem");
  pool.dispose();
  EXPECT_EQ(pool.idleCount(), 0u);
  // The test still holds the first image, so a new one cannot reuse its address and the comparison
  // means something.
  EXPECT_NE(pool.getImage("emptyItem"), a);
}

TEST_F(GameFixture, APooledPictureComesBackAsANewOne) {
  make(false);
  ImagePool& pool = *game->imagePool;
  // Made without the pool, as the measure of what a reused picture must look like.
  const auto fresh = platform::Image::create(game->atlas->region("emptyItem"));
  auto used = pool.getImage("emptyItem");
  // Everything a user may leave behind.
  used->alignPivotCenter();
  used->setScale(2.5f);
  // Leaves the two scales different, mirrored in x only, so that resetting just one of them would
  // be noticed.
  used->scaleX = -2.5f;
  used->rotation = 1.2f;
  used->alpha = 0.4f;
  used->color = 0x336699;
  used->blendMode = platform::BlendMode::Add;
  used->name = "bow";
  used->visible = false;
  used->touchable = false;
  int heard = 0;
  used->addEventListener("poke", [&heard](platform::Event&) { ++heard; });
  pool.add(used, "emptyItem");

  const auto again = pool.getImage("emptyItem");
  // Must be the same object: a newly made picture would pass every comparison below without
  // testing the reset.
  ASSERT_EQ(again, used);
  EXPECT_FLOAT_EQ(again->pivotX, fresh->pivotX);
  EXPECT_FLOAT_EQ(again->pivotY, fresh->pivotY);
  EXPECT_FLOAT_EQ(again->scaleX, fresh->scaleX);
  EXPECT_FLOAT_EQ(again->scaleY, fresh->scaleY);
  EXPECT_FLOAT_EQ(again->rotation, fresh->rotation);
  EXPECT_FLOAT_EQ(again->alpha, fresh->alpha);
  EXPECT_EQ(again->color, fresh->color);
  EXPECT_EQ(again->blendMode, fresh->blendMode);
  EXPECT_EQ(again->name, fresh->name);
  EXPECT_EQ(again->visible, fresh->visible);
  EXPECT_EQ(again->touchable, fresh->touchable);
  again->dispatchEventWith("poke");
  EXPECT_EQ(heard, 0) << "the last user's listeners are gone";
  // Drawn from its position as a new one is (the position is the caller's).
  const platform::Rect drawn = again->bounds(nullptr), plain = fresh->bounds(nullptr);
  // Taking off the position leaves the offset caused by pivot and scale, which is where a
  // forgotten reset would show.
  EXPECT_FLOAT_EQ(drawn.x - again->x, plain.x);
  EXPECT_FLOAT_EQ(drawn.y - again->y, plain.y);
}

}  // namespace

namespace {

TEST_F(GameFixture, DelayedCallsRunBeforeTheBackgroundAndSoundInTheSameFrame) {
  make(false);
  game->director->state = DirectorState::Dungeon;
  // One quiet frame first, so the overlay is known to be clear before the hit.
  frames(1);
  ASSERT_FLOAT_EQ(game->bg->bgRojo->alpha, 0);
  // A hit scheduled on the world's scheduler shows in the same frame: the
  // director runs before the background and the sound.
  game->director->juggler.delayedCall(
      [this] {
        // Both effects are started from inside the director's update, with a delay of 0, so that
        // they fall due in the very next frame.
        game->bg->flash();
        game->soundManager->play("game", true);
      },
      0);
  frames(1);
  EXPECT_FLOAT_EQ(game->bg->bgRojo->alpha, 0.5f);
  ASSERT_TRUE(game->soundManager->channel);
  // The channel exists and has its volume after that single frame, so the sound manager was
  // reached after the call had run.
  EXPECT_NEAR(game->soundManager->channel->volume(), 0.1, 1e-9);
}

}  // namespace
