// The help scene's localized table in the seven languages.
#include "game/texts/help_texts.h"

#include <iterator>

#include "game/texts/localized.h"

namespace {

// The French text takes the typographic apostrophe (U+2019), the Italian one the plain one.
const char* const kTexts[] = {
    // 0: helpGUI
    // en
    ("Choose three cubes from center\n"
     "and the sidelong containers which are alike.\n"
     "\n"
     "Remove all cubes before the\n"
     "sidelong containers become full.\n"
     "\n"
     "You can turn the cubes sidelong, up and down\n"
     "with swipe your finger.\n"
     "\n"
     "You can zoom in/out the cubes with two fingers.\n"
     "\n"
     "Click to the watch icon for new\n"
     "cubes if you need."),
    // ja
    ("中央にあるキューブ群と両端にあるコンテナから３つ同じ絵柄のキューブをタップして下さい。\n"
     "\n"
     "両端のコンテナが一杯になる前に、全てのキューブを消して下さい。\n"
     "\n"
     "中央のキューブはスワイプすることで、上下、斜めに回すことができます。\n"
     "\n"
     "さらにキューブが必要な時は時計アイコンをタップして下さい。"),
    // es
    ("Elige tres cubos del centro y de\n"
     "los contenedores de los costados que son iguales\n"
     "\n"
     "Quitar todos los cubos antes de que\n"
     "los contenedores de los costados se llenen.\n"
     "\n"
     "Puedes girar los cubos hacia los costados,\n"
     "hacia arriba y hacia abajo deslizando tu dedo.\n"
     "\n"
     "Haz click en el ícono del reloj para\n"
     "obtener nuevos cubos, si lo necesitas."),
    // de
    ("Wähle drei gleiche Würfel aus der\n"
     "Mitte und den Behältern an der Seite aus.\n"
     "\n"
     "Entferne alle Würfel aus den Behältern\n"
     "auf beiden Seiten bevor sie voll werden.\n"
     "\n"
     "Du kannst die Würfel in alle Richtungen durch\n"
     "einfaches Wischen mit dem Finger drehen.\n"
     "\n"
     "Tippe auf das Uhrensymbol\n"
     "wenn du mehr Würfel brauchst."),
    // hu
    ("Válasszon ki három ugyanolyan kockát\n"
     "középről, vagy az oldalsó tárolókban!\n"
     "\n"
     "Tüntesse el az összes kockát,\n"
     "mielőtt az oldalsó tárolók megtelnek!\n"
     "\n"
     "A kockákat az ujja csúsztatásával tudja\n"
     "oldalirányba, illetve fel- és le forgatni.\n"
     "\n"
     "A kockákat két ujja csúsztatásával tudja nagyítani.\n"
     "\n"
     "Az órát tartalmazó ikonnal tud\n"
     "szükség esetén új kockát kérni az oldalsó tárolókba."),
    // fr
    ("Choisissez trois cubes identiques au\n"
     "centre et dans les contenants de chaque côté.\n"
     "\n"
     "Éliminez tous les cubes avant que\n"
     "les contenants de chaque côté soient pleins.\n"
     "\n"
     "Vous pouvez tourner les cubes\n"
     "de côté, vers le haut\n"
     "et vers le bas, en faisant glisser votre doigt.\n"
     "\n"
     "Cliquez sur l\u2019icône de la montre si vous\n"
     "avez besoin de nouveaux cubes."),
    // it
    ("Seleziona tre cubi simili dai contenitori\n"
     "nel centro e lungo i lati.\n"
     "\n"
     "Rimuovi tutti i cubi prima che i\n"
     "contenitori ai lati si riempiano.\n"
     "\n"
     "Puoi spostare i cubi su e giù e lungo\n"
     "i lati facendo scorrere le tue dita.\n"
     "\n"
     "Clicca l'icona dell'orologio se\n"
     "hai bisogno di nuovi cubi."),
    // 1: helpContinueGUI
    "Continue",        // en
    "コンティニュー",  // ja
    "Continuar",       // es
    "Fortfahren",      // de
    "Tovább",          // hu
    "Continuer",       // fr
    "Continua",        // it
};

// Two entries in seven languages need exactly 14 strings. A dropped comma between two captions
// makes the compiler join them into one literal, leaving 13, and the build stops here; without the
// check, 13 / 7 rounds down to one entry and localizedText would return an empty string for
// helpContinue in every language. Only the number is checked: two translations in swapped places
// still compile, so the order en, ja, es, de, hu, fr, it has to be kept by hand.
static_assert(std::size(kTexts) == HelpEntry::count * kLanguageCount);

}  // namespace

// Each call builds a new vector with its own copies of all 14 strings. localizedText returns a
// reference into the table it is given, so a caller must keep the vector alive while using that
// reference, and should hold on to it instead of calling this again for every label.
std::vector<std::string> helpTexts() {
  // The two pointers select vector's range constructor, because a pointer into kTexts can't
  // convert to std::string and so can't be taken as a list element. Flat order is kept, which the
  // lookup relies on: helpContinue in German is 1 x 7 + 3 = 10, "Fortfahren".
  return {std::begin(kTexts), std::end(kTexts)};
}
