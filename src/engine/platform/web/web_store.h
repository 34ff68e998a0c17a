// The saved store in the browser: a file on the page's IndexedDB-backed folder, written at once.
#pragma once
#include <string>

#include "engine/scene/engine.h"
#include "engine/store/save_session.h"
#include "engine/store/store_file.h"

namespace eng {

// Where the page mounts its persistent folder (IDBFS), and the save file in it.
inline constexpr const char* kWebPersistFolder = "/persist";
inline constexpr const char* kWebStorePath = "/persist/save.json";

// Contract: the page has mounted kWebPersistFolder, copied IndexedDB into it and asked for the
// save's tab lock before main() runs (the pre-start script holds start-up until then). open()
// loads the save; when another tab of the site holds the lock, this tab plays without saving, and
// when the browser keeps no site data the player is told progress lasts until the page closes.
// persist() writes the store file synchronously (there are no threads in this build) and then
// asks the page to copy the folder back to IndexedDB; requests that arrive while a copy is under
// way are folded into one more copy after it. A copy that fails (quota, blocked storage) or never
// completes is reported through the session by poll(). finish() copies now (the page is being
// hidden: it may never run again).
class WebStoreSink final : public SaveSink {
 public:
  explicit WebStoreSink(const std::string& path);
  void open(SavedStore& store) override;
  SaveSession& session() override { return session_; }
  void persist(const SavedStore& store) override;
  void poll() override;
  void finish() override;
  bool lastWriteFailed() const { return session_.lastSaveFailed(); }

 private:
  SaveSession session_;
  int seenFailures_ = 0;
};

// Asks the page to copy the persistent folder to IndexedDB (coalesced; never blocks).
void syncPersistentFolder();

}  // namespace eng
