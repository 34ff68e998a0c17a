// The promotions' localized table: the two main-menu buttons and the cross-promotion card.
#include "game/texts/promotion_texts.h"

#include <iterator>

#include "game/texts/localized.h"

namespace {

const char* const kTexts[] = {
    // 0: moreGames
    "More games",        // en
    "その他のゲーム",    // ja
    "Más juegos",        // es
    "Mehr Spiele",       // de
    "További játékok",   // hu
    "Plus de jeux",      // fr
    "Altri giochi",      // it
    // 1: tryNewPuzzle
    "Try our new puzzle",          // en
    "新作パズルを遊ぶ",            // ja
    "Prueba nuestro nuevo puzle",  // es
    "Unser neues Puzzle",          // de
    "Próbáld ki új játékunkat",    // hu
    "Essayez notre nouveau puzzle",  // fr
    "Prova il nostro nuovo puzzle",  // it
    // 2: newPuzzleTitle
    "Our new puzzle is out!",           // en
    "新作パズル登場！",                 // ja
    "¡Ya llegó nuestro nuevo puzle!",   // es
    "Unser neues Puzzle ist da!",       // de
    "Megjelent új játékunk!",           // hu
    "Notre nouveau puzzle est sorti !", // fr
    "Il nostro nuovo puzzle è uscito!", // it
    // 3: install
    "Install",       // en
    "インストール",  // ja
    "Instalar",      // es
    "Installieren",  // de
    "Telepítés",     // hu
    "Installer",     // fr
    "Installa",      // it
    // 4: maybeLater
    "Maybe later",        // en
    "あとで",             // ja
    "Quizás más tarde",   // es
    "Vielleicht später",  // de
    "Talán később",       // hu
    "Plus tard",          // fr
    "Magari dopo",        // it
};

static_assert(std::size(kTexts) == PromotionEntry::count * kLanguageCount);

}  // namespace

std::vector<std::string> promotionTexts() {
  return {std::begin(kTexts), std::end(kTexts)};
}
