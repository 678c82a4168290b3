/*
 * Builds a still scene of a small room, figures, particle bursts, sample text and interface
 * panels, all drawn from the resources that Embed loads. The constructor does the work in one
 * pass: it creates the layers first, because the build methods add their pictures straight into
 * them. Room, figures and particles share the scaled world container, while text and panels go
 * into a separate layer above it at stage scale. After that, resize refits the backdrop and leaves
 * the rest where it was placed.
 */
#include "shell/Showcase.h"

#include "platform/display/TextField.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/render/TextureAtlas.h"
#include "shell/Bg.h"
#include "shell/Embed.h"
#include "world/WorldConstants.h"

Showcase::Showcase(float stageWidth, float stageHeight)
    : scene(std::make_shared<platform::Container>()), embed_(std::make_unique<Embed>(nullptr)) {
  // When the resources fail to load, the scene stays an empty container and the layers stay null,
  // so the build methods must not run; errors() still works because embed_ exists.
  if (!embed_->ok()) return;
  backdrop_ = platform::Image::create(embed_->bgTexture);
  backdrop_->blendMode = platform::BlendMode::None;
  scene->addChild(backdrop_);
  resize(stageWidth, stageHeight);

  auto make = [] { return std::make_shared<platform::Container>(); };
  world_ = make(), tiles_ = make(), ceiling_ = make(), sprites_ = make(), particles_ = make(), ui_ = make();
  // Children draw in the order they are added, so this list puts sprites over the ceiling and
  // particles over sprites.
  for (const auto& layer : {tiles_, ceiling_, sprites_, particles_}) world_->addChild(layer);
  // A world point p lands at 10 + 1.2 * p.x, 60 + 1.2 * p.y: the warrior's 64, 86 shows at 86.8,
  // 163.2.
  world_->setScale(1.2f);
  world_->x = 10;
  world_->y = 60;
  scene->addChild(world_);
  scene->addChild(ui_);

  buildRoom();
  placeFigures();
  catchParticles();
  writeFonts();
  placePanels();
}

Showcase::~Showcase() = default;

const std::vector<std::string>& Showcase::errors() const { return embed_->errors; }

void Showcase::resize(float stageWidth, float stageHeight) {
  // There is no backdrop after a failed load.
  if (backdrop_) Bg::cover(*backdrop_, stageWidth, stageHeight);
}

std::shared_ptr<platform::Image> Showcase::place(platform::Container& layer, const std::string& name, float x,
                                                 float y) {
  // The position is in the layer's own units, and a later call draws over an earlier one.
  auto image = platform::Image::create(embed_->atlas.region(name));
  image->x = x;
  image->y = y;
  layer.addChild(image);
  return image;
}

// A small room: floor, walls, a door and the stairs.
void Showcase::buildRoom() {
  const int w = 11, h = 6;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::string name;
      if (y == 0 || y == h - 1 || x == 0 || x == w - 1) {
        name = "wall/brick_brown" + std::to_string((x + y) % 8);
      } else {
        // The products scatter the nine floor pictures without randomness, so each run looks the
        // same: x 4, y 1 gives 31 % 9 = 4.
        name = "floor/sandstone_floor" + std::to_string((x * 7 + y * 3) % 9);
      }
      // Door and stairs replace the name before the tile is placed, so a cell holds one picture.
      if (x == 5 && y == h - 1) name = "door";
      if (x == 8 && y == 2) name = "stone_stairs_down";
      place(*tiles_, name, world::kTileSize * x, world::kTileSize * y);
    }
  }
  for (int x = 1; x < w - 1; ++x) place(*ceiling_, "ceiling", world::kTileSize * x, world::kTileSize * 1);
}

// The warrior in full gear, the other heroes, enemies and loot.
void Showcase::placeFigures() {
  auto body = [&](const std::string& name, float cx, float cy) {
    auto c = std::make_shared<platform::Container>();
    c->x = cx;
    c->y = cy;
    // The pivot puts local point 16, 32 at cx, cy, so a negative scaleX mirrors a figure about cx
    // instead of shifting it aside.
    c->pivotX = 16;
    c->pivotY = 32;
    place(*c, name, 0, 0);
    sprites_->addChild(c);
    return c;
  };
  auto warrior = body("warrior", 64, 86);
  for (const char* worn :
       {"overlayItems/chest/chain_mail", "overlayItems/boots/leather_boots", "overlayItems/head/horned_helm",
        "overlayItems/shield/kite_shield", "overlayItems/weapon/battle_axe"}) {
    // Worn pictures join the warrior's container at its origin, so they line up with the body and
    // stack in list order.
    if (embed_->atlas.has(worn)) place(*warrior, worn, 0, 0);
  }
  body("healer", 104, 86);
  body("archer", 144, 86);
  body("wizard", 184, 86);
  body("enemies/animal/bear", 250, 140)->scaleX = -1;
  body("enemies/weird/floating_skull", 290, 100);
  body("enemies/human/halberdine", 200, 150);
  for (int i = 0; auto name : {"items/gold/pile", "items/ring/ruby", "items/usable/box"}) {
    place(*sprites_, name, 60.0f + 30 * i++, 125)->setScale(0.8f);
  }
  // Added to the world after its four layers, the life bar draws above the particles too.
  place(*world_, "lifeBarBg", 49, 50);
  place(*world_, "lifeBar", 50, 51);
}

// Particles, caught two thirds of a second after they started: a heal on the
// warrior, blood on the bear, fire on the skull. Nothing advances them later.
void Showcase::catchParticles() {
  struct Burst {
    const std::shared_ptr<platform::ParticleConfig>& config;
    const char* picture;
    float x, y;
  };
  // Each burst sits 16 units above its figure's anchor: the bear stands at y 140, its blood at
  // 124.
  for (const Burst& b :
       {Burst{embed_->healConfig, "bullet/snowflake", 64, 70}, Burst{embed_->bloodConfig, "bullet/blood", 250, 124},
        Burst{embed_->fireConfig, "bullet/fire", 290, 84}}) {
    if (!b.config) continue;
    auto e = platform::ParticleEmitter::create(*b.config, embed_->atlas.region(b.picture));
    e->emitterX = b.x;
    e->emitterY = b.y;
    e->start();
    for (int i = 0; i < 40; ++i) e->advanceTime(1.0 / 60);
    particles_->addChild(e);
  }
}

// Text in the three fonts.
void Showcase::writeFonts() {
  auto text = [&](const char* font, float size, const std::string& s, float x, float y, uint32_t colour) {
    auto t = platform::TextField::create(420, size * 1.4f, s, font, size, colour);
    t->setHAlign(platform::HAlign::Left);
    t->x = x;
    t->y = y;
    ui_->addChild(t);
  };
  text("AlwaysTogether50", 50, "Marrowdeep", 12, 0, 0xFFD870);
  text("AlwaysTogether24", 24, "Tap enemies, heal heroes: 16.8M$", 430, 70, 0xFFFFFF);
  text("AlwaysTogether16", 16, "The quick brown fox jumps over 1234567890 lazy rats.", 430, 100, 0xB0E0FF);
}

// Interface panels.
void Showcase::placePanels() {
  place(*ui_, "bgInventory", 14, 450 - 124);
  for (int row = 0; row < world::kInventoryRows; ++row) {
    for (int col = 0; col < world::kInventoryColumns; ++col) {
      // Cells are 33 apart, starting 7 inside the panel's corner at 14, 326: column 2, row 1 lands
      // at 87, 366.
      place(*ui_, "emptyItem", 14 + 7 + 33.0f * col, 450 - 124 + 7 + 33.0f * row);
    }
  }
  // Placed after the grid so the items draw over cells 0 and 1 of the first row.
  place(*ui_, "items/weapon/battle_axe", 14 + 7, 450 - 124 + 7);
  place(*ui_, "items/ring/ruby", 14 + 7 + 33, 450 - 124 + 7);
  place(*ui_, "confirm", 610, 200);
  place(*ui_, "bgStats", 430, 130);
  place(*ui_, "tooltipBg", 440, 240);
  place(*ui_, "bgWallet", 380, 4);
  place(*ui_, "tapPowerBg", 620, 134);
  for (int i = 0; auto name : {"soundBtn", "pauseBtn", "autoBtn", "inventoryBtn", "combinatorIcon"}) {
    place(*ui_, name, 520.0f + 54 * i++, 8);
  }
}
