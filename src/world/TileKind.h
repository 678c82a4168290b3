#pragma once
#include <utility>

#include "core/EnumNames.h"

// The two lists of tile records in the data file, and the two kinds of tile
// the level generator lays from them.
enum class TileKind { Floor, Wall };

template <>
struct EnumNames<TileKind> {
  static constexpr std::pair<TileKind, const char*> table[] = {{TileKind::Floor, "floor"}, {TileKind::Wall, "wall"}};
};
