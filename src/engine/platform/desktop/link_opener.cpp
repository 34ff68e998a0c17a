// posix_spawn of the link opener, with descriptors closed and children reaped without blocking.
#include "engine/platform/desktop/link_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "engine/services/services.h"

// Starts an external program with a link as its argument and keeps the child's process id until
// its exit has been collected. A successful open() adds the id to children_, reap() drops finished
// ones without blocking, and waitAll() blocks on each before clearing the list.
extern char** environ;

namespace eng {

LinkOpener::~LinkOpener() {
  reap();
}

bool LinkOpener::open(const std::string& url) {
  if (!isSafeLink(url)) return false;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // The window system's sockets and the save file's descriptors stay with us.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with default signal handling, whatever we ignore.
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attr, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  // The two signal sets above take effect only with these flags; without them the spawn ignores
  // both.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  // argv needs writable strings, so both are copied into locals that outlive the spawn call.
  std::string arg0 = program_, arg1 = url;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program_.c_str(), &actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  children_.push_back(pid);
  return true;
}

void LinkOpener::reap() {
  if (children_.empty()) return;
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [](pid_t p) {
                                   int status = 0;
                                   pid_t r = waitpid(p, &status, WNOHANG);
                                   // waitpid gives 0 while the child still runs, which keeps it
                                   // listed. An error drops the id too, so it is not polled again.
                                   return r == p || r < 0;
                                 }),
                  children_.end());
}

void LinkOpener::waitAll() {
  for (pid_t p : children_) {
    int status = 0;
    while (waitpid(p, &status, 0) < 0 && errno == EINTR) {
    }
  }
  children_.clear();
}

}  // namespace eng
