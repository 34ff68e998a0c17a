// Checks the built-in level table and the height map derived from it against the game's fixed data.
#include "game/gameplay/data/level_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Written out independently of the table: every level's number of cubes.
const int kExpectedCubes[kLevelCount] = {
    15,  22,  36,  18, 28,  18,  36,  54,  44,  72,   // 0-9
    44,  40,  54,  72, 90,  108, 48,  72,  88,  56,   // 10-19
    48,  60,  80,  58, 72,  60,  80,  100, 96,  104,  // 20-29
    96,  112, 136, 60, 80,  100, 120, 152, 112, 94,   // 30-39
    113, 57,  62,  64, 136, 152, 58,  108, 88,  112,  // 40-49
};

int cell(int level, int x, int y, int z) {
  return levelTable()[level * 216 + y * 36 + z * 6 + x];
}
int height(int level, int z, int x) {
  return heightMapTable()[level * 36 + z * 6 + x];
}

// Six rows z = 0..5 of six digits x = 0..5, separated by spaces.
std::vector<std::string> rowsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> rows;
  for (std::string row; in >> row;) rows.push_back(row);
  return rows;
}

TEST(LevelTable, EveryLevelHoldsItsFixedNumberOfCubes) {
  for (int level = 0; level < kLevelCount; ++level) {
    int cubes = 0;
    for (int i = 0; i < 216; ++i) cubes += levelTable()[level * 216 + i] != 0 ? 1 : 0;
    EXPECT_EQ(cubes, kExpectedCubes[level]) << "cells of level " << level;
    EXPECT_EQ(levelCubeCount(level), kExpectedCubes[level]) << "levelCubeCount(" << level << ")";
  }
  EXPECT_EQ(levelCubeCount(-1), 0);
  EXPECT_EQ(levelCubeCount(kLevelCount), 0);
}

TEST(LevelTable, CellsAreOnlyZeroOrOne) {
  for (int i = 0; i < kLevelCount * kCellsPerLevel; ++i) {
    int value = levelTable()[i];
    ASSERT_TRUE(value == 0 || value == 1)
        << "level " << i / 216 << ", cell " << i % 216 << " holds " << value;
  }
}

TEST(LevelTable, Level37HoldsTheMostCubesOfThePlayedLevels) {
  ASSERT_EQ(kPlayedLevels, 45);
  int most = 0;
  for (int level = 0; level < kPlayedLevels; ++level) most = std::max(most, levelCubeCount(level));
  EXPECT_EQ(most, 152);
  EXPECT_EQ(levelCubeCount(37), 152);
}

// The levels whose cells are fixed, per non-empty layer y; other layers are empty.
TEST(LevelTable, FixedLevelsMatchCellForCell) {
  const std::string checker = "101010 010101 101010 010101 101010 010101";
  const std::map<int, std::map<int, std::string>> fixed = {
      {0,
       {{0, "000000 011000 011000 000110 000110 000000"}, {1, "000000 011000 011000 000110 000100 000000"}}},
      {5, {{0, checker}}},
      {12, {{0, "111111 111111 111111 111111 111111 111111"}, {1, checker}}},
  };
  for (const auto& [level, layers] : fixed) {
    for (int y = 0; y < 6; ++y) {
      auto it = layers.find(y);
      std::vector<std::string> rows =
          it == layers.end() ? std::vector<std::string>(6, "000000") : rowsOf(it->second);
      ASSERT_EQ(rows.size(), 6u);
      for (int z = 0; z < 6; ++z)
        for (int x = 0; x < 6; ++x)
          EXPECT_EQ(cell(level, x, y, z), rows[z][x] - '0')
              << "level " << level << " x=" << x << " y=" << y << " z=" << z;
    }
  }
}

TEST(HeightMap, FixedRowsMatchEntryForEntry) {
  const std::map<int, std::string> fixed = {
      {0, "000000 022000 022000 000220 000210 000000"},  {6, "111111 111111 111111 111111 111111 111111"},
      {15, "333333 333333 333333 333333 333333 333333"}, {37, "666666 622226 622226 622226 622226 666666"},
      {44, "024420 246642 466664 466664 246642 024420"},
  };
  for (const auto& [level, text] : fixed) {
    std::vector<std::string> rows = rowsOf(text);
    for (int z = 0; z < 6; ++z)
      for (int x = 0; x < 6; ++x)
        EXPECT_EQ(height(level, z, x), rows[z][x] - '0') << "level " << level << " z=" << z << " x=" << x;
  }
}

// Guards the ordering of both tables: entry (L, z, x) counts the cubes of column (x, z) of level L.
TEST(HeightMap, EveryEntryCountsTheCubesOfItsColumn) {
  for (int level = 0; level < kLevelCount; ++level) {
    int total = 0;
    for (int z = 0; z < 6; ++z)
      for (int x = 0; x < 6; ++x) {
        int cubes = 0;
        for (int y = 0; y < 6; ++y) cubes += cell(level, x, y, z);
        ASSERT_EQ(height(level, z, x), cubes) << "level " << level << " z=" << z << " x=" << x;
        ASSERT_EQ(heightMapIndex(level, z, x), level * 36 + z * 6 + x);
        total += cubes;
      }
    EXPECT_EQ(total, kExpectedCubes[level]) << "level " << level;
  }
}

// A hand-made level laid out so that a swap of x and z, or counting the top layer instead of the cubes,
// shows up.
TEST(HeightMap, ColumnHeightsCountCubesNotTheTopLayer) {
  LevelCells cells{};
  auto put = [&](int x, int y, int z, int32_t value = 1) { cells[levelCellIndex(0, x, y, z)] = value; };
  put(4, 3, 1);                          // floating over three empty cells
  for (int y : {0, 2, 5}) put(2, y, 0);  // a column with gaps
  for (int y = 0; y < 6; ++y) put(0, y, 5);
  put(5, 1, 2, 7);  // any non-zero value is a cube

  ColumnHeights heights = columnHeights(cells);
  std::map<int, int> expected = {{1 * 6 + 4, 1}, {0 * 6 + 2, 3}, {5 * 6 + 0, 6}, {2 * 6 + 5, 1}};
  for (int i = 0; i < 36; ++i) {
    auto it = expected.find(i);
    EXPECT_EQ(heights[i], it == expected.end() ? 0 : it->second) << "column z=" << i / 6 << " x=" << i % 6;
  }
}

}  // namespace
