// Installing the game to the home screen, where the platform offers it (a browser's install prompt).
#pragma once

namespace eng {

// Contract: offered() is true while the platform would install the game on request (it stays
// false on platforms that never offer it, and once the game is installed); prompt() asks the
// platform to show its own install dialog, and does nothing while nothing is offered. Both may be
// called every frame: they only read and set flags.
class AppInstall {
 public:
  virtual ~AppInstall() = default;
  virtual bool offered() const = 0;
  virtual void prompt() = 0;
};

// The stand-in: offers nothing until told (tests, headless runs); a prompt then counts, and
// accept() ends the offer as an accepted install does.
class StandInAppInstall final : public AppInstall {
 public:
  bool offered() const override { return offered_; }
  void prompt() override;
  void offer() { offered_ = true; }
  void accept() { offered_ = false; }
  int prompts() const { return prompts_; }

 private:
  bool offered_ = false;
  int prompts_ = 0;
};

}  // namespace eng
