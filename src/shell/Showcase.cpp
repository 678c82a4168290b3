#include "shell/Showcase.h"

#include <string>

#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/TextureAtlas.h"
#include "shell/Embed.h"
#include "shell/Game.h"
#include "shell/ImagePool.h"
#include "world/WorldConstants.h"

namespace {

std::shared_ptr<platform::Image> place(Game* game, platform::Container& layer, const std::string& name, float x,
                                       float y) {
  auto image = game->imagePool->getImage(name);
  image->x = x;
  image->y = y;
  layer.addChild(image);
  return image;
}

}  // namespace

Showcase::Showcase(Game* owner) : game(owner) {
  buildRoom();
  placeFigures();
  startParticles();
  game->layers.main->setScale(1.2f);
  game->layers.main->x = 10;
  game->layers.main->y = 60;
  writeFonts();
  placePanels();
}

// A small room: floor, walls, a door and the stairs.
void Showcase::buildRoom() {
  auto& tiles = *game->layers.tileHolder;
  const int w = 11, h = 6;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::string name;
      if (y == 0 || y == h - 1 || x == 0 || x == w - 1) {
        name = "wall/brick_brown" + std::to_string((x + y) % 8);
      } else {
        name = "floor/sandstone_floor" + std::to_string((x * 7 + y * 3) % 9);
      }
      if (x == 5 && y == h - 1) name = "door";
      if (x == 8 && y == 2) name = "stone_stairs_down";
      place(game, tiles, name, world::kTileSize * x, world::kTileSize * y);
    }
  }
  for (int x = 1; x < w - 1; ++x) {
    auto strip = place(game, *game->layers.tile, "ceiling", world::kTileSize * x, world::kTileSize * 1);
    strip->touchable = false;
  }
}

// The warrior in full gear, the other heroes, enemies and loot.
void Showcase::placeFigures() {
  auto& sprites = *game->layers.sprite;
  auto body = [&](const std::string& name, float cx, float cy) {
    auto c = std::make_shared<platform::Container>();
    c->x = cx;
    c->y = cy;
    c->pivotX = 16;
    c->pivotY = 32;
    place(game, *c, name, 0, 0);
    sprites.addChild(c);
    return c;
  };
  auto warrior = body("warrior", 64, 86);
  for (const char* worn :
       {"overlayItems/chest/chain_mail", "overlayItems/boots/leather_boots", "overlayItems/head/horned_helm",
        "overlayItems/shield/kite_shield", "overlayItems/weapon/battle_axe"}) {
    if (game->atlas->has(worn)) place(game, *warrior, worn, 0, 0);
  }
  body("healer", 104, 86);
  body("archer", 144, 86);
  body("wizard", 184, 86);
  body("enemies/animal/bear", 250, 140)->scaleX = -1;
  body("enemies/weird/floating_skull", 290, 100);
  body("enemies/human/halberdine", 200, 150);
  for (int i = 0; auto name : {"items/gold/pile", "items/ring/ruby", "items/usable/box"}) {
    place(game, sprites, name, 60.0f + 30 * i++, 125)->setScale(0.8f);
  }
}

// Particles: a heal on the warrior, blood on the bear, fire on the skull.
void Showcase::startParticles() {
  struct Burst {
    const std::shared_ptr<platform::ParticleConfig>* config;
    const char* picture;
    float x, y;
  };
  for (const Burst& b : {Burst{&game->embed->healConfig, "bullet/snowflake", 64, 70},
                         Burst{&game->embed->bloodConfig, "bullet/blood", 250, 124},
                         Burst{&game->embed->fireConfig, "bullet/fire", 290, 84}}) {
    if (!*b.config) continue;
    auto e = platform::ParticleEmitter::create(**b.config, game->atlas->region(b.picture));
    e->emitterX = b.x;
    e->emitterY = b.y;
    e->start();
    game->layers.particle->addChild(e);
    if (game->services.particles) game->services.particles->add(e);
    for (int i = 0; i < 40; ++i) e->advanceTime(1.0 / 60);
    emitters.push_back(e);
  }
}

// Text in the three fonts.
void Showcase::writeFonts() {
  auto& ui = *game->layers.ui;
  auto text = [&](const char* font, float size, const std::string& s, float x, float y, uint32_t colour) {
    auto t = platform::TextField::create(420, size * 1.4f, s, font, size, colour);
    t->setHAlign(platform::HAlign::Left);
    t->x = x;
    t->y = y;
    ui.addChild(t);
    return t;
  };
  text("AlwaysTogether50", 50, "Marrowdeep", 12, 0, 0xFFD870);
  text("AlwaysTogether24", 24, "Tap enemies, heal heroes: 16.8M$", 430, 70, 0xFFFFFF);
  text("AlwaysTogether16", 16, "The quick brown fox jumps over 1234567890 lazy rats.", 430, 100, 0xB0E0FF);
}

// Interface panels.
void Showcase::placePanels() {
  auto& ui = *game->layers.ui;
  place(game, ui, "bgInventory", 14, 450 - 124);
  for (int row = 0; row < world::kInventoryRows; ++row) {
    for (int col = 0; col < world::kInventoryColumns; ++col) {
      place(game, ui, "emptyItem", 14 + 7 + 33.0f * col, 450 - 124 + 7 + 33.0f * row);
    }
  }
  place(game, ui, "items/weapon/battle_axe", 14 + 7, 450 - 124 + 7);
  place(game, ui, "items/ring/ruby", 14 + 7 + 33, 450 - 124 + 7);
  place(game, ui, "confirm", 610, 200);
  place(game, ui, "bgStats", 430, 130);
  place(game, ui, "tooltipBg", 440, 240);
  place(game, ui, "bgWallet", 380, 4);
  place(game, ui, "tapPowerBg", 620, 134);
  for (int i = 0; auto name : {"soundBtn", "pauseBtn", "autoBtn", "inventoryBtn", "combinatorIcon"}) {
    place(game, ui, name, 520.0f + 54 * i++, 8);
  }
  place(game, *game->layers.main, "lifeBarBg", 49, 50);
  place(game, *game->layers.main, "lifeBar", 50, 51);
}
