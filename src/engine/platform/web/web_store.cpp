// Synchronous store writes followed by a coalesced copy of the folder into IndexedDB.
#include "engine/platform/web/web_store.h"

#include <emscripten.h>

#include <cstdlib>

namespace eng {

namespace {

SaveSessionOptions webOptions() {
  SaveSessionOptions o;
  o.mode = StoreWriter::Mode::Synchronous;
  // One page, one file system: the tab lock of the page stands in for the file lock.
  o.lockFile = false;
  o.heldElsewhere = EM_ASM_INT({ return Module.cubetrioSaveInUse ? 1 : 0; }) != 0;
  return o;
}

}  // namespace

void syncPersistentFolder() {
  EM_ASM({
    if (Module.cubetrioSyncPersist) Module.cubetrioSyncPersist();
  });
}

WebStoreSink::WebStoreSink(const std::string& path) : session_(path, webOptions()) {}

void WebStoreSink::open(SavedStore& store) {
  session_.open(store);
  if (session_.saving() && EM_ASM_INT({ return Module.cubetrioPersistent ? 1 : 0; }) == 0) {
    session_.reportFailure(
        "this browser keeps no site data for the game; progress lasts until the page closes",
        StoreNoticeKind::StorageBlocked);
  }
}

void WebStoreSink::persist(const SavedStore& store) {
  session_.persist(store);
  if (session_.saving()) syncPersistentFolder();
}

void WebStoreSink::poll() {
  session_.poll();
  // The page counts copies that failed or never completed; each new one is news.
  const int failures = EM_ASM_INT({ return Module.cubetrioSyncFailures | 0; });
  if (failures != seenFailures_) {
    seenFailures_ = failures;
    char* why = reinterpret_cast<char*>(EM_ASM_INT({
      var text = String(Module.cubetrioSyncError || 'the copy to IndexedDB failed');
      var size = lengthBytesUTF8(text) + 1;
      var at = _malloc(size);
      stringToUTF8(text, at, size);
      return at;
    }));
    session_.reportFailure(why ? std::string("cannot copy the save to IndexedDB: ") + why
                               : "cannot copy the save to IndexedDB");
    std::free(why);
  }
}

void WebStoreSink::finish() {
  session_.finish();
  if (session_.saving()) syncPersistentFolder();
}

}  // namespace eng
