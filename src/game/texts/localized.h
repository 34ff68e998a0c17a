// Rules shared by every localized table: language indices, entry lookup and the Japanese font rule.
#pragma once

#include <string>
#include <vector>

// A localized table is a flat array of strings, kLanguageCount per entry in language-index
// order: the text of entry e in language l sits at e * kLanguageCount + l.
constexpr int kLanguageCount = 7;

constexpr int kLanguageEnglish = 0;
constexpr int kLanguageJapanese = 1;
constexpr int kLanguageSpanish = 2;
constexpr int kLanguageGerman = 3;
constexpr int kLanguageHungarian = 4;
constexpr int kLanguageFrench = 5;
constexpr int kLanguageItalian = 6;

// The text of `entry` in `language`. The language goes through sanitizedLanguage first; an
// entry outside the table yields a reference to an empty string that lives for the whole run.
// Never allocates, so labels may be refreshed from it on any frame.
const std::string& localizedText(const std::vector<std::string>& table, int entry, int language);

// The stored "Language" value as an index into the tables: anything outside 0..6 reads as 0,
// the value a missing key reads as.
int sanitizedLanguage(int storedLanguage);

// Japanese labels take the scene's Japanese font and its material; every other language keeps
// the fonts set in the scene.
bool usesJapaneseFont(int language);

// Number of entries in a table (its size divided by kLanguageCount, rounded down).
int localizedEntryCount(const std::vector<std::string>& table);
