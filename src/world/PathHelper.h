#pragma once
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "world/Cell.h"

class Pathfinder;

// The walking path of one actor, kept by its AI, and the searches the AI makes
// from the actor's cell. Every search runs without diagonal steps on whatever
// map the pathfinder has loaded at that moment.
class PathHelper {
 public:
  // ownCell reports the cell the owning actor stands on right now.
  PathHelper(Pathfinder* pathFinder, std::function<Cell()> ownCell)
      : pathFinder(pathFinder), ownCell(std::move(ownCell)) {}

  // The path becomes empty (not none) and its age 0.
  void clear();

  // Unless the actor already stands on (x, y) (then false and nothing
  // changes): searches a path there, drops the actor's own cell from its
  // front, appends (x, y) and stores it with age 0, even when it came out
  // empty. Returns whether the stored path has a cell to walk. For a target
  // next to the actor the path is that one cell.
  bool setPathTo(int x, int y);

  // setPathTo the target's cell when there is a target; either way returns
  // whether a non-empty path is stored now.
  bool setTarget(std::optional<Cell> target);

  // The path setPathTo(x, y) would store, without storing it and without the
  // own-cell test: to the actor's own cell it is that cell alone when a
  // neighbour is free.
  std::vector<Cell> tryPathTo(int x, int y) const;

  // tryPathTo the target's cell, or an empty path when there is no target.
  std::vector<Cell> tryTarget(std::optional<Cell> target) const;

  // Ages the path by one AI update.
  void update() { ++pathAge; }

  Pathfinder* pathFinder;
  std::function<Cell()> ownCell;
  // The cells still to walk, next cell first, ending with the destination;
  // none until a path is first set, and again after a knock-back.
  std::optional<std::vector<Cell>> path;
  int pathAge = 0;
};
