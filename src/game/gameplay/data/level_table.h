// The fixed level table (which grid cells hold a cube in each level) and the column heights drawn from it.
#pragma once

#include <array>
#include <cstdint>

constexpr int kLevelCount = 50, kCellsPerLevel = 216, kPlayedLevels = 45;
constexpr int kGridSize = 6;
constexpr int kColumnsPerLevel = kGridSize * kGridSize;

// One level's cells: index y * 36 + z * 6 + x, y the vertical layer, 1 = a cube stands there.
using LevelCells = std::array<int32_t, kCellsPerLevel>;
// One level's column heights: index z * 6 + x.
using ColumnHeights = std::array<int32_t, kColumnsPerLevel>;

// Index of cell (x, y, z) of level `level` in levelTable(); every argument must be in range.
constexpr int levelCellIndex(int level, int x, int y, int z) {
  return level * kCellsPerLevel + y * kColumnsPerLevel + z * kGridSize + x;
}

// Index of column (x, z) of level `level` in heightMapTable(); every argument must be in range.
constexpr int heightMapIndex(int level, int z, int x) {
  return level * kColumnsPerLevel + z * kGridSize + x;
}

// The height of a column is the number of cubes in it, not the top occupied layer + 1: a cube floating
// over empty cells adds 1. Any non-zero cell counts as a cube, as level construction treats it.
constexpr ColumnHeights columnHeights(const int32_t* cells) {
  ColumnHeights heights{};
  for (int y = 0; y < kGridSize; ++y)
    for (int z = 0; z < kGridSize; ++z)
      for (int x = 0; x < kGridSize; ++x)
        if (cells[y * kColumnsPerLevel + z * kGridSize + x] != 0) ++heights[z * kGridSize + x];
  return heights;
}
constexpr ColumnHeights columnHeights(const LevelCells& cells) {
  return columnHeights(cells.data());
}

// All 50 levels, level-major (see levelCellIndex); every value is 0 or 1. Built at compile time, never
// written; this is what GameLoop.levels is filled from.
const std::array<int32_t, kLevelCount * kCellsPerLevel>& levelTable();

// The column heights of all 50 levels, level-major (see heightMapIndex), derived from levelTable() with
// columnHeights(). This is what the level-select thumbnails are drawn from.
const std::array<int32_t, kLevelCount * kColumnsPerLevel>& heightMapTable();

// Number of cubes in level `level`; 0 for a level outside 0..49.
int levelCubeCount(int level);
