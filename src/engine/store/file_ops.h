// The file-system calls the saved store makes, behind a seam so tests can make any of them fail.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

namespace eng {

// Each call behaves like the POSIX call of the same name: it returns what that call returns and
// sets errno on failure. Implementations must be safe to call from the store's writer thread.
class FileOps {
 public:
  virtual ~FileOps() = default;
  virtual int open(const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t read(int fd, void* buffer, size_t size) = 0;
  virtual ssize_t write(int fd, const void* data, size_t size) = 0;
  virtual int fsync(int fd) = 0;
  virtual int close(int fd) = 0;
  virtual int rename(const char* from, const char* to) = 0;
  virtual int link(const char* from, const char* to) = 0;
  virtual int unlink(const char* path) = 0;
  virtual int mkdir(const char* path, mode_t mode) = 0;
  virtual int fstat(int fd, struct stat* out) = 0;
  virtual int lstat(const char* path, struct stat* out) = 0;
  // Makes the folder's entries (renames, new files) durable: open the folder, fsync it, close.
  virtual int fsyncDir(const char* path) = 0;
};

// The real calls; stateless, shared by the whole process.
FileOps& posixFileOps();

enum class FileOp { Open, Read, Write, Fsync, Close, Rename, Link, Unlink, Mkdir, Fstat, Lstat, FsyncDir };
inline constexpr size_t kFileOpCount = 12;

// Passes calls on to another FileOps, failing chosen ones: the nth call of an operation (counted
// from when the rule is set) fails with a given errno, either once or from then on. Writes can
// also be made short (half of what was asked, at least one byte), which is not an error.
// A failed call is not passed on, so nothing happens on disk; a failed close still closes the
// descriptor, as close(2) does on Linux.
class FaultyFileOps : public FileOps {
 public:
  enum class Repeat { Once, Always };

  explicit FaultyFileOps(FileOps& real = posixFileOps()) : real_(real) {}

  void failOn(FileOp op, int nth, int error, Repeat repeat);
  void shortWrites(Repeat repeat);
  // Drops every rule; counts go on.
  void heal();
  int calls(FileOp op) const;
  int injectedFailures() const;

  int open(const char* path, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, size_t size) override;
  ssize_t write(int fd, const void* data, size_t size) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const char* from, const char* to) override;
  int link(const char* from, const char* to) override;
  int unlink(const char* path) override;
  int mkdir(const char* path, mode_t mode) override;
  int fstat(int fd, struct stat* out) override;
  int lstat(const char* path, struct stat* out) override;
  int fsyncDir(const char* path) override;

 private:
  struct Rule {
    FileOp op;
    int atCall;  // fails when the op's count reaches this
    int error;
    Repeat repeat;
  };
  // Counts the call and returns the errno to fail it with, or 0 to pass it on.
  int enter(FileOp op);

  FileOps& real_;
  mutable std::mutex mutex_;
  std::array<int, kFileOpCount> calls_{};
  std::vector<Rule> rules_;
  int shortWritesLeft_ = 0;  // -1: always
  int injected_ = 0;
};

}  // namespace eng
