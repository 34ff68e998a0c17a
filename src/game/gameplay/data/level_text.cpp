// Printing levels as text: the editable form, the fault messages and the review drawing.
#include "game/gameplay/data/level_text.h"

std::string describeLevelTextError(const LevelTextError& error) {
  if (error.ok()) return "no fault";
  std::string where;
  if (error.row >= 0) where += "row z=" + std::to_string(error.row);
  if (error.layer >= 0) where += ", layer y=" + std::to_string(error.layer);
  if (error.column >= 0) where += ", cell x=" + std::to_string(error.column);
  return where.empty() ? std::string(error.reason) : where + ": " + error.reason;
}

std::string formatLevelText(const LevelCells& cells) {
  std::string text;
  text.reserve(kGridSize * (kGridSize * (kGridSize + 1)));
  for (int z = 0; z < kGridSize; ++z) {
    for (int y = 0; y < kGridSize; ++y) {
      if (y > 0) text += ' ';
      for (int x = 0; x < kGridSize; ++x)
        text += cells[y * kColumnsPerLevel + z * kGridSize + x] != 0 ? '1' : '0';
    }
    text += '\n';
  }
  return text;
}

std::string drawLevel(int level) {
  if (level < 0 || level >= kLevelCount) return {};
  const auto& table = levelTable();
  const auto& heights = heightMapTable();
  std::string out = "level " + std::to_string(level) + ": " + std::to_string(levelCubeCount(level)) +
                    " cubes\n  y=0    y=1    y=2    y=3    y=4    y=5     heights\n";
  for (int z = 0; z < kGridSize; ++z) {
    out += "  ";
    for (int y = 0; y < kGridSize; ++y) {
      for (int x = 0; x < kGridSize; ++x) out += table[levelCellIndex(level, x, y, z)] != 0 ? '#' : '.';
      out += ' ';
    }
    out += "   ";
    for (int x = 0; x < kGridSize; ++x) out += static_cast<char>('0' + heights[heightMapIndex(level, z, x)]);
    out += "    z=" + std::to_string(z) + '\n';
  }
  return out;
}
