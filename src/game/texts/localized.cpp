// Rules shared by every localized table: language indices, entry lookup and the Japanese font rule.
#include "game/texts/localized.h"

const std::string& localizedText(const std::vector<std::string>& table, int entry, int language) {
  static const std::string kMissing;
  if (entry < 0 || entry >= localizedEntryCount(table)) return kMissing;
  return table[static_cast<size_t>(entry) * kLanguageCount + sanitizedLanguage(language)];
}

int sanitizedLanguage(int storedLanguage) {
  return storedLanguage >= 0 && storedLanguage < kLanguageCount ? storedLanguage : kLanguageEnglish;
}

bool usesJapaneseFont(int language) {
  return language == kLanguageJapanese;
}

int localizedEntryCount(const std::vector<std::string>& table) {
  return static_cast<int>(table.size() / kLanguageCount);
}
