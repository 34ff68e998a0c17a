// The help scene's localized table in the seven languages.
#pragma once

#include <string>
#include <vector>

// Entry numbers of the help table, named after the label each one fills.
struct HelpEntry {
  enum : int { help = 0, helpContinue, count };
};

// 2 entries x 7 languages = 14 strings, read with localizedText.
std::vector<std::string> helpTexts();
