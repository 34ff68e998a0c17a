// What the game says about its save (failed, restored, set aside, in use) in the seven languages.
#pragma once

#include <string>
#include <vector>

#include "engine/store/store_notice.h"

// Entry numbers of the save-notice table.
struct SaveNoticeEntry {
  enum : int {
    saveFailed = 0,
    restored,
    olderSetAside,
    startedFresh,
    backupSetAside,
    unreadable,
    inUseByProcess,  // "{pid}" stands for the other game's process id
    inUse,
    storageBlocked,
    closeHint,
    notSavingBadge,
    count
  };
};

// 11 entries x 7 languages, read with localizedText. Two lines per notice, split at '\n'.
const std::vector<std::string>& saveNoticeTexts();

// The words of a notice in the stored language (sanitized), the process id put in where the
// text names it; "" for StoreNoticeKind::None.
std::string saveNoticeText(eng::StoreNoticeKind kind, int language, long pid);
