// The editable text form of one level: parsing it (at compile time for the built-in table) and printing it.
#pragma once

#include <string>
#include <string_view>

#include "game/gameplay/data/level_table.h"

// A level is written as six lines, one per row z = 0..5 (top line z = 0). Each line holds six groups of
// six digits, the layers y = 0..5 from left to right; within a group the digits are x = 0..5, 1 for a
// cube and 0 for an empty cell. So every layer reads as a 6 x 6 picture standing in its own column:
//
//     y=0    y=1    y=2    y=3    y=4    y=5
//     000000 000000 000000 000000 000000 000000    z = 0
//     011000 011000 000000 000000 000000 000000    z = 1
//     ...
//
// Groups are separated by spaces or tabs; blank lines and leading or trailing blanks are ignored.

// Why a text is not a level. `reason` is null when the text is fine; the indices say where it went wrong
// (-1 where they do not apply): `row` is z, `layer` is y, `column` is x. For a missing item the index is
// that of the first one missing, for a surplus item that of the first one too many (6).
struct LevelTextError {
  const char* reason = nullptr;
  int row = -1;
  int layer = -1;
  int column = -1;

  constexpr bool ok() const { return reason == nullptr; }
};

namespace level_text_detail {
constexpr bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}
}  // namespace level_text_detail

// Parses `text` into `cells` (index y * 36 + z * 6 + x). `cells` is written only when the text is a
// well-formed level; otherwise it is left as it was and the first fault is returned.
constexpr LevelTextError parseLevelText(std::string_view text, LevelCells& cells) {
  using level_text_detail::isBlank;
  LevelCells parsed{};
  int row = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;

    int layer = 0;
    size_t i = 0;
    while (true) {
      while (i < line.size() && isBlank(line[i])) ++i;
      if (i == line.size()) break;
      if (row >= kGridSize) return {"more than six rows (z = 0..5)", row, -1, -1};
      if (layer >= kGridSize) return {"a row holds more than six layers (y = 0..5)", row, layer, -1};
      int column = 0;
      for (; i < line.size() && !isBlank(line[i]); ++i, ++column) {
        char c = line[i];
        if (c != '0' && c != '1') return {"a cell is neither 0 nor 1", row, layer, column};
        if (column >= kGridSize)
          return {"a layer's row holds more than six cells (x = 0..5)", row, layer, column};
        parsed[layer * kColumnsPerLevel + row * kGridSize + column] = c == '1' ? 1 : 0;
      }
      if (column < kGridSize)
        return {"a layer's row holds fewer than six cells (x = 0..5)", row, layer, column};
      ++layer;
    }
    if (layer == 0) continue;  // blank line
    if (layer < kGridSize) return {"a row holds fewer than six layers (y = 0..5)", row, layer, -1};
    ++row;
  }
  if (row < kGridSize) return {"fewer than six rows (z = 0..5)", row, -1, -1};
  cells = parsed;
  return {};
}

// One line naming the fault and where it is, e.g. "row z=3, layer y=2, cell x=4: a cell is neither 0 nor 1".
std::string describeLevelTextError(const LevelTextError& error);

// The canonical text of a level: six lines, groups separated by one space, each line ending in '\n'.
// parseLevelText reads it back to the same cells.
std::string formatLevelText(const LevelCells& cells);

// Developer aid for reviewing shapes: level `level` of levelTable() as six layer pictures side by side
// ('#' a cube, '.' empty) with its cube count and its column heights. Empty for a level outside 0..49.
std::string drawLevel(int level);
