// The consent screen's localized table in the seven languages.
#include "game/texts/consent_texts.h"

#include <iterator>

#include "game/texts/localized.h"

namespace {

const char* const kTexts[] = {
    // 0: title
    "Privacy",          // en
    "プライバシー",     // ja
    "Privacidad",       // es
    "Datenschutz",      // de
    "Adatvédelem",      // hu
    "Confidentialité",  // fr
    "Privacy",          // it
    // 1: body
    // en
    "This game shows advertisements and saves your\n"
    "progress on this device. Please read our privacy\n"
    "policy and accept it to play.",
    // ja
    "このゲームは広告を表示し、進行状況をこの端末に保存します。\n"
    "プライバシーポリシーをお読みになり、同意のうえお進みください。",
    // es
    "Este juego muestra anuncios y guarda tu progreso\n"
    "en este dispositivo. Lee nuestra política de\n"
    "privacidad y acéptala para jugar.",
    // de
    "Dieses Spiel zeigt Werbung und speichert deinen\n"
    "Spielstand auf diesem Gerät. Bitte lies unsere\n"
    "Datenschutzerklärung und stimme ihr zu, um zu spielen.",
    // hu
    "A játék hirdetéseket jelenít meg, és ezen az eszközön\n"
    "tárolja az előrehaladását. Kérjük, olvassa el az\n"
    "adatvédelmi irányelveinket, és fogadja el őket a játékhoz.",
    // fr
    "Ce jeu affiche des publicités et enregistre votre\n"
    "progression sur cet appareil. Veuillez lire notre\n"
    "politique de confidentialité et l\u2019accepter pour jouer.",
    // it
    "Questo gioco mostra pubblicità e salva i tuoi\n"
    "progressi su questo dispositivo. Leggi la nostra\n"
    "informativa sulla privacy e accettala per giocare.",
    // 2: accept
    "I accept",        // en
    "同意します",      // ja
    "Acepto",          // es
    "Ich stimme zu",   // de
    "Elfogadom",       // hu
    "J\u2019accepte",  // fr
    "Accetto",         // it
    // 3: continueLabel
    "Continue",   // en
    "次へ",       // ja
    "Continuar",  // es
    "Weiter",     // de
    "Tovább",     // hu
    "Continuer",  // fr
    "Continua",   // it
    // 4: privacyPolicy
    "Privacy Policy",                // en
    "プライバシーポリシー",          // ja
    "Política de privacidad",        // es
    "Datenschutzerklärung",          // de
    "Adatvédelmi irányelvek",        // hu
    "Politique de confidentialité",  // fr
    "Informativa sulla privacy",     // it
};

static_assert(std::size(kTexts) == ConsentEntry::count * kLanguageCount);

}  // namespace

std::vector<std::string> consentTexts() {
  return {std::begin(kTexts), std::end(kTexts)};
}
