// Services shared by every platform; the platform-specific parts go through PlatformHooks.
#include "engine/services/services.h"

#include <cstdio>

namespace eng {

// Keeps a bounded log in memory, steps routines, and records quit, link and sleep requests before
// passing them to the platform hooks if there are any. Routines started or stopped during run()
// change the main list only after its stepping loop, so the step being called stays in place.
void DebugLog::write(std::string_view line) {
  lines_.emplace_back(line);
  // Dropping a block makes the shift rare: the 4097th line trims the log to 3073, and the next
  // trim comes 1024 writes later.
  if (lines_.size() > 4096) lines_.erase(lines_.begin(), lines_.begin() + 1024);
  if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool DebugLog::contains(std::string_view fragment) const {
  for (auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

void Routines::start(Behaviour* owner, Step step) {
  // While a routine runs, growing its list would move the very function being called.
  (running_ ? started_ : routines_).push_back({owner, std::move(step)});
}

// Only marks them, since a running step may call this; run() removes the dead ones.
void Routines::stopOwnedBy(const Behaviour* owner) {
  for (auto& r : routines_)
    if (r.owner == owner) r.dead = true;
  for (auto& r : started_)
    if (r.owner == owner) r.dead = true;
}

void Routines::run() {
  if (running_) return;
  running_ = true;
  // Routines started by a running routine wait for the next frame.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (routines_[i].dead) continue;
    Step& s = routines_[i].step;
    // A step returns true when it has finished.
    if (s()) routines_[i].dead = true;
  }
  size_t w = 0;
  for (size_t i = 0; i < routines_.size(); ++i)
    if (!routines_[i].dead) {
      // Survivors keep their order; the test avoids moving an element onto itself.
      if (w != i) routines_[w] = std::move(routines_[i]);
      ++w;
    }
  routines_.resize(w);
  for (auto& r : started_)
    if (!r.dead) routines_.push_back(std::move(r));
  started_.clear();
  running_ = false;
}

void Services::quit() {
  quit_ = true;
  if (hooks_) hooks_->quit();
}

bool isSafeLink(std::string_view url) {
  if (url.empty() || url.front() == '-') return false;
  // Searching from position 0 only makes rfind a prefix test.
  if (url.rfind("https://", 0) != 0 && url.rfind("market://", 0) != 0) return false;
  // Unsigned, so bytes from 0x80 up do not turn negative and fail the control-character test.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
  return true;
}

bool Services::openLink(const std::string& url) {
  if (!isSafeLink(url)) {
    log_.write("refused to open an unsafe link");
    return false;
  }
  links_.push_back(url);
  if (hooks_) hooks_->openLink(url);
  return true;
}

void Services::setSleepTimeout(int seconds) {
  sleepTimeout_ = seconds;
  if (hooks_) hooks_->setSleepTimeout(seconds);
}

}  // namespace eng
