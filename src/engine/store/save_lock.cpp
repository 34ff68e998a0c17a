// The save's lock file: flock without waiting, the holder's process id written inside.
#include "engine/store/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/store/file_ops.h"
#include "engine/store/store_file.h"

namespace eng {

namespace {

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

long readPid(int fd) {
  char text[32] = {};
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  return pid > 0 && end != text ? pid : 0;
}

}  // namespace

SaveLock::~SaveLock() {
  release();
}

void SaveLock::release() {
  if (fd_ >= 0) close(fd_);  // closing the only descriptor drops the flock
  fd_ = -1;
}

SaveLock::State SaveLock::acquire(const std::string& savePath) {
  release();
  holder_ = 0;
  why_.clear();
  const std::string path = lockPathFor(savePath);
  const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  int fd = -1;
  do {
    fd = open(path.c_str(), flags, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ENOENT && ensureFolder(folderOf(savePath), posixFileOps())) {
    fd = open(path.c_str(), flags, 0600);
  }
  if (fd < 0) {
    why_ = "cannot open " + path + ": " + std::strerror(errno);
    return State::Unavailable;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why_ = path + " is not a regular file";
    close(fd);
    return State::Unavailable;
  }
  int rc = 0;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    if (errno == EWOULDBLOCK) {
      holder_ = readPid(fd);
      close(fd);
      return State::InUse;
    }
    why_ = "cannot lock " + path + ": " + std::strerror(errno);
    close(fd);
    return State::Unavailable;
  }
  // The id is only read by a game that finds the lock taken; failing to write it costs nothing
  // but the number in that game's message.
  const std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
  if (ftruncate(fd, 0) == 0) {
    ssize_t ignored = pwrite(fd, pid.data(), pid.size(), 0);
    (void)ignored;
  }
  fd_ = fd;
  return State::Held;
}

}  // namespace eng
