// The real file calls, except that fsync returns at once: for tests and fuzzers that write thousands
// of times and would otherwise wait on the disk for each.
#pragma once
#include "engine/store/file_ops.h"

namespace testsupport {

class NoWaitFileOps final : public eng::FileOps {
 public:
  int open(const char* p, int f, mode_t m) override { return real().open(p, f, m); }
  ssize_t read(int fd, void* b, size_t n) override { return real().read(fd, b, n); }
  ssize_t write(int fd, const void* d, size_t n) override { return real().write(fd, d, n); }
  int fsync(int) override { return 0; }
  int close(int fd) override { return real().close(fd); }
  int rename(const char* a, const char* b) override { return real().rename(a, b); }
  int link(const char* a, const char* b) override { return real().link(a, b); }
  int unlink(const char* p) override { return real().unlink(p); }
  int mkdir(const char* p, mode_t m) override { return real().mkdir(p, m); }
  int fstat(int fd, struct stat* st) override { return real().fstat(fd, st); }
  int lstat(const char* p, struct stat* st) override { return real().lstat(p, st); }
  int fsyncDir(const char*) override { return 0; }

 private:
  static eng::FileOps& real() { return eng::posixFileOps(); }
};

}  // namespace testsupport
