// The language scene's localized table: the prompt and each language's own name.
#include "game/texts/language_scene_texts.h"

#include <iterator>

#include "game/texts/localized.h"

namespace {

const char* const kTexts[] = {
    // 0: prompt
    "Choose your language",     // en
    "言語を選んでください",     // ja
    "Elige tu idioma",          // es
    "Wähle deine Sprache",      // de
    "Válasszon nyelvet",        // hu
    "Choisissez votre langue",  // fr
    "Scegli la lingua",         // it
    // 1: ownName
    "English",   // en
    "日本語",    // ja
    "Español",   // es
    "Deutsch",   // de
    "Magyar",    // hu
    "Français",  // fr
    "Italiano",  // it
};

static_assert(std::size(kTexts) == LanguageSceneEntry::count * kLanguageCount);

}  // namespace

std::vector<std::string> languageSceneTexts() {
  return {std::begin(kTexts), std::end(kTexts)};
}
