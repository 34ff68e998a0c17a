// What the saved store tells the player: the kinds of news about their save, for the window's words.
#pragma once

#include <string>

namespace eng {

// Each kind is one short text in the player's language (the game supplies the words); the
// detail for logs (paths, the system's reason) goes with it in English.
enum class StoreNoticeKind {
  None,
  SaveFailed,      // a write failed; the writer keeps trying
  Restored,        // the save could not be read and was moved aside; the backup was loaded
  OlderSetAside,   // the save was older than its backup and was moved aside; the backup loaded
  StartedFresh,    // no copy could be read (moved aside); a new game begins
  BackupSetAside,  // the backup could not be read and was moved aside; progress is safe
  Unreadable,      // a copy cannot be read (permissions, I/O): left alone, this game is not saved
  InUse,           // another running game holds the save: this game is not saved
  StorageBlocked,  // the browser keeps no site data: progress lasts until the page closes
};

struct StoreNotice {
  StoreNoticeKind kind = StoreNoticeKind::None;
  long pid = 0;      // for InUse: the process holding the save, 0 when unknown
  std::string line;  // one line for stderr
};

}  // namespace eng
