// Loading the newest good copy of the save, moving bad copies aside, and the atomic writer.
#include "engine/store/store_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "engine/store/store_format.h"

namespace eng {
namespace {

enum class CopyState { Missing, Valid, Invalid };

struct Copy {
  std::string path;
  CopyState state = CopyState::Missing;
  uint64_t generation = 0;
  std::string bytes;
  SavedStore store;
  std::string why;
  bool unreadable = false;  // invalid because a call failed, not because of what it holds
};

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads and checks one copy. Only a file that is not there counts as missing; anything else
// that stops it being read (permissions, I/O errors, not a regular file, too large) makes it
// invalid, so it is moved aside rather than silently replaced.
void readCopy(FileOps& ops, Copy& copy) {
  copy.state = CopyState::Invalid;
  copy.unreadable = true;
  copy.bytes.clear();
  // O_NONBLOCK keeps a FIFO planted under the save's name from hanging the start-up.
  int fd = -1;
  do {
    fd = ops.open(copy.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      copy.state = CopyState::Missing;
    } else {
      copy.why = std::string("cannot open: ") + std::strerror(errno);
    }
    return;
  }
  struct stat st {};
  if (ops.fstat(fd, &st) != 0) {
    copy.why = std::string("cannot stat: ") + std::strerror(errno);
    ops.close(fd);
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    copy.unreadable = false;
    copy.why = "not a regular file";
    ops.close(fd);
    return;
  }
  // Read one byte past the limit so that an oversized file is caught whatever its size claims.
  copy.bytes.resize(StoreLimits::kMaxFileBytes + 1);
  size_t got = 0;
  while (got < copy.bytes.size()) {
    const ssize_t n = ops.read(fd, copy.bytes.data() + got, copy.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      copy.why = std::string("cannot read: ") + std::strerror(errno);
      ops.close(fd);
      copy.bytes.clear();
      return;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ops.close(fd);
  copy.unreadable = false;
  copy.bytes.resize(got);
  const ParsedSave parsed = parseSaveFile(copy.bytes, copy.store);
  if (!parsed.ok) {
    copy.why = parsed.why;
    copy.bytes.clear();
    copy.bytes.shrink_to_fit();
    return;
  }
  copy.state = CopyState::Valid;
  copy.generation = parsed.generation;
}

bool pathExists(FileOps& ops, const std::string& path) {
  struct stat st {};
  return ops.lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Moves a bad copy to "<path>.corrupt-<UTC time>[-N]" without ever replacing an existing file.
// link() refuses to replace, so it is tried first; file systems without hard links fall back to
// a rename after checking the name is free. Returns the new path, or "" when it could not move.
std::string moveAside(FileOps& ops, const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string stem = path + ".corrupt-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    const std::string target = n == 1 ? stem : stem + "-" + std::to_string(n);
    if (ops.link(path.c_str(), target.c_str()) == 0) {
      // Should the unlink fail, both names hold the file: the copy under `target` is safe
      // whatever later happens to `path`.
      ops.unlink(path.c_str());
      return target;
    }
    if (errno == EEXIST) continue;
    if (errno == ENOENT) return "";
    // No hard links here (or not for this file): check and rename.
    if (pathExists(ops, target)) continue;
    if (ops.rename(path.c_str(), target.c_str()) == 0) return target;
    return "";
  }
  return "";
}

// Reads the save and its backup and moves aside each one that is there but not valid.
// `moved` gets the new paths; `stuck` the paths that could not be moved, and, unless
// `moveUnreadable`, those that a failing call kept from being read (they stay where they are).
void scanCopies(FileOps& ops, Copy& main, Copy& backup, std::vector<std::string>& moved,
                std::vector<std::string>& stuck, bool moveUnreadable) {
  for (Copy* copy : {&main, &backup}) {
    readCopy(ops, *copy);
    if (copy->state != CopyState::Invalid) continue;
    if (copy->unreadable && !moveUnreadable) {
      stuck.push_back(copy->path);
      continue;
    }
    std::string target = moveAside(ops, copy->path);
    if (target.empty()) {
      stuck.push_back(copy->path);
    } else {
      moved.push_back(std::move(target));
    }
  }
}

Copy* newestValid(Copy& main, Copy& backup) {
  if (main.state == CopyState::Valid &&
      (backup.state != CopyState::Valid || main.generation >= backup.generation)) {
    return &main;
  }
  return backup.state == CopyState::Valid ? &backup : nullptr;
}

bool writeAll(FileOps& ops, int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ops.write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;  // no progress and no error: give up rather than spin
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// fsync of a folder is not offered everywhere; where it is not, there is nothing more to do.
bool folderSyncUnsupported(int error) {
  return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

}  // namespace

std::string backupPathFor(const std::string& path) {
  return path + ".bak";
}

bool ensureFolder(const std::string& folder, FileOps& ops) {
  if (folder.empty()) return false;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = folder.find('/', pos + 1);
    const std::string prefix = folder.substr(0, pos);
    if (prefix.empty() || prefix == "/") continue;
    if (ops.mkdir(prefix.c_str(), 0700) == 0) continue;
    if (errno != EEXIST) return false;
  }
  struct stat st {};
  return ops.lstat(folder.c_str(), &st) == 0 || errno != ENOENT;
}

namespace {

// An absolute home folder: $HOME when it is absolute, else the user database's entry.
std::string homeFolder(const char* home) {
  if (home != nullptr && home[0] == '/') return std::string(home);
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return std::string(found->pw_dir);
  }
  return std::string(".");
}

std::string withoutTrailingSlashes(std::string folder) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string storePathFor(const char* xdgDataHome, const char* home) {
  // Relative or empty values are ignored, as the base-directory rules ask.
  const std::string base = xdgDataHome != nullptr && xdgDataHome[0] == '/'
                               ? withoutTrailingSlashes(xdgDataHome)
                               : withoutTrailingSlashes(homeFolder(home)) + "/.local/share";
  return base + "/cubetrio/save.json";
}

std::string defaultStorePath() {
  return storePathFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

StoreLoadResult loadStoreFile(const std::string& path, SavedStore& into, FileOps* ops) {
  FileOps& fs = ops != nullptr ? *ops : posixFileOps();
  StoreLoadResult result;
  Copy main, backup;
  main.path = path;
  backup.path = backupPathFor(path);
  std::vector<std::string> stuck;
  scanCopies(fs, main, backup, result.movedAside, stuck, /*moveUnreadable=*/true);

  Copy* chosen = newestValid(main, backup);
  if (chosen != nullptr) {
    into = std::move(chosen->store);
    into.clearDirty();
    result.freshStart = false;
    result.generation = chosen->generation;
    result.loadedFrom = chosen->path;
  } else {
    into.clear();
    into.clearDirty();
  }

  if (chosen == &backup && main.state != CopyState::Valid) {
    // Rewrite the save from the backup soon, so that two good copies exist again.
    into.markDirty();
  }
  std::string fates;
  for (size_t i = 0; i < result.movedAside.size(); ++i) {
    fates += (i == 0 ? "was kept as " : " and ") + result.movedAside[i];
  }
  for (size_t i = 0; i < stuck.size(); ++i) {
    fates += (fates.empty() ? "" : ", ") + std::string("could not be moved aside from ") + stuck[i];
  }
  const bool mainBad = main.state == CopyState::Invalid;
  const bool backupBad = backup.state == CopyState::Invalid;
  if (mainBad && chosen != nullptr) {
    result.playerMessage =
        "Your latest save could not be read and " + fates + "; the previous save was restored.";
  } else if ((mainBad || backupBad) && chosen == nullptr) {
    result.playerMessage = "Your save could not be read and " + fates + "; starting a new game.";
  } else if (backupBad) {
    result.playerMessage =
        "The backup of your save could not be read and " + fates + "; your progress is safe.";
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// The writer

struct StoreWriter::Impl {
  enum class Outcome { Written, Failed, Unwritable };
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kFirstBackoff{250};
  static constexpr std::chrono::milliseconds kMaxBackoff{30000};

  Impl(std::string p, Mode m)
      : path(std::move(p)),
        backupPath(backupPathFor(path)),
        folder(folderOf(path)),
        baseName(baseNameOf(path)),
        mode(m) {}

  // --- used by whichever thread writes (the worker, or the caller in Synchronous mode) -----
  const std::string path, backupPath, folder, baseName;
  const Mode mode;
  bool scanned = false;
  uint64_t nextGeneration = 1;
  std::string committed;  // the bytes of the newest copy on disk, "" when there is none
  bool backupHoldsCommitted = false;
  std::string body, file;
  unsigned long tmpCounter = 0;

  // Learns what is on disk before the first write: the generation to continue from and the
  // bytes that become the backup. A bad copy still on disk is moved aside first, and while it
  // cannot be moved nothing is written, so that it is never replaced. A copy that a failing
  // call (EIO, EMFILE, ...) kept from being read may be a good save: it is left alone and the
  // attempt fails, to be tried again, rather than moved aside behind the player's back.
  bool scan(FileOps& ops) {
    Copy main, backup;
    main.path = path;
    backup.path = backupPath;
    std::vector<std::string> moved, stuck;
    scanCopies(ops, main, backup, moved, stuck, /*moveUnreadable=*/false);
    if (!stuck.empty()) return false;
    uint64_t newest = 0;
    for (const Copy* c : {&main, &backup}) {
      if (c->state == CopyState::Valid) newest = std::max(newest, c->generation);
    }
    // A file may claim the largest generation there is; the count then stays there, and a tie
    // goes to the save, which is always the newer copy.
    nextGeneration = newest == UINT64_MAX ? newest : newest + 1;
    const Copy* chosen = newestValid(main, backup);
    committed = chosen != nullptr ? chosen->bytes : std::string();
    backupHoldsCommitted =
        chosen == &backup || (backup.state == CopyState::Valid && backup.bytes == main.bytes);
    removeStaleTemporaries(ops);
    scanned = true;
    return true;
  }

  // Temporaries of runs that were killed mid-write are never renamed; clear them away.
  void removeStaleTemporaries(FileOps& ops) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    const std::string a = baseName + ".tmp-";
    const std::string b = baseName + ".bak.tmp-";
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
      const std::string_view name(entry->d_name);
      if (name.substr(0, a.size()) == a || name.substr(0, b.size()) == b) {
        stale.push_back(folder + "/" + std::string(name));
      }
    }
    closedir(dir);
    for (const std::string& p : stale) ops.unlink(p.c_str());
  }

  bool writeAtomically(FileOps& ops, const std::string& target, const std::string& bytes) {
    std::string tmp;
    int fd = -1;
    bool madeFolder = false;
    for (int tries = 0; tries < 32; ++tries) {
      tmp =
          target + ".tmp-" + std::to_string(static_cast<long>(getpid())) + "-" + std::to_string(++tmpCounter);
      fd = ops.open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) break;
      if (errno == EEXIST || errno == EINTR) continue;
      if (errno == ENOENT && !madeFolder) {
        madeFolder = true;
        if (ensureFolder(folder, ops)) continue;
      }
      return false;
    }
    if (fd < 0) return false;
    const auto abandon = [&](bool closeFirst) {
      const int saved = errno;
      if (closeFirst) ops.close(fd);
      ops.unlink(tmp.c_str());
      errno = saved;
      return false;
    };
    if (!writeAll(ops, fd, bytes)) return abandon(true);
    // After a failed fsync the kernel may have dropped the dirty pages and cleared the error, so
    // a second fsync could succeed on data that never reached the disk: the file is abandoned.
    if (ops.fsync(fd) != 0) return abandon(true);
    if (ops.close(fd) != 0) return abandon(false);
    if (ops.rename(tmp.c_str(), target.c_str()) != 0) return abandon(false);
    return true;
  }

  Outcome commit(FileOps& ops, const StoreSnapshot& snapshot) {
    if (!scanned && !scan(ops)) return Outcome::Failed;
    body.clear();
    appendStoreJson(body, snapshot);
    file.clear();
    appendSaveHeader(file, nextGeneration, body.size(), crc32(body.data(), body.size()));
    // Each attempt takes a new generation, so copies that a failed attempt left behind can
    // never be taken for the newer one.
    if (nextGeneration != UINT64_MAX) ++nextGeneration;
    file += body;
    if (file.size() > StoreLimits::kMaxFileBytes) return Outcome::Unwritable;
    if (!committed.empty() && !backupHoldsCommitted) {
      if (!writeAtomically(ops, backupPath, committed)) return Outcome::Failed;
      backupHoldsCommitted = true;
    }
    if (!writeAtomically(ops, path, file)) return Outcome::Failed;
    committed.swap(file);
    backupHoldsCommitted = false;
    if (ops.fsyncDir(folder.c_str()) != 0 && !folderSyncUnsupported(errno)) return Outcome::Failed;
    return Outcome::Written;
  }

  // --- shared between the main thread and the worker ----------------------------------------
  std::mutex mutex;
  std::condition_variable wake;  // worker waits for work
  std::condition_variable idle;  // finish() and setFileOps() wait for the worker
  FileOps* ops = &posixFileOps();
  StoreSnapshot fill;     // main thread only
  StoreSnapshot pending;  // newest submitted, not yet taken
  StoreSnapshot work;     // being written, or kept after a failed write
  bool hasPending = false;
  bool busy = false;
  bool unwritten = false;  // `work` failed to be written and waits for a retry
  bool stop = false;
  uint64_t finishTicket = 0;
  uint64_t attemptedTicket = 0;
  Clock::time_point retryAt{};
  std::chrono::milliseconds backoff = kFirstBackoff;
  std::atomic<bool> failed{false};
  std::thread thread;

  // Records an attempt's outcome; the caller holds the mutex.
  void settle(Outcome outcome) {
    switch (outcome) {
      case Outcome::Written:
        unwritten = false;
        failed = false;
        backoff = kFirstBackoff;
        break;
      case Outcome::Unwritable:
        // The same snapshot would fail again; wait for a different one.
        unwritten = false;
        failed = true;
        break;
      case Outcome::Failed:
        unwritten = true;
        failed = true;
        retryAt = Clock::now() + backoff;
        backoff = std::min(backoff * 2, kMaxBackoff);
        break;
    }
  }

  void run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      const bool haveWork = hasPending || unwritten;
      const bool forced = finishTicket > attemptedTicket;
      const bool backingOff = failed && Clock::now() < retryAt;
      if (haveWork && (forced || !backingOff)) {
        if (hasPending) {
          std::swap(pending, work);
          hasPending = false;
        }
        const uint64_t ticket = finishTicket;
        FileOps& fs = *ops;
        busy = true;
        lock.unlock();
        const Outcome outcome = commit(fs, work);
        lock.lock();
        busy = false;
        attemptedTicket = ticket;
        settle(outcome);
        idle.notify_all();
        continue;
      }
      if (stop) return;
      if (haveWork) {
        wake.wait_until(lock, retryAt);
      } else {
        wake.wait(lock);
      }
    }
  }
};

StoreWriter::StoreWriter(std::string path, Mode mode) : impl_(std::make_unique<Impl>(std::move(path), mode)) {
  if (mode == Mode::Background) impl_->thread = std::thread([this] { impl_->run(); });
}

StoreWriter::~StoreWriter() {
  finish();
  if (impl_->thread.joinable()) {
    {
      std::lock_guard<std::mutex> lock(impl_->mutex);
      impl_->stop = true;
    }
    impl_->wake.notify_one();
    impl_->thread.join();
  }
}

void StoreWriter::submit(const SavedStore& store) {
  Impl& w = *impl_;
  store.snapshotInto(w.fill);
  if (w.mode == Mode::Synchronous) {
    w.settle(w.commit(*w.ops, w.fill));
    if (w.unwritten) std::swap(w.fill, w.work);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    std::swap(w.fill, w.pending);
    w.hasPending = true;
  }
  w.wake.notify_one();
}

void StoreWriter::finish() {
  Impl& w = *impl_;
  if (w.mode == Mode::Synchronous) {
    if (w.unwritten) w.settle(w.commit(*w.ops, w.work));
    return;
  }
  std::unique_lock<std::mutex> lock(w.mutex);
  if (!w.busy && !w.hasPending && !w.unwritten) return;
  const uint64_t ticket = ++w.finishTicket;
  w.wake.notify_one();
  w.idle.wait(lock,
              [&] { return !w.busy && !w.hasPending && (!w.unwritten || w.attemptedTicket >= ticket); });
}

bool StoreWriter::lastWriteFailed() const {
  return impl_->failed;
}

void StoreWriter::setFileOps(FileOps* ops) {
  Impl& w = *impl_;
  std::unique_lock<std::mutex> lock(w.mutex);
  w.idle.wait(lock, [&] { return !w.busy; });
  w.ops = ops != nullptr ? ops : &posixFileOps();
}

}  // namespace eng
