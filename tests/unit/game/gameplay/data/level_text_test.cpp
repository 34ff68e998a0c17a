// Checks the editable level text: where each digit lands, what is tolerated, and how faults are reported.
#include "game/gameplay/data/level_text.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

const std::string kEmptyRow = "000000 000000 000000 000000 000000 000000";

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

std::vector<std::string> emptyRows() {
  return std::vector<std::string>(6, kEmptyRow);
}

LevelCells sliceOf(int level) {
  LevelCells cells{};
  for (int i = 0; i < kCellsPerLevel; ++i) cells[i] = levelTable()[level * kCellsPerLevel + i];
  return cells;
}

TEST(LevelText, LinesAreRowsGroupsAreLayersDigitsAreCells) {
  std::vector<std::string> rows = emptyRows();
  rows[4] = "000000 000000 010000 000000 000000 000001";  // z = 4: x = 1 in layer 2, x = 5 in layer 5
  LevelCells cells{};
  ASSERT_TRUE(parseLevelText(joinLines(rows), cells).ok());
  for (int i = 0; i < kCellsPerLevel; ++i) {
    bool cube = i == 2 * 36 + 4 * 6 + 1 || i == 5 * 36 + 4 * 6 + 5;
    EXPECT_EQ(cells[i], cube ? 1 : 0) << "cell " << i;
  }
}

TEST(LevelText, BlankLinesIndentationTabsAndCarriageReturnsAreIgnored) {
  std::vector<std::string> rows = emptyRows();
  rows[0] = "100000 000000 000000 000000 000000 000000";
  rows[5] = "000000 000000 000000 000000 000000 000011";
  LevelCells plain{};
  ASSERT_TRUE(parseLevelText(joinLines(rows), plain).ok());

  std::string loose = "\n\n";
  for (const auto& row : rows) {
    std::string spaced = row;
    spaced.replace(6, 1, "\t  ");
    loose += "      " + spaced + "  \r\n\n";
  }
  loose += "    ";
  LevelCells cells{};
  ASSERT_TRUE(parseLevelText(loose, cells).ok()) << describeLevelTextError(parseLevelText(loose, cells));
  EXPECT_EQ(cells, plain);
}

struct MalformedCase {
  const char* what;
  std::vector<std::string> lines;
  const char* reason;
  int row, layer, column;
};

TEST(LevelText, MalformedTextIsRejectedWithItsPlaceAndCellsAreLeftAlone) {
  auto with = [](int z, std::string line) {
    std::vector<std::string> rows = emptyRows();
    rows[z] = std::move(line);
    return rows;
  };
  std::vector<std::string> seven = emptyRows();
  seven.push_back(kEmptyRow);
  const MalformedCase cases[] = {
      {"no text", {}, "fewer than six rows (z = 0..5)", 0, -1, -1},
      {"five rows", std::vector<std::string>(5, kEmptyRow), "fewer than six rows (z = 0..5)", 5, -1, -1},
      {"seven rows", seven, "more than six rows (z = 0..5)", 6, -1, -1},
      {"five layers", with(2, "000000 000000 000000 000000 000000"),
       "a row holds fewer than six layers (y = 0..5)", 2, 5, -1},
      {"seven layers", with(3, kEmptyRow + " 000000"), "a row holds more than six layers (y = 0..5)", 3, 6,
       -1},
      {"five cells", with(1, "000000 000000 00000 000000 000000 000000"),
       "a layer's row holds fewer than six cells (x = 0..5)", 1, 2, 5},
      {"seven cells", with(0, "000000 000000 000000 0000000 000000 000000"),
       "a layer's row holds more than six cells (x = 0..5)", 0, 3, 6},
      {"a digit 2", with(3, "000000 000000 000020 000000 000000 000000"), "a cell is neither 0 nor 1", 3, 2,
       4},
      {"a drawing mark", with(5, "000000 000000 000000 000000 000000 #00000"), "a cell is neither 0 nor 1", 5,
       5, 0},
      {"a comma", with(4, "000000,000000 000000 000000 000000 000000"), "a cell is neither 0 nor 1", 4, 0, 6},
  };
  for (const auto& c : cases) {
    LevelCells cells;
    cells.fill(9);
    LevelTextError error = parseLevelText(joinLines(c.lines), cells);
    ASSERT_FALSE(error.ok()) << c.what;
    EXPECT_STREQ(error.reason, c.reason) << c.what;
    EXPECT_EQ(error.row, c.row) << c.what;
    EXPECT_EQ(error.layer, c.layer) << c.what;
    EXPECT_EQ(error.column, c.column) << c.what;
    EXPECT_EQ(cells[0], 9) << c.what << ": cells written by a failed parse";
  }
}

TEST(LevelText, FaultsAreDescribedInOneLine) {
  EXPECT_EQ(describeLevelTextError({"a cell is neither 0 nor 1", 3, 2, 4}),
            "row z=3, layer y=2, cell x=4: a cell is neither 0 nor 1");
  EXPECT_EQ(describeLevelTextError({"fewer than six rows (z = 0..5)", 5, -1, -1}),
            "row z=5: fewer than six rows (z = 0..5)");
  EXPECT_EQ(describeLevelTextError({}), "no fault");
}

TEST(LevelText, EveryBuiltInLevelRoundTripsThroughItsText) {
  for (int level = 0; level < kLevelCount; ++level) {
    LevelCells original = sliceOf(level);
    std::string text = formatLevelText(original);
    LevelCells parsed{};
    LevelTextError error = parseLevelText(text, parsed);
    ASSERT_TRUE(error.ok()) << "level " << level << ": " << describeLevelTextError(error);
    EXPECT_EQ(parsed, original) << "level " << level;
  }
  EXPECT_EQ(formatLevelText(sliceOf(5)).substr(0, 2 * (kEmptyRow.size() + 1)),
            "101010 000000 000000 000000 000000 000000\n010101 000000 000000 000000 000000 000000\n");
}

TEST(LevelText, DrawingShowsLayersSideBySideWithColumnHeights) {
  std::string drawing = drawLevel(0);
  EXPECT_EQ(drawing.rfind("level 0: 15 cubes\n", 0), 0u) << drawing;
  for (const char* line : {"  ...... ...... ...... ...... ...... ......    000000    z=0\n",
                           "  ...##. ...#.. ...... ...... ...... ......    000210    z=4\n"})
    EXPECT_NE(drawing.find(line), std::string::npos) << drawing;
  EXPECT_EQ(drawLevel(-1), "");
  EXPECT_EQ(drawLevel(kLevelCount), "");
}

// Review aid, not a check: unit_tests --gtest_also_run_disabled_tests --gtest_filter='*PrintAllLevels'
TEST(LevelText, DISABLED_PrintAllLevels) {
  for (int level = 0; level < kLevelCount; ++level) std::cout << drawLevel(level) << '\n';
}

}  // namespace
