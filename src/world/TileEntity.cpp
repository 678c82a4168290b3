#include "world/TileEntity.h"

#include <cmath>
#include <numbers>

#include "actors/Party.h"
#include "platform/display/TouchEvent.h"
#include "platform/render/TextureAtlas.h"
#include "shell/ImagePool.h"
#include "world/Feedback.h"
#include "world/Layers.h"
#include "world/TileEntityManager.h"
#include "world/World.h"
#include "world/WorldConstants.h"
#include "world/WorldFlow.h"

TileEntity::TileEntity(TileEntityManager* owner, std::string tileType, int x, int y, std::string tex)
    : manager(owner),
      type(std::move(tileType)),
      walkable(type == "floor" || type == "stair" || type == "door"),
      texture(std::move(tex)),
      posX(x),
      posY(y) {}

TileEntity::~TileEntity() = default;

std::shared_ptr<TileEntity> TileEntity::create(TileEntityManager* manager, const std::string& type, int x, int y,
                                               const std::string& texture) {
  auto tile = std::make_shared<TileEntity>(manager, type, x, y, texture);
  World& world = manager->world;
  tile->image = world.images().getImage(texture);
  tile->image->blendMode = world.feedback().lowQuality() ? platform::BlendMode::None : platform::BlendMode::Normal;
  tile->image->name = "";
  tile->image->x = static_cast<float>(world::kTileSize * x);
  tile->image->y = static_cast<float>(world::kTileSize * y);
  tile->image->touchable = false;
  tile->image->alpha = 1;
  tile->image->rotation = 0;
  world.layers().tileHolder->addChild(tile->image);
  manager->tiles.set(x, y, tile);
  std::weak_ptr<TileEntity> weak = tile;
  tile->touchListener_ = tile->image->addEventListener(platform::TouchEvent::kType, [weak](platform::Event& e) {
    if (auto t = weak.lock()) t->touch(e);
  });
  return tile;
}

World& TileEntity::world() const { return manager->world; }

void TileEntity::setShadow() {
  if (type != "wall") return;
  const platform::TextureAtlas& atlas = world().atlas();
  if (shadows) shadows->removeFromParent();
  shadows = std::make_shared<platform::Container>();
  shadows->touchable = false;
  auto& grid = manager->tiles;
  auto open = [&](int x, int y) {
    const auto& t = grid.get(x, y);
    return !t || t->type == "floor";
  };
  auto isDoor = [&](int x, int y) {
    const auto& t = grid.get(x, y);
    return t && t->type == "door";
  };
  const float X = static_cast<float>(world::kTileSize * posX), Y = static_cast<float>(world::kTileSize * posY);
  auto strip = [&]() {
    auto s = platform::Image::create(atlas.region("ceiling"));
    s->touchable = false;
    shadows->addChild(s);
    return s;
  };
  const platform::TextureRegion& ceiling = atlas.region("ceiling");
  const float W = ceiling.width(), H = ceiling.height();
  const float pi = std::numbers::pi_v<float>;
  if (open(posX, posY - 1)) {
    auto s = strip();
    s->x = X;
    s->y = Y - H + 2;
  }
  if (open(posX, posY + 1)) {
    auto s = strip();
    s->rotation = pi;
    s->x = X + W;
    s->y = Y + 2 * H - 2;
    auto t = strip();
    t->x = X;
    t->y = Y;
  } else if (isDoor(posX, posY + 1)) {
    auto s = strip();
    s->x = X;
    s->y = Y;
  }
  if (open(posX + 1, posY)) {
    auto s = strip();
    s->scaleY = 0.75f;
    s->rotation = pi / 2;
    s->x = std::floor(X + 2.25f * 0.75f * H + 1);
    s->y = Y;
  }
  if (open(posX - 1, posY)) {
    auto s = strip();
    s->scaleY = 0.75f;
    s->rotation = -pi / 2;
    s->x = std::floor(X - 0.75f * H + 1);
    s->y = Y + W;
  }
  world().layers().tile->addChild(shadows);
}

void TileEntity::remove() {
  auto keep = shared_from_this();
  if (image) {
    image->removeEventListener(platform::TouchEvent::kType, touchListener_);
    image->name = "";
    image->touchable = false;
    world().images().add(image, texture);
  }
  if (shadows) {
    shadows->removeFromParent();
    shadows.reset();
  }
  if (manager->tiles.get(posX, posY).get() == this) manager->tiles.set(posX, posY, nullptr);
}

void TileEntity::touch(platform::Event& event) {
  auto& t = static_cast<platform::TouchEvent&>(event);
  if (t.phase != platform::TouchPhase::Began) return;
  if (!image || image->name.empty()) return;
  WorldFlow& flow = world().flow();
  Party& party = world().party();
  if (party.tutorialState == TutorialState::Intro && party.tutorial != 5) return;
  if (!data.contains("index") || !data["index"].is_number_integer()) return;
  int index = data["index"].get<int>();
  if (flow.isUnlocked(index)) {
    flow.enterDungeon(index);
  } else if (flow.dungeonPrice(index) <= party.gold()) {
    flow.unlockDungeon(*this);
  } else {
    party.sayFirstHero("Not enough gold");
  }
}
