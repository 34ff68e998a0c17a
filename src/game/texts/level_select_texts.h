// The level-select screen's localized table in the seven languages.
#pragma once

#include <string>
#include <vector>

// Entry numbers of the level-select table, named after the label each one fills.
struct LevelSelectEntry {
  enum : int {
    pagePrevious = 0,
    startGame,
    pageNext,
    locked,  // shown by all nine slot lock labels
    score,
    highScore,
    count
  };
};

// 6 entries x 7 languages = 42 strings, read with localizedText.
std::vector<std::string> levelSelectTexts();
