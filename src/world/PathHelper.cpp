#include "world/PathHelper.h"

#include "world/Pathfinder.h"

void PathHelper::clear() {
  path.emplace();
  pathAge = 0;
}

bool PathHelper::setPathTo(int x, int y) {
  if (ownCell && ownCell() == Cell{x, y}) return false;
  path = tryPathTo(x, y);
  pathAge = 0;
  return !path->empty();
}

bool PathHelper::setTarget(std::optional<Cell> target) {
  if (target) setPathTo(target->x, target->y);
  return path && !path->empty();
}

std::vector<Cell> PathHelper::tryPathTo(int x, int y) const {
  if (pathFinder == nullptr || !ownCell) return {};
  std::vector<Cell> found = pathFinder->getPath(ownCell(), {x, y});
  if (!found.empty()) {
    // The search starts with the actor's own cell and stops short of the
    // destination; the walker wants the opposite.
    found.erase(found.begin());
    found.push_back({x, y});
  }
  return found;
}

std::vector<Cell> PathHelper::tryTarget(std::optional<Cell> target) const {
  if (!target) return {};
  return tryPathTo(target->x, target->y);
}
