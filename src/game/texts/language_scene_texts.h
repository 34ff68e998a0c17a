// The language scene's localized table: the prompt and each language's own name.
#pragma once

#include <string>
#include <vector>

// Entry numbers of the language-scene table. Entry `ownName` in language l is the name of
// language l written in that language, so the label under flag l reads
// localizedText(table, LanguageSceneEntry::ownName, l) whatever language is stored.
struct LanguageSceneEntry {
  enum : int { prompt = 0, ownName, count };
};

// 2 entries x 7 languages = 14 strings, read with localizedText.
std::vector<std::string> languageSceneTexts();
