// Sound through OpenAL: clips as buffers, voices from a small pool of sources.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"

namespace eng {

// Contract: open() returns nullptr when no device or context can be had (the caller then stays
// with the silent NullAudio). A voice id names one play of a clip: once its source has been
// given to a later play, the old id reads as not playing and stop() on it does nothing. When every
// source is busy a new play takes the one-shot voice that started first; looping voices are never
// taken, so a new play can fail (-1) when all of them loop.
class OpenAlAudio final : public AudioBackend {
 public:
  static constexpr int kVoices = 16;

  // deviceName nullptr: the default device.
  static std::unique_ptr<OpenAlAudio> open(const char* deviceName = nullptr);
  ~OpenAlAudio() override;

  int createClip(const std::vector<int16_t>& samples, int rate) override;
  int play(int clip, bool loop, float volume) override;
  void stop(int voice) override;
  bool playing(int voice) const override;
  void setPaused(bool paused) override;
  bool paused() const { return paused_; }

 private:
  OpenAlAudio(void* device, void* context);
  struct Voice {
    unsigned source = 0;
    uint32_t generation = 0;
    uint64_t startedAt = 0;
    bool loop = false;
    bool pausedByUs = false;
  };
  int slotOf(int voice) const;

  void* device_;  // ALCdevice, ALCcontext: kept opaque so callers need no OpenAL headers
  void* context_;
  std::vector<unsigned> buffers_;
  Voice voices_[kVoices];
  uint64_t plays_ = 0;
  bool paused_ = false;
};

}  // namespace eng
