#include "world/World.h"

#include "platform/system/Juggler.h"
#include "world/LevelManager.h"
#include "world/Pathfinder.h"
#include "world/SpriteEntityManager.h"
#include "world/TileEntityManager.h"
#include "world/WorldConstants.h"

World::World(const Setup& setup, WorldFlow& flow)
    : setup_(setup),
      flow_(flow),
      juggler_(std::make_unique<platform::Juggler>()),
      pathFinder_(std::make_unique<Pathfinder>()),
      level_(std::make_unique<LevelManager>(*this)),
      tileGrid_(std::make_unique<TileEntityManager>(*this, world::kMapWidth, world::kMapHeight)),
      sprites_(std::make_unique<SpriteEntityManager>(*this)) {}

// The entities go before the tile grid, the grid before the level generator,
// and the scheduler last, as they were built.
World::~World() = default;
