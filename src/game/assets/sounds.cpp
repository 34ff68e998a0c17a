// Additive synthesis from small wavetables; every note carries its own envelope so nothing clicks.
#include "game/assets/sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace assets {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kTableBits = 12;
constexpr uint32_t kTableSize = 1u << kTableBits;

// One cycle of a waveform, with a guard sample so interpolation never wraps.
struct Wavetable {
  std::array<float, kTableSize + 1> v{};
  float at(uint32_t phase) const {
    const uint32_t i = phase >> (32 - kTableBits);
    const float f = float(phase & ((1u << (32 - kTableBits)) - 1)) * (1.0f / float(1u << (32 - kTableBits)));
    return v[i] + (v[i + 1] - v[i]) * f;
  }
};

Wavetable harmonics(std::initializer_list<std::pair<int, float>> partials) {
  Wavetable t;
  float peak = 0;
  for (uint32_t i = 0; i <= kTableSize; ++i) {
    double s = 0;
    for (const auto& [n, a] : partials) s += a * std::sin(kTwoPi * n * double(i) / kTableSize);
    t.v[i] = float(s);
    peak = std::max(peak, std::fabs(t.v[i]));
  }
  for (float& x : t.v) x /= peak;
  return t;
}

const Wavetable& sine() {
  static const Wavetable t = harmonics({{1, 1.0f}});
  return t;
}
const Wavetable& padWave() {
  static const Wavetable t = harmonics({{1, 1.0f}, {2, 0.22f}, {3, 0.1f}, {4, 0.04f}});
  return t;
}
const Wavetable& bellWave() {
  static const Wavetable t = harmonics({{1, 1.0f}, {2, 0.28f}, {3, 0.06f}, {5, 0.03f}});
  return t;
}
const Wavetable& hollowWave() {
  static const Wavetable t = harmonics({{1, 1.0f}, {3, 0.28f}, {5, 0.1f}, {7, 0.04f}});
  return t;
}

uint32_t phaseStep(double freq, int rate = kSampleRate) {
  return uint32_t(std::llround(freq / rate * 4294967296.0));
}

int samplesOf(double seconds, int rate = kSampleRate) {
  return int(std::lround(seconds * rate));
}

// A mix buffer at its own sample rate: slow, low voices are rendered at a fraction of the output
// rate and interpolated up, which is inaudible for them and saves most of the start-up time.
struct Bus {
  int rate = kSampleRate;
  std::vector<float> s;
  Bus(int r, double seconds) : rate(r), s(size_t(samplesOf(seconds, r))) {}
};

double noteHz(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Smooth 0..1 ramp; its zero slope at both ends keeps attacks and releases free of clicks.
float ramp(float t) {
  t = std::min(1.0f, std::max(0.0f, t));
  return t * t * (3.0f - 2.0f * t);
}

struct Envelope {
  float attack = 0.005f;  // seconds of rise
  float release = 0.05f;  // seconds of fall at the very end of the note
  float decay = 0.0f;     // exponential time constant after the attack; 0 holds the level
};

// Adds a tone that starts at `startSec` and lasts `lengthSec`; with wrap the bus is a loop and
// the tail of a late note continues at its start, otherwise the part past the end is dropped.
void addTone(Bus& bus, bool wrap, double startSec, double lengthSec, double freq, float amp,
             const Wavetable& wave, const Envelope& env) {
  const long n = long(bus.s.size());
  const int length = samplesOf(lengthSec, bus.rate);
  if (n == 0 || length <= 0) return;
  long idx = samplesOf(startSec, bus.rate);
  int count = length;
  if (wrap) {
    idx %= n;
    if (idx < 0) idx += n;
  } else {
    if (idx < 0 || idx >= n) return;
    count = int(std::min<long>(length, n - idx));
  }
  const uint32_t step = phaseStep(freq, bus.rate);
  uint32_t phase = 0;
  const int attack = std::min(length, std::max(1, samplesOf(env.attack, bus.rate)));
  const int release = std::min(length - attack, std::max(1, samplesOf(env.release, bus.rate)));
  const float decayMul = env.decay > 0 ? float(std::exp(-1.0 / (env.decay * bus.rate))) : 1.0f;
  float* out = bus.s.data();
  float level = amp;
  // Three straight loops (rise, body, fall) keep the per-sample work to one lookup and a multiply.
  auto run = [&](int from, int to, auto&& gainAt) {
    to = std::min(to, count);
    for (int i = from; i < to; ++i) {
      if (idx == n) idx = 0;
      out[idx++] += gainAt(i) * wave.at(phase);
      phase += step;
    }
  };
  const float invAttack = 1.0f / float(attack), invRelease = 1.0f / float(std::max(release, 1));
  run(0, attack, [&](int i) { return amp * ramp(float(i) * invAttack); });
  run(attack, length - release, [&](int) { return level *= decayMul; });
  run(length - release, length,
      [&](int i) { return (level *= decayMul) * ramp(float(length - i) * invRelease); });
}

// Adds a looping bus into a faster one whose length is a whole multiple of it, interpolating linearly.
void mixUp(const Bus& from, Bus& to) {
  const size_t m = from.s.size(), n = to.s.size();
  if (m == 0 || n % m != 0) return;
  const size_t k = n / m;
  const float inv = 1.0f / float(k);
  for (size_t j = 0; j < m; ++j) {
    const float a = from.s[j], b = from.s[j + 1 == m ? 0 : j + 1];
    float* out = &to.s[j * k];
    for (size_t i = 0; i < k; ++i) out[i] += a + (b - a) * (float(i) * inv);
  }
}

// Thickens a loop with a slowly swept copy of itself (a chorus), wrapping around the seam.
void chorus(Bus& bus, float mixLevel, float baseDelay, float depth, float rate) {
  std::vector<float>& buf = bus.s;
  const long n = long(buf.size());
  if (n == 0) return;
  const std::vector<float> dry(buf);
  uint32_t lfo = 0;
  // The sweep completes a whole number of cycles over the loop, so the seam stays continuous.
  const double cycles = std::max(1.0, std::round(rate * double(n) / bus.rate));
  const uint32_t lfoStep = uint32_t(std::llround(cycles / double(n) * 4294967296.0));
  for (long i = 0; i < n; ++i) {
    const float d = (baseDelay + depth * sine().at(lfo)) * float(bus.rate);
    lfo += lfoStep;
    float pos = float(i) - d;
    long i0 = long(std::floor(pos));
    const float f = pos - float(i0);
    i0 %= n;
    if (i0 < 0) i0 += n;
    const long i1 = i0 + 1 == n ? 0 : i0 + 1;
    buf[size_t(i)] += mixLevel * (dry[size_t(i0)] * (1.0f - f) + dry[size_t(i1)] * f);
  }
}

// Scales the mix so its peak sits at `peak` of full scale and converts to 16 bits.
Sound finish(const Bus& bus, float peak, bool loop) {
  const std::vector<float>& mix = bus.s;
  float top = 0;
  for (float x : mix) top = std::max(top, std::fabs(x));
  const float gain = top > 0 ? peak * 32767.0f / top : 0.0f;
  Sound s;
  s.loop = loop;
  s.samples.resize(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    s.samples[i] = int16_t(std::lround(std::max(-32767.0f, std::min(32767.0f, mix[i] * gain))));
  return s;
}

// Deterministic white noise.
struct Noise {
  uint32_t state = 0x9E3779B9u;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(int32_t(state)) * (1.0f / 2147483648.0f);
  }
};

}  // namespace

Sound makePickSound() {
  Bus mix(kSampleRate, 0.11);
  const int n = int(mix.s.size());
  // A pitch that rises quickly and settles reads as a light "pop".
  uint32_t phase = 0, phase2 = 0;
  const int attack = samplesOf(0.0015), release = samplesOf(0.02);
  for (int i = 0; i < n; ++i) {
    const float t = float(i) / kSampleRate;
    const double f = 620.0 + 560.0 * (1.0 - std::exp(-t / 0.012));
    phase += phaseStep(f);
    phase2 += phaseStep(f * 2.76);
    float e = std::exp(-t / 0.028f);
    if (i < attack) e *= ramp(float(i) / float(attack));
    if (n - i < release) e *= ramp(float(n - i) / float(release));
    mix.s[size_t(i)] = e * (sine().at(phase) + 0.25f * std::exp(-t / 0.008f) * sine().at(phase2));
  }
  return finish(mix, 0.7f, false);
}

Sound makeRemoveSound() {
  const double length = 0.95;
  Bus mix(kSampleRate, length);
  // Chime: a rising major triad, each note a bell with a faint inharmonic overtone.
  const int notes[3] = {88, 91, 96};  // E6, G6, C7
  for (int k = 0; k < 3; ++k) {
    const double start = 0.055 * k, len = length - start;
    const Envelope env{0.003f, 0.08f, 0.26f};
    addTone(mix, false, start, len, noteHz(notes[k]), 0.42f, sine(), env);
    addTone(mix, false, start, len, noteHz(notes[k]) * 2.76, 0.1f, sine(), Envelope{0.003f, 0.08f, 0.09f});
    addTone(mix, false, start, len, noteHz(notes[k] - 12), 0.16f, bellWave(), env);
  }
  // Whoosh: noise through a band-pass that sweeps up and back down.
  Noise noise;
  float low = 0, band = 0;
  const int whoosh = samplesOf(0.55);
  for (int i = 0; i < whoosh; ++i) {
    const float t = float(i) / float(whoosh);
    const float cutoff = 500.0f + 3200.0f * std::sin(float(kTwoPi) * 0.5f * t);
    const float f = 2.0f * std::sin(float(kTwoPi) * 0.5f * cutoff / kSampleRate);
    const float q = 0.7f;
    const float high = noise.next() - low - q * band;
    band += f * high;
    low += f * band;
    const float e = ramp(t / 0.3f) * ramp((1.0f - t) / 0.7f);
    mix.s[size_t(i)] += 0.22f * e * band;
  }
  return finish(mix, 0.7f, false);
}

Sound makeFailSound() {
  const double length = 1.15;
  Bus mix(kSampleRate, length);
  // Three falling steps, then a long low note that sags and wavers.
  const int steps[3] = {72, 69, 67};  // C5, A4, G4
  for (int k = 0; k < 3; ++k)
    addTone(mix, false, 0.17 * k, 0.2, noteHz(steps[k]), 0.5f, hollowWave(), Envelope{0.01f, 0.06f, 0.35f});
  const int start = samplesOf(0.51);
  const int len = int(mix.s.size()) - start;
  uint32_t phase = 0;
  const int attack = samplesOf(0.02), release = samplesOf(0.25);
  for (int i = 0; i < len; ++i) {
    const float t = float(i) / kSampleRate;
    const double f =
        noteHz(64) * (1.0 - 0.1 * (1.0 - std::exp(-t / 0.35))) * (1.0 + 0.012 * std::sin(kTwoPi * 5.0 * t));
    phase += phaseStep(f);
    float e = 0.55f * std::exp(-t / 0.6f);
    if (i < attack) e *= ramp(float(i) / float(attack));
    if (len - i < release) e *= ramp(float(len - i) / float(release));
    mix.s[size_t(start + i)] += e * hollowWave().at(phase);
  }
  return finish(mix, 0.65f, false);
}

Sound makeSoundtrack() {
  // 80 beats a minute, four beats a bar, eight bars: 24 s. Two bars per chord.
  const double bar = 3.0, eighth = bar / 8.0, loop = 8 * bar;
  // Every note is drawn from C major pentatonic (C D E G A).
  struct Chord {
    int bass;
    int pad[4];
    int arp[5];
  };
  const Chord chords[4] = {
      {48, {55, 60, 62, 64}, {72, 74, 76, 79, 81}},  // C add 9
      {45, {57, 60, 64, 67}, {69, 72, 76, 79, 81}},  // A minor 7
      {40, {55, 57, 62, 67}, {67, 69, 74, 76, 79}},  // E with A and D: suspended colour
      {43, {55, 57, 62, 64}, {67, 72, 74, 76, 79}},  // G 6/9
  };
  const Envelope padEnv{1.6f, 2.4f, 0.0f};
  const Envelope bassEnv{0.4f, 1.5f, 0.0f};
  const Envelope bellEnv{0.004f, 0.3f, 0.42f};
  // Arpeggio pattern over one chord (16 eighths): index into the chord's arp notes, -1 rests.
  const int pattern[16] = {0, -1, 2, 1, 3, -1, 4, 2, 1, -1, 3, 2, 4, -1, 2, -1};
  // Pads and bass stay below 1.5 kHz: a quarter of the output rate is plenty for them.
  Bus low(kSampleRate / 4, loop), bells(kSampleRate / 2, loop), mix(kSampleRate, loop);
  for (int c = 0; c < 4; ++c) {
    const Chord& ch = chords[c];
    const double start = c * 2 * bar;
    for (int v = 0; v < 4; ++v)
      addTone(low, true, start, 2 * bar + 2.2, noteHz(ch.pad[v]), 0.11f, padWave(), padEnv);
    for (int k = 0; k < 16; ++k) {
      if (pattern[k] < 0) continue;
      const double at = start + k * eighth;
      const double f = noteHz(ch.arp[pattern[k]]);
      const float accent = (k % 4 == 0) ? 0.16f : 0.12f;
      addTone(bells, true, at, 1.2, f, accent, bellWave(), bellEnv);
      // A quiet echo three eighths later widens the space without a delay line.
      addTone(bells, true, at + 3 * eighth, 0.8, f, accent * 0.3f, sine(), bellEnv);
    }
  }
  chorus(low, 0.8f, 0.012f, 0.004f, 0.25f);
  for (int c = 0; c < 4; ++c)
    addTone(low, true, c * 2 * bar, 2 * bar + 1.2, noteHz(chords[c].bass), 0.22f, sine(), bassEnv);
  mixUp(low, mix);
  mixUp(bells, mix);
  return finish(mix, 0.5f, true);
}

SoundSet makeAllSounds() {
  return {makePickSound(), makeRemoveSound(), makeFailSound(), makeSoundtrack()};
}

}  // namespace assets
