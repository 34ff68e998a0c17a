// The real POSIX file calls, and the fault-injecting wrapper used to test failure paths.
#include "engine/store/file_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace eng {
namespace {

// Carries the store's file calls either straight to the system or through a wrapper that makes
// chosen ones fail. In the wrapper each override first asks enter(), which counts the call and
// looks for a matching rule; on a match the override sets errno and returns -1, otherwise the
// wrapped FileOps does the work. Counts, rules and the short-write budget share one mutex, which
// is released before the real call, so a slow disk does not hold up another thread's failOn() or
// calls().
class PosixFileOps final : public FileOps {
 public:
  int open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
  ssize_t read(int fd, void* buffer, size_t size) override { return ::read(fd, buffer, size); }
  ssize_t write(int fd, const void* data, size_t size) override { return ::write(fd, data, size); }
  int fsync(int fd) override { return ::fsync(fd); }
  int close(int fd) override { return ::close(fd); }
  int rename(const char* from, const char* to) override { return std::rename(from, to); }
  int link(const char* from, const char* to) override { return ::link(from, to); }
  int unlink(const char* path) override { return ::unlink(path); }
  int mkdir(const char* path, mode_t mode) override { return ::mkdir(path, mode); }
  int fstat(int fd, struct stat* out) override { return ::fstat(fd, out); }
  int lstat(const char* path, struct stat* out) override { return ::lstat(path, out); }
  int fsyncDir(const char* path) override {
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int rc = ::fsync(fd);
    // The close below may change errno, and the writer reads it to tell an unsupported folder sync
    // from a real failure.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return rc;
  }
};

}  // namespace

FileOps& posixFileOps() {
  static PosixFileOps ops;
  return ops;
}

void FaultyFileOps::failOn(FileOp op, int nth, int error, Repeat repeat) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Adding the count so far makes nth absolute: after 3 writes, nth 2 stores atCall 5.
  rules_.push_back(Rule{op, calls_[static_cast<size_t>(op)] + nth, error, repeat});
}

void FaultyFileOps::shortWrites(Repeat repeat) {
  std::lock_guard<std::mutex> lock(mutex_);
  // -1 is never counted down, so Always lasts until heal().
  shortWritesLeft_ = repeat == Repeat::Once ? 1 : -1;
}

void FaultyFileOps::heal() {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.clear();
  shortWritesLeft_ = 0;
}

int FaultyFileOps::calls(FileOp op) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_[static_cast<size_t>(op)];
}

int FaultyFileOps::injectedFailures() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return injected_;
}

int FaultyFileOps::enter(FileOp op) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int count = ++calls_[static_cast<size_t>(op)];
  for (const Rule& rule : rules_) {
    if (rule.op != op) continue;
    // Counts only grow, so a Once rule matches a single call and may stay in the list afterwards.
    // With atCall 5, Always fails calls 5, 6, 7 and on. The earliest rule set wins when several
    // match.
    if (count == rule.atCall || (rule.repeat == Repeat::Always && count > rule.atCall)) {
      ++injected_;
      return rule.error;
    }
  }
  return 0;
}

#define CUBETRIO_FAULT(op, failValue) \
  if (const int err = enter(op)) {    \
    errno = err;                      \
    return failValue;                 \
  }

int FaultyFileOps::open(const char* path, int flags, mode_t mode) {
  CUBETRIO_FAULT(FileOp::Open, -1);
  return real_.open(path, flags, mode);
}

ssize_t FaultyFileOps::read(int fd, void* buffer, size_t size) {
  CUBETRIO_FAULT(FileOp::Read, -1);
  return real_.read(fd, buffer, size);
}

ssize_t FaultyFileOps::write(int fd, const void* data, size_t size) {
  CUBETRIO_FAULT(FileOp::Write, -1);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A one-byte write passes whole and does not use up a Once: half of it would be 0 bytes, which
    // writeAll() takes for no progress and gives up on. A 9-byte write becomes 4.
    if (shortWritesLeft_ != 0 && size > 1) {
      if (shortWritesLeft_ > 0) --shortWritesLeft_;
      size /= 2;
    }
  }
  return real_.write(fd, data, size);
}

int FaultyFileOps::fsync(int fd) {
  CUBETRIO_FAULT(FileOp::Fsync, -1);
  return real_.fsync(fd);
}

int FaultyFileOps::close(int fd) {
  if (const int err = enter(FileOp::Close)) {
    // Closed for real first, because callers do not close again after a failure; errno is set
    // afterwards so this call cannot overwrite it.
    real_.close(fd);
    errno = err;
    return -1;
  }
  return real_.close(fd);
}

int FaultyFileOps::rename(const char* from, const char* to) {
  CUBETRIO_FAULT(FileOp::Rename, -1);
  return real_.rename(from, to);
}

int FaultyFileOps::link(const char* from, const char* to) {
  CUBETRIO_FAULT(FileOp::Link, -1);
  return real_.link(from, to);
}

int FaultyFileOps::unlink(const char* path) {
  CUBETRIO_FAULT(FileOp::Unlink, -1);
  return real_.unlink(path);
}

int FaultyFileOps::mkdir(const char* path, mode_t mode) {
  CUBETRIO_FAULT(FileOp::Mkdir, -1);
  return real_.mkdir(path, mode);
}

int FaultyFileOps::fstat(int fd, struct stat* out) {
  CUBETRIO_FAULT(FileOp::Fstat, -1);
  return real_.fstat(fd, out);
}

int FaultyFileOps::lstat(const char* path, struct stat* out) {
  CUBETRIO_FAULT(FileOp::Lstat, -1);
  return real_.lstat(path, out);
}

int FaultyFileOps::fsyncDir(const char* path) {
  CUBETRIO_FAULT(FileOp::FsyncDir, -1);
  return real_.fsyncDir(path);
}

#undef CUBETRIO_FAULT

}  // namespace eng
