// Sound back-end interface: clips of 16-bit mono PCM and voices that play them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Returns a clip id (>= 0), or -1 when the clip cannot be made.
  virtual int createClip(const std::vector<int16_t>& samples, int rate) = 0;
  // Starts a clip; returns a voice id (>= 0), or -1 when nothing plays.
  virtual int play(int clip, bool loop, float volume) = 0;
  virtual void stop(int voice) = 0;
  virtual bool playing(int voice) const = 0;
  // Pauses or resumes everything (page hidden, window iconified).
  virtual void setPaused(bool paused) = 0;
  virtual void update() {}
};

// Keeps the bookkeeping of a real device without one: tests see what would be heard.
class NullAudio final : public AudioBackend {
 public:
  int createClip(const std::vector<int16_t>& samples, int rate) override;
  int play(int clip, bool loop, float volume) override;
  void stop(int voice) override;
  bool playing(int voice) const override;
  void setPaused(bool paused) override { paused_ = paused; }
  // One-shot voices finish on the next update(); loops play until stopped.
  void update() override;
  int playCount(int clip) const;
  int totalPlays() const { return totalPlays_; }
  bool paused() const { return paused_; }

 private:
  struct Voice {
    int clip;
    bool loop;
    bool playing;
  };
  std::vector<int> clipPlays_;
  std::vector<Voice> voices_;
  int totalPlays_ = 0;
  bool paused_ = false;
};

}  // namespace eng
