/*
 * Keeps a copy of the setup but bare addresses of the attached objects, which must outlive it and
 * be attached before their accessors are used.
 */
#include "world/World.h"

World::World(const Setup& setup) : setup_(setup) {}

void World::attach(WorldFlow& flow, platform::Juggler& juggler, Pathfinder& pathFinder, LevelManager& level,
                   TileEntityManager& tileGrid, SpriteEntityManager& sprites) {
  flow_ = &flow;
  juggler_ = &juggler;
  pathFinder_ = &pathFinder;
  level_ = &level;
  tileGrid_ = &tileGrid;
  sprites_ = &sprites;
}

void World::attachParty(Party& party) { party_ = &party; }
