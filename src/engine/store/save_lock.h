// One game per save: an advisory lock on a small file beside the save, held for the whole run.
#pragma once

#include <string>

namespace eng {

// Contract: acquire() opens "<save>.lock" (making the save's folder, mode 0700, when missing;
// the file mode 0600, never through a symbolic link), takes an exclusive flock without waiting
// and writes this process's id into the file for whoever finds it taken. The kernel drops the
// lock when the holder exits or dies, so a crash never leaves a stale lock; the file itself is
// never removed (removing it would let two games lock two different files). Held until the
// object goes. Not for use across threads.
class SaveLock {
 public:
  enum class State {
    Held,         // this game owns the save
    InUse,        // another running game holds it: holder() names it
    Unavailable,  // no lock could be taken (folder missing and not creatable, read-only, ...)
  };

  SaveLock() = default;
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  State acquire(const std::string& savePath);
  void release();
  // The process id the holder wrote, when InUse; 0 when it could not be read.
  long holder() const { return holder_; }
  // Why the lock was Unavailable, one line with the path.
  const std::string& why() const { return why_; }
  static std::string lockPathFor(const std::string& savePath) { return savePath + ".lock"; }

 private:
  int fd_ = -1;
  long holder_ = 0;
  std::string why_;
};

}  // namespace eng
