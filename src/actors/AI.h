#pragma once
#include <memory>
#include <string>
#include <vector>

#include "world/PathHelper.h"

class Actor;

// The mind of a hero or an enemy: its state, its target, its walking path and
// the modules that switch optional behaviour on. The owner runs update()
// whenever its sleep has run out.
class AI {
 public:
  // targetType: "enemy" for a hero (heroes hunt enemies), "hero" for an enemy.
  AI(Actor* actor, std::string targetType);

  Actor* actor;
  std::weak_ptr<Actor> target;
  PathHelper pathHelper;
  std::string targetType;
  std::string state = "init";
  int taunted = 0;
  int tick = 0;
  int lastMove = 0;
  bool fastForward = false;
  std::vector<std::string> modules;

  // Back to a fresh start: no path, no target, state "init" (a captured hero
  // stays captured).
  void clear();
  void addModule(const std::string& name);
  // The modules of a record's "ai" text, separated by "*".
  void addModules(const std::string& list);
  bool hasModule(const std::string& name) const;
  void update();
};
