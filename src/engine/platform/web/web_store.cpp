// Synchronous store writes followed by a coalesced copy of the folder into IndexedDB.
#include "engine/platform/web/web_store.h"

#include <emscripten.h>

namespace eng {

void syncPersistentFolder() {
  EM_ASM({
    if (Module.cubetrioSyncPersist) Module.cubetrioSyncPersist();
  });
}

void WebStoreSink::persist(const SavedStore& store) {
  writer_.submit(store);
  syncPersistentFolder();
}

void WebStoreSink::finish() {
  writer_.finish();
  syncPersistentFolder();
}

}  // namespace eng
