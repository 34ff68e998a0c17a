// The saved store in the browser: a file on the page's IndexedDB-backed folder, written at once.
#pragma once
#include <string>

#include "engine/scene/engine.h"
#include "engine/store/store_file.h"

namespace eng {

// Where the page mounts its persistent folder (IDBFS), and the save file in it.
inline constexpr const char* kWebPersistFolder = "/persist";
inline constexpr const char* kWebStorePath = "/persist/save.json";

// Contract: the page has mounted kWebPersistFolder and copied IndexedDB into it before main()
// runs (the pre-start script holds start-up until then). persist() writes the store file
// synchronously (there are no threads in this build) and then asks the page to copy the folder
// back to IndexedDB; requests that arrive while a copy is under way are folded into one more copy
// after it. finish() copies now (the page is being hidden: it may never run again).
class WebStoreSink final : public StoreSink {
 public:
  explicit WebStoreSink(const std::string& path) : writer_(path, StoreWriter::Mode::Synchronous) {}
  void persist(const SavedStore& store) override;
  void finish() override;
  bool lastWriteFailed() const { return writer_.lastWriteFailed(); }

 private:
  StoreWriter writer_;
};

// Asks the page to copy the persistent folder to IndexedDB (coalesced; never blocks).
void syncPersistentFolder();

}  // namespace eng
