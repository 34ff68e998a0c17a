// The save notices' localized table in the seven languages, and the process id put into them.
#include "game/texts/save_notice_texts.h"

#include <iterator>

#include "game/texts/localized.h"

namespace {

const char* const kTexts[] = {
    // 0: saveFailed
    "Your progress could not be saved.\nThe game will keep trying.",
    "進行状況を保存できませんでした。\n保存を再試行し続けます。",
    "No se pudo guardar tu progreso.\nEl juego seguirá intentándolo.",
    "Dein Fortschritt konnte nicht gespeichert werden.\nDas Spiel versucht es weiter.",
    "Az előrehaladást nem sikerült menteni.\nA játék tovább próbálkozik.",
    "Ta progression n'a pas pu être enregistrée.\nLe jeu continue d'essayer.",
    "Non è stato possibile salvare i tuoi progressi.\nIl gioco continuerà a provare.",
    // 1: restored
    "Your latest save was damaged and has been set aside.\nThe previous save was restored.",
    "最新のセーブデータが壊れていたため、別に保管しました。\nひとつ前のセーブデータを復元しました。",
    "Tu última partida guardada estaba dañada y se ha apartado.\nSe restauró la partida anterior.",
    "Dein letzter Spielstand war beschädigt und wurde beiseitegelegt.\nDer vorherige Spielstand wurde "
    "wiederhergestellt.",
    "A legutóbbi mentés sérült volt, ezért félretettük.\nAz előző mentést állítottuk vissza.",
    "Ta dernière sauvegarde était endommagée et a été mise de côté.\nLa sauvegarde précédente a été "
    "restaurée.",
    "L'ultimo salvataggio era danneggiato ed è stato messo da parte.\nÈ stato ripristinato il salvataggio "
    "precedente.",
    // 2: olderSetAside
    "Your save was older than its backup and has been set aside.\nThe newer backup was loaded.",
    "セーブデータがバックアップより古かったため、別に保管しました。\n新しいバックアップを読み込みました。",
    "Tu partida guardada era más antigua que su copia de seguridad y se ha apartado.\nSe cargó la copia más "
    "reciente.",
    "Dein Spielstand war älter als seine Sicherung und wurde beiseitegelegt.\nDie neuere Sicherung wurde "
    "geladen.",
    "A mentés régebbi volt a biztonsági másolatánál, ezért félretettük.\nAz újabb biztonsági másolatot "
    "töltöttük be.",
    "Ta sauvegarde était plus ancienne que sa copie de secours et a été mise de côté.\nLa copie plus récente "
    "a été chargée.",
    "Il salvataggio era più vecchio della sua copia di riserva ed è stato messo da parte.\nÈ stata caricata "
    "la copia più recente.",
    // 3: startedFresh
    "Your save was damaged and has been set aside.\nA new game begins.",
    "セーブデータが壊れていたため、別に保管しました。\n新しいゲームを始めます。",
    "Tu partida guardada estaba dañada y se ha apartado.\nComienza una partida nueva.",
    "Dein Spielstand war beschädigt und wurde beiseitegelegt.\nEin neues Spiel beginnt.",
    "A mentés sérült volt, ezért félretettük.\nÚj játék kezdődik.",
    "Ta sauvegarde était endommagée et a été mise de côté.\nUne nouvelle partie commence.",
    "Il salvataggio era danneggiato ed è stato messo da parte.\nInizia una nuova partita.",
    // 4: backupSetAside
    "The backup of your save was damaged and has been set aside.\nYour progress is safe.",
    "バックアップが壊れていたため、別に保管しました。\n進行状況は無事です。",
    "La copia de seguridad estaba dañada y se ha apartado.\nTu progreso está a salvo.",
    "Die Sicherung deines Spielstands war beschädigt und wurde beiseitegelegt.\nDein Fortschritt ist sicher.",
    "A mentés biztonsági másolata sérült volt, ezért félretettük.\nAz előrehaladásod biztonságban van.",
    "La copie de secours était endommagée et a été mise de côté.\nTa progression est intacte.",
    "La copia di riserva era danneggiata ed è stata messa da parte.\nI tuoi progressi sono al sicuro.",
    // 5: unreadable
    "Your save cannot be read, so it is left untouched.\nThis game will not be saved.",
    "セーブデータを読み込めないため、そのままにしています。\nこのゲームは保存されません。",
    "No se puede leer tu partida guardada; se deja intacta.\nEsta partida no se guardará.",
    "Dein Spielstand kann nicht gelesen werden und bleibt unberührt.\nDieses Spiel wird nicht gespeichert.",
    "A mentés nem olvasható, ezért érintetlenül hagyjuk.\nEz a játék nem lesz mentve.",
    "Ta sauvegarde est illisible, elle reste intacte.\nCette partie ne sera pas enregistrée.",
    "Il salvataggio non è leggibile e resta intatto.\nQuesta partita non verrà salvata.",
    // 6: inUseByProcess
    "The save is in use by another running game (process {pid}).\nThis game will not be saved.",
    "セーブデータは実行中の別のゲーム（プロセス{pid}）が使用中です。\nこのゲームは保存されません。",
    "Otra partida en curso está usando los datos guardados (proceso {pid}).\nEsta partida no se guardará.",
    "Der Spielstand wird von einem anderen laufenden Spiel benutzt (Prozess {pid}).\nDieses Spiel wird nicht "
    "gespeichert.",
    "A mentést egy másik futó játék használja ({pid}. folyamat).\nEz a játék nem lesz mentve.",
    "La sauvegarde est utilisée par une autre partie en cours (processus {pid}).\nCette partie ne sera pas "
    "enregistrée.",
    "Il salvataggio è in uso da un'altra partita in corso (processo {pid}).\nQuesta partita non verrà "
    "salvata.",
    // 7: inUse
    "The save is in use by another running game.\nThis game will not be saved.",
    "セーブデータは実行中の別のゲームが使用中です。\nこのゲームは保存されません。",
    "Otra partida en curso está usando los datos guardados.\nEsta partida no se guardará.",
    "Der Spielstand wird von einem anderen laufenden Spiel benutzt.\nDieses Spiel wird nicht gespeichert.",
    "A mentést egy másik futó játék használja.\nEz a játék nem lesz mentve.",
    "La sauvegarde est utilisée par une autre partie en cours.\nCette partie ne sera pas enregistrée.",
    "Il salvataggio è in uso da un'altra partita in corso.\nQuesta partita non verrà salvata.",
    // 8: storageBlocked
    "This browser does not keep the game's data.\nYour progress lasts until the page closes.",
    "このブラウザはゲームのデータを保存しません。\n進行状況はページを閉じるまで保持されます。",
    "Este navegador no guarda los datos del juego.\nTu progreso dura hasta que cierres la página.",
    "Dieser Browser behält die Daten des Spiels nicht.\nDein Fortschritt bleibt, bis die Seite geschlossen "
    "wird.",
    "Ez a böngésző nem tárolja a játék adatait.\nAz előrehaladás az oldal bezárásáig marad meg.",
    "Ce navigateur ne conserve pas les données du jeu.\nTa progression dure jusqu'à la fermeture de la page.",
    "Questo browser non conserva i dati del gioco.\nI progressi restano finché la pagina è aperta.",
    // 9: closeHint
    "Tap to close",
    "タップして閉じる",
    "Toca para cerrar",
    "Tippen zum Schließen",
    "Koppints a bezáráshoz",
    "Touche pour fermer",
    "Tocca per chiudere",
    // 10: notSavingBadge
    "Not saving",
    "保存されていません",
    "Sin guardar",
    "Wird nicht gespeichert",
    "Nincs mentés",
    "Sauvegarde désactivée",
    "Salvataggio disattivato",
};

static_assert(std::size(kTexts) == SaveNoticeEntry::count * kLanguageCount);

int entryFor(eng::StoreNoticeKind kind, long pid) {
  using K = eng::StoreNoticeKind;
  switch (kind) {
    case K::SaveFailed:
      return SaveNoticeEntry::saveFailed;
    case K::Restored:
      return SaveNoticeEntry::restored;
    case K::OlderSetAside:
      return SaveNoticeEntry::olderSetAside;
    case K::StartedFresh:
      return SaveNoticeEntry::startedFresh;
    case K::BackupSetAside:
      return SaveNoticeEntry::backupSetAside;
    case K::Unreadable:
      return SaveNoticeEntry::unreadable;
    case K::InUse:
      return pid > 0 ? SaveNoticeEntry::inUseByProcess : SaveNoticeEntry::inUse;
    case K::StorageBlocked:
      return SaveNoticeEntry::storageBlocked;
    case K::None:
      break;
  }
  return -1;
}

}  // namespace

const std::vector<std::string>& saveNoticeTexts() {
  static const std::vector<std::string> table(std::begin(kTexts), std::end(kTexts));
  return table;
}

std::string saveNoticeText(eng::StoreNoticeKind kind, int language, long pid) {
  const int entry = entryFor(kind, pid);
  if (entry < 0) return std::string();
  std::string text = localizedText(saveNoticeTexts(), entry, language);
  const size_t at = text.find("{pid}");
  if (at != std::string::npos) text.replace(at, 5, std::to_string(pid));
  return text;
}
