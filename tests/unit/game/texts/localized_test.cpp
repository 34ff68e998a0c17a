// Tests of the rules shared by the localized tables: lookup by entry and language, and the
// fallback for stored language values the game never writes.
#include "game/texts/localized.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

std::vector<std::string> twoEntryTable() {
  std::vector<std::string> table;
  for (int e = 0; e < 2; ++e)
    for (int l = 0; l < kLanguageCount; ++l)
      table.push_back("e" + std::to_string(e) + "l" + std::to_string(l));
  return table;
}

TEST(LocalizedText, ReadsEntryTimesSevenPlusLanguage) {
  const auto table = twoEntryTable();
  EXPECT_EQ(localizedText(table, 0, 0), "e0l0");
  EXPECT_EQ(localizedText(table, 0, 6), "e0l6");
  EXPECT_EQ(localizedText(table, 1, 0), "e1l0");
  EXPECT_EQ(localizedText(table, 1, 3), "e1l3");
  EXPECT_EQ(&localizedText(table, 1, 4), &table[11]);
}

TEST(LocalizedText, LanguageOutsideRangeReadsEnglish) {
  const auto table = twoEntryTable();
  EXPECT_EQ(localizedText(table, 1, 42), "e1l0");
  EXPECT_EQ(localizedText(table, 1, -1), "e1l0");
  EXPECT_EQ(localizedText(table, 0, 7), "e0l0");
}

TEST(LocalizedText, EntryOutsideTableReadsEmpty) {
  const auto table = twoEntryTable();
  EXPECT_EQ(localizedText(table, 2, 0), "");
  EXPECT_EQ(localizedText(table, -1, 0), "");
  EXPECT_EQ(localizedText({}, 0, 0), "");
  // An incomplete last entry is not read: its texts would belong to the wrong languages.
  std::vector<std::string> ragged = table;
  ragged.push_back("stray");
  EXPECT_EQ(localizedEntryCount(ragged), 2);
  EXPECT_EQ(localizedText(ragged, 2, 0), "");
}

TEST(SanitizedLanguage, KeepsZeroToSixAndMapsTheRestToEnglish) {
  const struct {
    int stored;
    int expected;
  } cases[] = {{0, 0}, {1, 1}, {2, 2},  {3, 3},  {4, 4},       {5, 5},
               {6, 6}, {7, 0}, {42, 0}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, 0}};
  for (const auto& c : cases) EXPECT_EQ(sanitizedLanguage(c.stored), c.expected) << c.stored;
}

TEST(JapaneseFontRule, OnlyLanguageOneTakesTheJapaneseFont) {
  for (int l = -1; l <= 8; ++l) EXPECT_EQ(usesJapaneseFont(l), l == kLanguageJapanese) << l;
}

}  // namespace
