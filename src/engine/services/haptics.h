// Short vibrations the game asks for (a pick, a match): the platform's vibrator, or a recording stand-in.
#pragma once

namespace eng {

// Contract: vibrate() asks for one pulse of `milliseconds` (1..kMaxMs; others are ignored) and
// returns at once; a device without a vibrator, or a browser that refuses, does nothing. Whether
// the player wants them (a sound switch, say) is the game's decision, made before it asks.
class Haptics {
 public:
  static constexpr int kMaxMs = 500;
  virtual ~Haptics() = default;
  virtual void vibrate(int milliseconds) = 0;
};

// Counts what was asked for, in place of a vibrator: tests read it back, and desktops and
// headless runs, which have no vibrator, use it.
class RecordingHaptics final : public Haptics {
 public:
  void vibrate(int milliseconds) override;
  int count() const { return count_; }
  int lastMs() const { return lastMs_; }
  long totalMs() const { return totalMs_; }

 private:
  int count_ = 0;
  int lastMs_ = 0;
  long totalMs_ = 0;
};

}  // namespace eng
