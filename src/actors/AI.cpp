#include "actors/AI.h"

#include <algorithm>

#include "actors/Actor.h"
#include "flow/Director.h"
#include "world/SpriteEntityManager.h"

AI::AI(Actor* owner, std::string type)
    : actor(owner),
      pathHelper(owner->manager->director->pathFinder.get(), [owner] { return Cell{owner->posX, owner->posY}; }),
      targetType(std::move(type)) {}

void AI::clear() {
  lastMove = 0;
  pathHelper.clear();
  target.reset();
  fastForward = false;
  if (state != "captured") state = "init";
}

void AI::addModule(const std::string& name) { modules.push_back(name); }

void AI::addModules(const std::string& list) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find('*', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) addModule(list.substr(start, end - start));
    start = end + 1;
  }
}

bool AI::hasModule(const std::string& name) const {
  return std::find(modules.begin(), modules.end(), name) != modules.end();
}

void AI::update() {
  ++tick;
  if (taunted > 0) --taunted;
  pathHelper.update();
}
