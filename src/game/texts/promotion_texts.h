// Our own words for the promotions and the cross-promotion card, in the seven languages.
#pragma once

#include <string>
#include <vector>

struct PromotionEntry {
  enum : int { moreGames = 0, tryNewPuzzle, newPuzzleTitle, install, maybeLater, count };
};

// 5 entries x 7 languages, read with localizedText.
std::vector<std::string> promotionTexts();
