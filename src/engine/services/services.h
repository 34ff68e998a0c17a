// Application services: quit, links, the sleep time-out, vibrations, installing, the debug log, routines
// across frames.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/app_install.h"
#include "engine/services/haptics.h"

namespace eng {

class Behaviour;

// Where a platform plugs in what only it can do.
class PlatformHooks {
 public:
  virtual ~PlatformHooks() = default;
  virtual void openLink(const std::string& url) { (void)url; }
  virtual void setSleepTimeout(int seconds) { (void)seconds; }
  virtual void quit() {}
};

// Lines the game and the engine write for developers; tests read them back.
class DebugLog {
 public:
  void write(std::string_view line);
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view fragment) const;
  void clear() { lines_.clear(); }
  void setEcho(bool echo) { echo_ = echo; }

 private:
  std::vector<std::string> lines_;
  bool echo_ = false;
};

// Routines run once per frame until they report done, or until their owner goes away.
class Routines {
 public:
  using Step = std::function<bool()>;  // returns true when finished
  void start(Behaviour* owner, Step step);
  void stopOwnedBy(const Behaviour* owner);
  void run();
  size_t count() const { return routines_.size() + started_.size(); }
  void clear() {
    routines_.clear();
    started_.clear();
  }

 private:
  struct Routine {
    Behaviour* owner;
    Step step;
    bool dead = false;
  };
  std::vector<Routine> routines_;
  std::vector<Routine> started_;  // started while running; joins the list after the run
  bool running_ = false;
};

class Services {
 public:
  Services() = default;
  Services(const Services&) = delete;  // the stand-ins are pointed at
  Services& operator=(const Services&) = delete;
  void setHooks(PlatformHooks* hooks) { hooks_ = hooks; }
  void quit();
  bool quitRequested() const { return quit_; }
  // A relaunch in soak runs: the app carries on as if started again.
  void clearQuit() { quit_ = false; }
  // Opens a link in the system browser; refused unless it is a plain https or market link.
  bool openLink(const std::string& url);
  const std::vector<std::string>& openedLinks() const { return links_; }
  void setSleepTimeout(int seconds);
  int sleepTimeout() const { return sleepTimeout_; }
  DebugLog& log() { return log_; }
  Routines& routines() { return routines_; }

  // Vibrations: the platform's (setHaptics; null goes back to the stand-in) or the recording
  // stand-in, which is also what standInHaptics() reads.
  void setHaptics(Haptics* haptics) { haptics_ = haptics ? haptics : &standInHaptics_; }
  Haptics& haptics() { return *haptics_; }
  RecordingHaptics& standInHaptics() { return standInHaptics_; }
  // The platform's install offer (setAppInstall; null goes back to the stand-in, which offers
  // nothing until told).
  void setAppInstall(AppInstall* install) { install_ = install ? install : &standInInstall_; }
  AppInstall& appInstall() { return *install_; }
  StandInAppInstall& standInAppInstall() { return standInInstall_; }

 private:
  RecordingHaptics standInHaptics_;
  StandInAppInstall standInInstall_;
  Haptics* haptics_ = &standInHaptics_;
  AppInstall* install_ = &standInInstall_;
  PlatformHooks* hooks_ = nullptr;
  bool quit_ = false;
  int sleepTimeout_ = -1;
  std::vector<std::string> links_;
  DebugLog log_;
  Routines routines_;
};

// True for links we are willing to hand to the system: https:// or market:// with no spaces,
// control characters or a leading '-'.
bool isSafeLink(std::string_view url);

}  // namespace eng
