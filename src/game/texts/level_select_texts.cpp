// The level-select screen's localized table in the seven languages.
#include "game/texts/level_select_texts.h"

#include <iterator>

#include "game/texts/localized.h"

namespace {

const char* const kTexts[] = {
    // 0: pagePreviousGUI
    "Prev. Page",         // en
    "前のページ",         // ja
    "Página Anterior",    // es
    "Vorherige Seite",    // de
    "Előző Oldal",        // hu
    "Page Précédente",    // fr
    "Pagina precedente",  // it
    // 1: startGameGUI
    "Start Game",        // en
    "ゲームをはじめる",  // ja
    "Comenzar Juego",    // es
    "Spiel starten",     // de
    "Játék Indítás",     // hu
    "Commencer le Jeu",  // fr
    "Inizia partita",    // it
    // 2: pageNextGUI
    "Next Page",        // en
    "次のページ",       // ja
    "Próxima Página",   // es
    "Nächste Seite",    // de
    "Követ. Oldal",     // hu
    "Prochaine Page",   // fr
    "Prossima pagina",  // it
    // 3: slot1LockedGUI to slot9LockedGUI
    "Locked",              // en
    "ロックされています",  // ja
    "Bloqueado",           // es
    "Gesperrt",            // de
    "Zárolva",             // hu
    "Vérouillé",           // fr
    "Bloccato",            // it
    // 4: scoreGUI
    "Score:\n",      // en
    "得点",          // ja
    "Puntuaciones",  // es
    "Punktzahl",     // de
    "Pontszám:\n",   // hu
    "Score",         // fr
    "Punteggio",     // it
    // 5: highScoreGUI
    "Highscore:\n",  // en
    "最高得点",      // ja
    // es
    ("Puntuaciones\n"
     "más altas"),
    "Höchstpunktzahl",     // de
    "Legnagyobb Pont:\n",  // hu
    "Meilleur score",      // fr
    "Punteggio alto",      // it
};

static_assert(std::size(kTexts) == LevelSelectEntry::count * kLanguageCount);

}  // namespace

std::vector<std::string> levelSelectTexts() {
  return {std::begin(kTexts), std::end(kTexts)};
}
