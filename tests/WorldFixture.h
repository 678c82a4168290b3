#pragma once
// A game built without a window, for tests of the world.
#include <memory>

#include <gtest/gtest.h>

#include "flow/Director.h"
#include "flow/Player.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/system/TimerQueue.h"
#include "platform/system/WebOpener.h"
#include "services/Camera.h"
#include "shell/Embed.h"
#include "shell/Game.h"
#include "ui/Menu.h"
#include "ui/Tooltip.h"
#include "world/LevelManager.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntity.h"
#include "world/TileEntityManager.h"
#include "world/WorldConstants.h"

struct WorldFixture : ::testing::Test {
  platform::AudioSystem audio;
  platform::TimerQueue timers{[] { return uint64_t{0}; }};
  platform::WebOpener web;
  std::shared_ptr<Game> game;
  Director* director = nullptr;
  TileEntityManager* grid = nullptr;
  SpriteEntityManager* sprites = nullptr;
  LevelManager* level = nullptr;
  // When set before build(), the game runs on this application's stage and
  // takes its size.
  platform::Application* app = nullptr;

  void SetUp() override { build(false); }

  void build(bool mobile) {
    GameServices s;
    s.audio = &audio;
    s.timers = &timers;
    s.web = &web;
    s.app = app;
    const float width = app ? app->stage().stageWidth : 800, height = app ? app->stage().stageHeight : 450;
    game = Game::create(s, mobile, true, width, height);
    if (mobile) {
      for (int i = 0; i < 3; ++i) game->update(1.0 / 60);
    }
    ASSERT_EQ(game->state, GameState::Init) << (game->initErrors.empty() ? "" : game->initErrors[0]);
    director = game->director.get();
    grid = director->tileEntityManager;
    sprites = director->spriteEntityManager;
    level = director->levelManager;
    // An empty floor to build on, with known records, no party and the
    // camera at rest.
    director->state = DirectorState::Dungeon;
    // Past the title screen: its pictures are gone.
    director->menu->holder->touchable = false;
    game->layers.menu->visible = false;
    director->levelManager->clear();
    director->juggler.purge();
    for (Tooltip* t : director->tooltipList) t->doRemove();
    director->player->heroes.clear();
    // A player past the tutorial; the tutorial's own tests start it again.
    director->player->tutorialState = TutorialState::Ended;
    sprites->discardAll(SpriteEntity::Kind::Hero);
    sprites->sweep();
    game->layers.main->x = game->layers.main->y = 0;
    game->layers.main->setScale(1);
    game->camera->dx = game->camera->dy = 0;
    game->camera->ds = 1;
    director->levelManager->currentFloor = {{"name", "bog_green"}, {"variations", 4}, {"tileMapId", 1}};
    director->levelManager->alternativeFloor = {{"name", "sandstone_floor"}, {"variations", 9}, {"tileMapId", 13}};
    director->levelManager->currentWall = {{"name", "brick_brown"}, {"variations", 8}, {"tileMapId", 17}};
    director->levelManager->alternativeWall = director->levelManager->currentWall;
  }

  // The party, by the name the model's fixture gives it too.
  Party& playerParty() { return *director->player; }
  platform::Juggler& juggler() { return director->juggler; }

  // The typed records read anew from the game's data, after a test changed it.
  void readContent() { game->embed->readContent(); }

  // A rectangle of floor tiles.
  void floorArea(int x0, int y0, int w, int h) {
    for (int x = x0; x < x0 + w; ++x) {
      for (int y = y0; y < y0 + h; ++y) grid->addTile("floor", x, y);
    }
  }

  // Floor on every cell of the map.
  void floorWholeMap() { floorArea(0, 0, world::kMapWidth, world::kMapHeight); }
};
