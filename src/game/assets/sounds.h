// Sound effects and the looping soundtrack, synthesised at start-up.
#pragma once

#include <cstdint>
#include <vector>

namespace assets {

constexpr int kSampleRate = 44100;

// Mono signed 16-bit PCM. A looping sound is seamless: its last sample flows into its first.
struct Sound {
  int rate = kSampleRate;
  std::vector<int16_t> samples;
  bool loop = false;
  float seconds() const { return rate > 0 ? float(samples.size()) / float(rate) : 0.0f; }
};

// Short rising "pop" for picking a cube (about 0.1 s).
Sound makePickSound();
// Bright three-note chime over a soft whoosh for a match (about 0.9 s).
Sound makeRemoveSound();
// Gentle descending phrase for a failed level (about 1.1 s).
Sound makeFailSound();
// Calm 24-second pentatonic loop of pads, bass and a bell arpeggio; loop = true.
Sound makeSoundtrack();

struct SoundSet {
  Sound pick, remove, fail, soundtrack;
};
SoundSet makeAllSounds();

}  // namespace assets
