// Opens links in the system browser by starting xdg-open directly: no shell, no inherited files.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace eng {

// Contract: open() refuses anything eng::isSafeLink refuses; otherwise it starts `program` with
// the link as its one argument (found on PATH, the environment passed on, stdin from /dev/null,
// no descriptor of ours but stdout and stderr inherited) and returns at once. Finished children are
// reaped by reap(), which the frame loop calls; the destructor waits for none.
class LinkOpener {
 public:
  explicit LinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~LinkOpener();
  bool open(const std::string& url);
  // Collects children that have exited; cheap when there are none.
  void reap();
  size_t running() const { return children_.size(); }
  // Waits for every child started so far (tests).
  void waitAll();

 private:
  std::string program_;
  std::vector<pid_t> children_;
};

}  // namespace eng
