#pragma once
// A world without the game, for tests of the model: the game's data and
// pictures (loaded once per test program), bare layers, a recording
// presentation, a stand-in flow and a party, on an empty floor with known
// records. Nothing of the interface, the title screen or the director is built.
#include <memory>

#include <gtest/gtest.h>

#include "FakeFlow.h"
#include "FakeParty.h"
#include "RecordingFeedback.h"
#include "actors/Hero.h"
#include "core/ImagePool.h"
#include "platform/display/Container.h"
#include "platform/system/Juggler.h"
#include "shell/Embed.h"
#include "world/Layers.h"
#include "world/LevelManager.h"
#include "world/Pointer.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntityManager.h"
#include "world/Viewport.h"
#include "world/GameContent.h"
#include "world/World.h"
#include "world/WorldConstants.h"

struct ModelFixture : ::testing::Test {
  // The built-in assets, decoded on first use.
  static const Embed& assets() {
    static const Embed embed(nullptr);
    return embed;
  }

  static Layers bareLayers() {
    Layers l;
    for (auto* layer : {&l.bg, &l.main, &l.tile, &l.tileHolder, &l.sprite, &l.particle, &l.shadow, &l.message,
                        &l.tooltip, &l.ui, &l.dragged, &l.menu, &l.pause, &l.cursor})
      *layer = std::make_shared<platform::Container>();
    l.main->addChild(l.tile);
    l.tile->addChildAt(l.tileHolder, 0);
    l.main->addChild(l.sprite);
    l.main->addChild(l.particle);
    l.main->addChild(l.shadow);
    l.main->addChild(l.message);
    l.main->addChild(l.tooltip);
    return l;
  }

  World::Setup setup() {
    World::Setup s;
    s.data = &data;
    s.atlas = &assets().atlas;
    s.particles = {assets().healConfig, assets().bloodConfig, assets().fireConfig};
    s.images = &images;
    s.layers = &layers;
    s.viewport = &viewport;
    s.pointer = &pointer;
    s.feedback = &feedback;
    s.content = &content;
    return s;
  }
  // The typed records read anew from `data`, after a test changed it.
  void readContent() { content = GameContent(data); }

  // The test's own copy of the game data: a test may change it.
  nlohmann::json data = assets().json;
  GameContent content{data};
  Layers layers = bareLayers();
  Viewport viewport{800, 450, 1};
  Pointer pointer;
  ImagePool images{&assets().atlas};
  RecordingFeedback feedback;
  FakeFlow flow{data};
  World world{setup(), flow};
  FakeParty party{world};
  TileEntityManager* grid = &world.tileGrid();
  SpriteEntityManager* sprites = &world.sprites();
  LevelManager* level = &world.level();

  ModelFixture() {
    flow.setParty(party);
    // A player past the tutorial.
    party.tutorialState = TutorialState::Ended;
    level->currentFloor = {{"name", "bog_green"}, {"variations", 4}, {"tileMapId", 1}};
    level->alternativeFloor = {{"name", "sandstone_floor"}, {"variations", 9}, {"tileMapId", 13}};
    level->currentWall = {{"name", "brick_brown"}, {"variations", 8}, {"tileMapId", 17}};
    level->alternativeWall = level->currentWall;
  }

  ~ModelFixture() override {
    // As the director leaves: the scheduled calls, the pieces, the entities,
    // then the tiles.
    world.juggler().purge();
    flow.tooltipList.clear();
    flow.messageList.clear();
    flow.bulletList.clear();
    sprites->clear();
    party.heroes.clear();
    sprites->discardAll(SpriteEntity::Kind::Hero);
    sprites->sweep();
    grid->clear();
  }

  // The party, by the name the game's fixture gives it too.
  Party& playerParty() { return party; }
  platform::Juggler& juggler() { return world.juggler(); }

  // A rectangle of floor tiles.
  void floorArea(int x0, int y0, int w, int h) {
    for (int x = x0; x < x0 + w; ++x) {
      for (int y = y0; y < y0 + h; ++y) grid->addTile("floor", x, y);
    }
  }

  // Floor on every cell of the map.
  void floorWholeMap() { floorArea(0, 0, world::kMapWidth, world::kMapHeight); }
};
