#pragma once

// The fixed sizes of the dungeon world and the indices of its dungeons.
namespace world {

// Every floor, the base and the end map are one grid of 30 x 30 cells.
inline constexpr int kMapWidth = 30;
inline constexpr int kMapHeight = 30;
// A map layer of the data file holds one code per cell, row by row.
inline constexpr int kMapCells = kMapWidth * kMapHeight;
// The map is square, so the last column and the last row share one number.
static_assert(kMapWidth == kMapHeight);
inline constexpr int kLastCell = kMapWidth - 1;

// A cell is a square of kTileSize world pixels: the picture of cell (x, y) has
// its top-left corner at (kTileSize x, kTileSize y).
inline constexpr int kTileSize = 32;
inline constexpr int kHalfTile = kTileSize / 2;
// The world pixel at the middle of a cell, along either axis.
constexpr int cellCentre(int cell) { return kTileSize * cell + kHalfTile; }

// Dungeon indices: the positions in the data file's Dungeons list.
inline constexpr int kWildlands = 0;  // the first dungeon, always open
inline constexpr int kTheVoid = 1;
inline constexpr int kLandOfTheDead = 2;
inline constexpr int kKingsKeep = 3;
inline constexpr int kDracosLair = 4;   // no base door: reached through an effect
inline constexpr int kTheEnd = 5;       // the fixed end map with the final boss
inline constexpr int kDragonNest = 6;   // reached from Draco's Lair through an effect
inline constexpr int kSecretFloor = 7;  // the base map holding the "none" enemy
inline constexpr int kDungeonCount = 8;
// The base is built with the first dungeon's tile records.
inline constexpr int kBaseDungeon = kWildlands;
// Dungeons 0 to 3, behind the four base doors, each end in a boss floor; the
// player keeps one trophy flag per boss.
inline constexpr int kBossDungeons = kKingsKeep + 1;

// The inventory: 23 columns by 3 rows of item records.
inline constexpr int kInventoryColumns = 23;
inline constexpr int kInventoryRows = 3;

}  // namespace world
