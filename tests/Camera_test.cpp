// The camera: following the party, zooming, the title drift, shaking, the
// clamp in the base and the end map, and jumping to a point.
#include "services/Camera.h"

#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "ModelFixture.h"
#include "WorldFixture.h"
#include "shell/ScriptVerbs.h"
#include "ui/HudControls.h"
#include "ui/Inventory.h"
#include "ui/Wallet.h"
#include "world/SpriteEntity.h"
#include "world/WorldConstants.h"

namespace {

// A hero whose life has run out.
struct FallenHero : SpriteEntity {
  using SpriteEntity::SpriteEntity;
  // Counts as fallen from the start, so the camera leaves this hero out of the party's middle and
  // can reach it only as the hero who fell last.
  bool alive() const override { return false; }
};

// One set of helpers over two bases, a bare world model or the whole game. The base is a template
// parameter, so its members have to be reached through `this->`, or the compiler does not look for
// them there.
template <class Base>
struct CameraOn : Base {
  // Chosen while compiling: the `if constexpr` branch not taken is never instantiated, so each
  // branch may name members that only its own base has.
  static constexpr bool kModel = std::is_base_of_v<ModelFixture, Base>;
  Camera* camera = nullptr;
  // The model's own camera on its world layer (the game has its own).
  std::unique_ptr<Camera> ownCamera;

  // The base's SetUp has to run first, since the camera is built on, or taken from, what it
  // prepares.
  void SetUp() override {
    Base::SetUp();
    if constexpr (kModel) {
      ownCamera = std::make_unique<Camera>(this->world, this->layers.main);
      camera = ownCamera.get();
    } else {
      camera = this->game->camera.get();
    }
    // Empties the hero list, so that the middle and the spread of the party come only from the
    // heroes a test places itself.
    this->sprites->delistAll(SpriteEntity::Kind::Hero);
    this->floorWholeMap();
  }

  // Takes cells, not pixels. A cell is 32 pixels wide and the hero stands in its middle, so column
  // 8 is drawn at 8 * 32 + 16 = 272.
  SpriteEntity* hero(int x, int y) {
    auto h = this->sprites->add(SpriteEntity::Kind::Hero, x, y, "warrior");
    h->addTo(x, y);
    return h;
  }

  SpriteEntity* fallenHero(int x, int y) {
    // The word `template` is needed because the type of `sprites` depends on Base; without it the
    // `<` would be read as "less than".
    auto h = this->sprites->template make<FallenHero>(std::string("warrior"), x, y, SpriteEntity::Kind::Hero);
    h->addTo(x, y);
    return h;
  }

  // Steps the camera alone. The rest of the world stands still, so a value such as flow.sleep
  // keeps what the test gave it.
  void run(int updates) {
    for (int i = 0; i < updates; ++i) camera->update();
  }

  // The world layer and the window.
  platform::Container& mainLayer() const {
    if constexpr (kModel) {
      return *this->layers.main;
    } else {
      return *this->game->layers.main;
    }
  }
  const Viewport& view() const {
    if constexpr (kModel) {
      return this->viewport;
    } else {
      return this->game->viewport;
    }
  }

  // The world point shown in the middle of the stage.
  platform::Point viewCentre() const {
    // Undoes the layer's transform: a world point is drawn at layer position + point * scale. With
    // an 800 wide stage, the layer at x -80 and scale 1, the middle shows (400 + 80) / 1 = 480.
    // Rotation is left out, so the result holds only while no shake turns the layer.
    const auto& l = mainLayer();
    return {(view().width / 2 - l.x) / l.scaleX, (view().height / 2 - l.y) / l.scaleY};
  }
};

// On a world alone.
using CameraTest = CameraOn<ModelFixture>;
// The whole game, on the stage of a window.
using CameraInGame = CameraOn<WorldFixture>;

TEST_F(CameraTest, FollowsThePartyWithTheCentreTwentyScreenPixelsBelowItsMiddle) {
  hero(8, 6);
  hero(12, 9);
  // Position and scale cover only a share of the remaining way in each update, 1% for zooming in,
  // so it takes a long run until both have settled.
  run(3000);
  // Middle of the cells' centres: x (272 + 400) / 2, y (208 + 304) / 2.
  float s = layers.main->scaleX;
  // The heroes stand 128 pixels apart in width and 96 in height. The height is 0.75 of the width,
  // so the width sets the zoom: 1.5 - 0.1024 = 1.3976. By the height it would be 1.404, outside
  // the tolerance.
  EXPECT_NEAR(s, 1.5 - 128 * 0.0008, 1e-3);
  EXPECT_FLOAT_EQ(layers.main->scaleY, s);
  platform::Point c = viewCentre();
  EXPECT_NEAR(c.x, 336, 2);
  // The 20 pixels are counted on the screen, so in world units they shrink with the zoom: 20 /
  // 1.3976 is about 14.3, which puts the centre near 270.3. An offset of 20 world pixels would
  // miss the tolerance.
  EXPECT_NEAR(c.y, 256 + 20 / s, 2);
  EXPECT_EQ(layers.main->x, std::round(layers.main->x)) << "whole pixels";
  EXPECT_EQ(layers.main->y, std::round(layers.main->y));
}

// Two smoothings follow each other: the goal covers 4.5% of the way to the goal point, then the
// layer covers 30% of the way to the goal as it stands after that move. In the other order the
// layer would not have moved yet.
TEST_F(CameraTest, OneUpdateMovesTheGoalAndTheLayerTheirShareOfTheWay) {
  flow.state = DirectorState::Pause;  // goal scale 1: no zoom
  hero(10, 5);
  camera->update();
  // Centre (336, 176 + 20); goal point (400 - 336, 225 - 196) = (64, 29).
  EXPECT_DOUBLE_EQ(camera->dx, 64 * 0.045);
  EXPECT_DOUBLE_EQ(camera->dy, 29 * 0.045);
  // 30% of 2.88 and of 1.305, rounded.
  EXPECT_EQ(layers.main->x, 1);
  // 0.3 * 1.305 = 0.39 rounds to 0, while 0.3 * 2.88 = 0.86 rounds to 1 on the other axis. The
  // goal keeps its fractions, so the small steps are not lost.
  EXPECT_EQ(layers.main->y, 0);
  EXPECT_EQ(camera->tick, 1);
}

// A single hero has no spread and gets the plain goal of the state. With goingNext set the goal is
// 2.75 in both states tried. The height takes over from the width once it reaches 0.8 of it, and
// the case with 256 by 320 sits exactly on that border.
TEST_F(CameraTest, GoalScaleFollowsStateAndSpreadAndZoomsInSlowlyOutFast) {
  struct Case {
    DirectorState state;
    bool goingNext;
    std::vector<std::pair<int, int>> cells;
    float startScale;
    double goal;
  };
  const Case cases[] = {
      {DirectorState::Pause, false, {{5, 5}}, 1, 1},
      {DirectorState::Dungeon, false, {{5, 5}}, 1, 1.5},
      {DirectorState::Dungeon, true, {{5, 5}}, 1, 2.75},
      {DirectorState::Pause, true, {{5, 5}}, 1, 2.75},
      // 320 pixels wide: 0.0008 per pixel off.
      {DirectorState::Dungeon, false, {{2, 5}, {12, 5}}, 1, 1.5 - 320 * 0.0008},
      // 320 pixels tall and no wider: 0.001 per pixel off.
      {DirectorState::Dungeon, false, {{5, 2}, {5, 12}}, 1, 1.5 - 320 * 0.001},
      // Width 320, height 256 = 0.8 of it: the height rules.
      {DirectorState::Dungeon, false, {{2, 2}, {12, 10}}, 1, 1.5 - 256 * 0.001},
      {DirectorState::Dungeon, false, {{5, 5}}, 3, 1.5},
      {DirectorState::Pause, false, {{5, 5}}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " goingNext " << c.goingNext << " start " << c.startScale);
    // Heroes left from the case before would widen the spread and so lower the goal scale.
    sprites->delistAll(SpriteEntity::Kind::Hero);
    for (auto [x, y] : c.cells) hero(x, y);
    flow.state = c.state;
    party.goingNext = c.goingNext;
    camera->setScale(c.startScale);
    camera->update();
    // The goal scale takes its full value in one update; only the layer's own scale creeps toward
    // it.
    EXPECT_NEAR(camera->ds, c.goal, 1e-9);
    double e = c.goal - c.startScale;
    // From 1 toward 1.5 one update gives 1 + 0.5 * 0.01 = 1.005; from 3 back to 1.5 it gives 3 -
    // 1.5 * 0.05 = 2.925.
    double rate = e > 0 ? 0.01 : 0.05;
    EXPECT_NEAR(layers.main->scaleX, c.startScale + e * rate, 1e-5);
    EXPECT_FLOAT_EQ(layers.main->scaleY, layers.main->scaleX);
  }
}

TEST_F(CameraTest, ZoomingInPushesTheGoalOutward) {
  hero(5, 5);  // dungeon: goal scale 1.5 against 1
  // The push grows with the goal's own distance from 0, so the goal starts away from it: 0.25% of
  // -100 is -0.25 and of -40 is -0.1.
  camera->dx = -100;
  camera->dy = -40;
  camera->update();
  // -100 - 0.25 = -100.25, then 4.5% toward the goal point.
  double gx = std::trunc(400 - 176 * 1.005), gy = std::trunc(225 - (176 + 20) * 1.005);
  // The goal point already uses the new scale 1.005: 400 - 176.88 = 223.12, cut to 223. The push
  // comes before the approach, so x ends at -100.25 + 323.25 * 0.045, about -85.7.
  EXPECT_NEAR(camera->dx, -100.25 + (gx + 100.25) * 0.045, 1e-9);
  EXPECT_NEAR(camera->dy, -40.1 + (gy + 40.1) * 0.045, 1e-9);
}

// Three heroes lie far apart and the one to show is neither the first nor the last in the list, so
// picking by list order would fail. Columns 3 to 26 are 736 pixels apart; with a spread correction
// the dungeon's scale would drop from 1.5 to about 0.91.
TEST_F(CameraTest, WithTheWholePartyDeadTheViewGoesToTheHeroWhoFellLast) {
  struct Case {
    DirectorState state;
    double goal;
  };
  for (const Case& c : {Case{DirectorState::Pause, 3}, Case{DirectorState::Dungeon, 1.5}}) {
    SCOPED_TRACE(c.state);
    sprites->delistAll(SpriteEntity::Kind::Hero);
    fallenHero(3, 3);
    auto last = fallenHero(20, 14);
    fallenHero(26, 4);
    flow.lastDeadHero = last;
    flow.state = c.state;
    camera->setScale(1);
    camera->update();
    EXPECT_DOUBLE_EQ(camera->ds, c.goal) << "no spread correction";
    run(3000);
    EXPECT_NEAR(layers.main->scaleX, c.goal, 1e-3);
    platform::Point centre = viewCentre();
    EXPECT_NEAR(centre.x, last->image->x, 2);
    EXPECT_NEAR(centre.y, last->image->y, 2) << "the drawing itself, not 20 pixels below";
  }
}

TEST_F(CameraTest, NobodyToLookAtLeavesTheGoalWhereItIs) {
  flow.state = DirectorState::Pause;
  fallenHero(3, 3);
  flow.lastDeadHero.reset();
  camera->setScale(3);  // already at the goal scale: no zoom push
  camera->dx = -120;
  camera->dy = -80;
  run(5);
  EXPECT_DOUBLE_EQ(camera->dx, -120);
  EXPECT_DOUBLE_EQ(camera->dy, -80);
  EXPECT_DOUBLE_EQ(camera->ds, 3);
}

// On the title the goal is set outright instead of approached, so one update is enough and the
// hero on the map has no say. At tick 157 x is near its peak of 100 and y is about -200 + 70.7 =
// -129.3.
TEST_F(CameraTest, TitleScreenDriftsAndTheBaseSinks) {
  hero(14, 11);
  flow.state = DirectorState::Menu;
  flow.titleTicks = 157;
  camera->update();
  EXPECT_DOUBLE_EQ(camera->dx, std::sin(1.57) * 100);
  EXPECT_DOUBLE_EQ(camera->dy, -200 + std::sin(0.785) * 100);

  // In the tutorial's base (no clamp in StartGame) the goal sits 2 / 0.045
  // pixels below the follow point.
  flow.state = DirectorState::StartGame;
  run(3000);
  double followY = std::trunc(225 - (368 + 20) * layers.main->scaleX);
  // Each update closes 4.5% of the gap to the follow point and adds 2. The two balance where 0.045
  // * gap = 2, which is a gap of about 44.4.
  EXPECT_NEAR(camera->dy, followY + 2 / 0.045, 0.5);
}

TEST_F(CameraTest, BaseAndEndMapKeepTheViewInsideTheWorld) {
  camera->updateLayerSize();
  ASSERT_EQ(camera->layerWidth, 960);
  ASSERT_EQ(camera->layerHeight, 960);
  struct Case {
    DirectorState state;
    int dungeon;
    bool clamped;
  };
  using enum DirectorState;
  // The end map is clamped by its dungeon index, in a pause as well as in play. The Wildlands row
  // is the counter-check: a hero in the corner there pulls the view past the map's edge.
  const Case cases[] = {{Base, world::kBaseDungeon, true},
                        {Dungeon, world::kTheEnd, true},
                        {Pause, world::kTheEnd, true},
                        {Dungeon, world::kWildlands, false}};
  for (const Case& c : cases) {
    for (auto [x, y] : {std::pair{0, 0}, std::pair{world::kLastCell, world::kLastCell}}) {
      SCOPED_TRACE(testing::Message() << c.state << " dungeon " << c.dungeon << " hero at " << x << "," << y);
      sprites->delistAll(SpriteEntity::Kind::Hero);
      hero(x, y);
      flow.state = c.state;
      level->currentDungeonIndex = c.dungeon;
      camera->setScale(1);
      // Starts each case from the middle of the map, so nothing is carried over from the corner
      // visited before.
      camera->frame(480, 480);
      run(600);
      // The map at the scale it is drawn at now covers the whole stage.
      const auto& l = *layers.main;
      const double size = 960.0 * l.scaleX + 0.5;  // half a pixel for the rounding
      // The map covers the stage when its left edge is at or before 0 and its right edge at or
      // past 800. At scale 1.5 the map is 1440 wide, so x may lie between -640 and 0.
      bool inside = l.x <= 0 && l.x >= 800 - size && l.y <= 0 && l.y >= 450 - size;
      EXPECT_EQ(inside, c.clamped) << l.x << "," << l.y << " at " << l.scaleX;
      if (c.clamped) {
        // The goal has to stay inside as well, not only the layer that trails it.
        EXPECT_TRUE(camera->dx <= 0 && camera->dx >= 800 - size) << camera->dx;
        EXPECT_TRUE(camera->dy <= 0 && camera->dy >= 450 - size) << camera->dy;
      }
    }
  }
}

// The size is 960 * 2, and the layer's offset of -300 does not enter into it: it is an extent, not
// the position of the far edge.
TEST_F(CameraTest, LayerSizeIsMeasuredWithItsScale) {
  camera->setScale(2);
  layers.main->x = -300;
  camera->updateLayerSize();
  EXPECT_EQ(camera->layerWidth, 1920);
  EXPECT_EQ(camera->layerHeight, 1920);
  EXPECT_FLOAT_EQ(layers.main->scaleY, 2);
}

// The layer goes to half the stage minus point * scale, is then held between stage - layer size
// and 0, and is cut to whole pixels. For x 400.3 at scale 1.5 that is 400 - 600.45 = -200.45, cut
// to -200. The 20 pixels used for following the party are not added here.
TEST_F(CameraTest, FrameJumpsToAPointAndStaysInsideTheWorld) {
  camera->updateLayerSize();
  struct Case {
    double x, y, scale;
    bool limit;
    float ex, ey;
  };
  const Case cases[] = {
      {480, 480, 1, true, -80, -255},    // middle: untouched
      {940, 300, 1, true, -160, -75},    // right edge: 800 - 960
      {480, 940, 1, true, -80, -510},    // bottom edge: 450 - 960
      {10, 10, 1, true, 0, 0},           // top-left corner
      {940, 940, 1, false, -540, -715},  // no limit
      {10.7, 10.7, 1, false, 389, 214},  // cut toward zero
      {400.3, 200.3, 1.5, true, -200, -75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " scale " << c.scale << " limit " << c.limit);
    camera->limit = c.limit;
    camera->setScale(c.scale);
    // Measured again after each change of scale, because the size includes it: at 1.5 the layer is
    // 1440 wide and x may go down to -640.
    camera->updateLayerSize();
    camera->frame(c.x, c.y);
    EXPECT_FLOAT_EQ(layers.main->x, c.ex);
    EXPECT_FLOAT_EQ(layers.main->y, c.ey);
    // Goal and layer jump together; with the old goal kept, the next update would pull the layer
    // back toward it.
    EXPECT_DOUBLE_EQ(camera->dx, c.ex);
    EXPECT_DOUBLE_EQ(camera->dy, c.ey);
  }
}

// The game on the stage of a window of another shape: the stage stays 800
// units wide while the window's pixels are not stage units.
struct CameraInAWindow : CameraInGame {
  // Left empty because googletest calls it before the test body, when there is no window yet. The
  // body calls CameraInGame::SetUp itself once per window.
  void SetUp() override {}
  // Lets the game go before the window it runs in. The body calls this at the end of each pass and
  // googletest calls it once more, so a second call with nothing left must do no harm.
  void TearDown() override {
    game.reset();
    app = nullptr;
  }
};

TEST_F(CameraInAWindow, AJumpCentresOnTheStageWhateverTheWindowsPixels) {
  struct Case {
    int pixelWidth, pixelHeight;
    double x, y, scale;
  };
  const Case cases[] = {
      {1280, 720, 480, 400, 1},     // 16:9, 1.6 pixels a unit
      {1024, 768, 300, 500, 1.5},   // 4:3
      {2560, 1080, 600, 200, 1.5},  // 64:27
      {600, 800, 480, 480, 1},      // 3:4, fewer pixels than units
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixelWidth << " x " << c.pixelHeight);
    platform::Application window;
    ASSERT_TRUE(window.init({.width = c.pixelWidth, .height = c.pixelHeight, .headless = true}, nullptr));
    app = &window;
    CameraInGame::SetUp();
    ASSERT_EQ(game->viewport.width, 800);
    // With the clamp on, a point near the map's edge would be moved away from the middle of the
    // stage.
    camera->limit = false;
    camera->setScale(c.scale);
    camera->frame(c.x, c.y);
    platform::Point centre = viewCentre();
    // The layer's position is cut to whole units, so the centre may be off by less than one.
    EXPECT_NEAR(centre.x, c.x, 1);
    EXPECT_NEAR(centre.y, c.y, 1);
    EXPECT_DOUBLE_EQ(camera->dx, game->layers.main->x);
    EXPECT_DOUBLE_EQ(camera->dy, game->layers.main->y);
    TearDown();
  }
}

// A player of every dungeon, with two heroes and with four, back in the base
// from the title screen (or from a raid), in windows of four shapes: each door
// of the base and its label are wholly on the stage, no label lies under a
// control of the HUD, and a tap where a door is drawn opens it.
TEST_F(CameraInAWindow, EveryBaseDoorAndLabelIsWhollyOnTheStageAndTheDoorOpensWhereItIsDrawn) {
  const std::pair<int, int> shapes[] = {{1280, 720}, {1024, 768}, {2560, 1080}, {600, 800}};
  for (auto [w, h] : shapes) {
    for (int heroes : {2, 4}) {
      SCOPED_TRACE(testing::Message() << w << " x " << h << ", " << heroes << " heroes");
      platform::Application window;
      ASSERT_TRUE(window.init({.width = w, .height = h, .headless = true}, nullptr));
      app = &window;
      CameraInGame::SetUp();
      window.stage().addChild(game);
      Player& player = *director->player;
      const char* keys[] = {"warrior", "healer", "archer", "wizard"};
      for (int i = 0; i < heroes; ++i) player.createHero(keys[i]);
      player.dungeons = 111111;
      const platform::Stage& stage = window.stage();
      // Touching the border still counts as being on the stage.
      auto onStage = [&](const platform::Rect& r) {
        return r.x >= 0 && r.y >= 0 && r.right() <= stage.stageWidth && r.bottom() <= stage.stageHeight;
      };
      // Strict comparisons: a label that ends at 100 and a control that begins at 100 only touch
      // and do not overlap.
      auto overlap = [](const platform::Rect& a, const platform::Rect& b) {
        return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
      };
      ScriptVerbs::Context context{window, *game, {}, {}, {}};
      std::vector<int> doors = {world::kWildlands, world::kTheVoid, world::kTheEnd};
      if (heroes == 4) doors = {world::kWildlands, world::kTheVoid, world::kLandOfTheDead, world::kKingsKeep, world::kTheEnd};
      for (int index : doors) {
        SCOPED_TRACE(testing::Message() << "door " << index);
        // The Wildlands come first and are reached from the title. Each later door is reached from
        // a raid, since the pass before ended inside a dungeon.
        if (index == world::kWildlands) {
          director->leaveTitle();
        } else {
          director->goBase();
        }
        // Two seconds of game time, for the camera to glide to its place before anything is
        // measured.
        for (int i = 0; i < 120; ++i) game->update(1.0 / 60);
        for (const auto& tile : grid->tiles.flat()) {
          // Tiles without an index in their data read as -1, which matches none of the doors.
          if (!tile || tile->data.value("index", -1) != index) continue;
          const platform::Rect r = tile->image->bounds(nullptr);
          EXPECT_TRUE(onStage(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height << " on " << stage.stageHeight;
        }
        // And so is every label over the doors, clear of the HUD's controls.
        for (const Tooltip* label : director->tooltipList) {
          // Bubbles that belong to an actor are speech, not door labels, and removed ones may
          // still be in the list.
          if (label->removed() || label->target.actor) continue;
          const platform::Rect r = label->holder->bounds(nullptr);
          EXPECT_TRUE(onStage(r)) << label->text << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
          const HudControls& hud = *player.hud;
          const std::pair<const char*, const platform::DisplayObject*> controls[] = {
              {"gold", player.wallet->holder.get()},       {"inventory", player.inventoryPanel->icon.get()},
              {"tap power", hud.holderClickPower.get()},   {"auto-sell", hud.holderAutoSell.get()},
              {"auto-raid", hud.autoBtn.get()},            {"pause", hud.pauseBtn.get()},
              {"sound", hud.soundBtn.get()}};
          for (auto [what, control] : controls) {
            if (!control->visible || control->alpha <= 0) continue;
            EXPECT_FALSE(overlap(r, control->bounds(nullptr))) << label->text << " under " << what;
          }
        }
        ScriptVerbs::find("door")->run(context, {std::to_string(index)});
        EXPECT_EQ(director->state, DirectorState::Dungeon);
        EXPECT_EQ(level->currentDungeonIndex, index);
      }
      // The window and its stage live until the end of this pass, so the game leaves the stage
      // before TearDown lets go of it.
      game->removeFromParent();
      TearDown();
    }
  }
}

// Each call draws anew and replaces the time instead of adding to it. Strength 7 gives offsets
// from -3.5 up to, but not including, 3.5. The pair 25 and 26 pins the border for turning, and 200
// draws make sure a turn would be noticed.
TEST_F(CameraTest, ShakeDrawsOffsetsWithinHalfTheStrengthAndTurnsOnlyAboveTwentyFive) {
  for (double s : {3.0, 7.0, 20.0, 25.0, 26.0, 40.0}) {
    SCOPED_TRACE(s);
    bool turned = false;
    for (int i = 0; i < 200; ++i) {
      camera->shake(10, s);
      EXPECT_EQ(camera->shakeTime, 10);
      EXPECT_DOUBLE_EQ(camera->shakeStrengh, s);
      EXPECT_GE(camera->shakeX, -s / 2);
      EXPECT_LT(camera->shakeX, s / 2);
      EXPECT_GE(camera->shakeY, -s / 2);
      EXPECT_LT(camera->shakeY, s / 2);
      EXPECT_GE(camera->shakeR, -0.1);
      EXPECT_LT(camera->shakeR, 0.1);
      turned = turned || camera->shakeR != 0;
    }
    EXPECT_EQ(turned, s > 25);
  }
  camera->shake(4);
  EXPECT_DOUBLE_EQ(camera->shakeStrengh, 10);
}

TEST_F(CameraTest, ShakesOfStrengthTwentyFiveOrLessNeverTurnTheView) {
  flow.state = DirectorState::Pause;
  hero(10, 7);
  for (double s : {3.0, 20.0, 25.0}) {
    camera->shake(30, s);
    // Ten updates more than the shake lasts, so its end is covered too.
    for (int i = 0; i < 40; ++i) {
      camera->update();
      ASSERT_EQ(layers.main->rotation, 0) << "strength " << s;
    }
  }
  camera->shake(30, 40);
  bool turned = false;
  for (int i = 0; i < 30; ++i) {
    camera->update();
    turned = turned || layers.main->rotation != 0;
  }
  EXPECT_TRUE(turned);
}

TEST_F(CameraTest, WithTheOptionOffShakeChangesNothing) {
  flow.state = DirectorState::Pause;
  hero(10, 7);
  party.screenshake = false;
  camera->shake(30, 40);
  EXPECT_EQ(camera->shakeTime, 0);
  // Still the default 10, not the 40 passed in: with the option off the call stores nothing at
  // all.
  EXPECT_DOUBLE_EQ(camera->shakeStrengh, 10);
  EXPECT_EQ(camera->shakeX, 0);
  EXPECT_EQ(camera->shakeY, 0);
  EXPECT_EQ(camera->shakeR, 0);

  // The view moves exactly as an unshaken one does.
  std::vector<std::pair<float, float>> shaken;
  for (int i = 0; i < 20; ++i) {
    camera->update();
    shaken.emplace_back(layers.main->x, layers.main->y);
    EXPECT_EQ(layers.main->rotation, 0);
  }
  // At scale 1 in a pause there is no zoom, so putting back the layer and the goal restores the
  // whole start. The second run then takes the very same steps and can be compared exactly.
  layers.main->x = layers.main->y = 0;
  camera->dx = camera->dy = 0;
  for (int i = 0; i < 20; ++i) {
    camera->update();
    EXPECT_EQ(shaken[i], std::make_pair(layers.main->x, layers.main->y)) << i;
  }
}

TEST_F(CameraTest, ShakeRedrawsEveryThirdUpdateAndAddsItsOffsetsToTheGoal) {
  flow.state = DirectorState::Pause;  // no party: the goal only moves by the shake
  camera->setScale(3);                     // already at the goal scale: no zoom push
  camera->shake(9, 10);
  // The remaining time before the update decides: offsets are redrawn at 9, 6 and 3 and serve for
  // three updates each. The redraw comes before the adding, so the goal moves by the new offsets.
  for (int left = 9; left > 0; --left) {
    double oldX = camera->shakeX, oldY = camera->shakeY, oldDx = camera->dx, oldDy = camera->dy;
    camera->update();
    EXPECT_EQ(camera->shakeTime, left - 1);
    EXPECT_EQ(camera->shakeX != oldX, left % 3 == 0) << "at " << left;
    EXPECT_EQ(camera->shakeY != oldY, left % 3 == 0) << "at " << left;
    EXPECT_DOUBLE_EQ(camera->dx, oldDx + camera->shakeX);
    EXPECT_DOUBLE_EQ(camera->dy, oldDy + camera->shakeY);
  }
  double dx = camera->dx;
  camera->update();
  EXPECT_DOUBLE_EQ(camera->dx, dx) << "done: no more offsets";
  EXPECT_EQ(camera->shakeTime, 0);
}

TEST_F(CameraTest, AFrozenWorldKeepsTheShakesRemainingTime) {
  flow.state = DirectorState::Pause;
  camera->shake(8, 10);
  camera->update();
  ASSERT_EQ(camera->shakeTime, 7);
  // Any sleep other than 0 tried here freezes the countdown, the negative one too. At 7, not a
  // multiple of 3, the offsets are not redrawn, so the same ones are added in all five updates and
  // cannot cancel out.
  for (int sleep : {3, -1}) {
    flow.sleep = sleep;
    double dx = camera->dx;
    run(5);
    EXPECT_EQ(camera->shakeTime, 7) << "sleep " << sleep;
    EXPECT_NE(camera->dx, dx) << "the view still shakes";
  }
  flow.sleep = 0;
  run(7);
  EXPECT_EQ(camera->shakeTime, 0);
}

}  // namespace
