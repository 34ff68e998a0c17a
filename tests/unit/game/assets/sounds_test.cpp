// Synthesised sounds: audible, unclipped, click-free at their edges, and a seamless soundtrack loop.
#include "game/assets/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

struct Stats {
  int peak = 0;
  double rms = 0;
};

Stats stats(const std::vector<int16_t>& s, size_t from, size_t to) {
  Stats st;
  double sum = 0;
  for (size_t i = from; i < to; ++i) {
    st.peak = std::max(st.peak, std::abs(int(s[i])));
    sum += double(s[i]) * s[i];
  }
  st.rms = to > from ? std::sqrt(sum / double(to - from)) : 0;
  return st;
}

class Sounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { set_ = new assets::SoundSet(assets::makeAllSounds()); }
  static void TearDownTestSuite() {
    delete set_;
    set_ = nullptr;
  }
  static const assets::SoundSet& set() { return *set_; }
  static assets::SoundSet* set_;
};
assets::SoundSet* Sounds::set_ = nullptr;

TEST_F(Sounds, AreAudibleAndNeverClip) {
  struct Case {
    const char* name;
    const assets::Sound* sound;
    float minSeconds, maxSeconds;
  };
  const Case cases[] = {{"pick", &set().pick, 0.04f, 0.3f},
                        {"remove", &set().remove, 0.3f, 1.5f},
                        {"fail", &set().fail, 0.5f, 2.0f},
                        {"soundtrack", &set().soundtrack, 16.0f, 32.0f}};
  for (const Case& c : cases) {
    const assets::Sound& s = *c.sound;
    EXPECT_EQ(s.rate, 44100) << c.name;
    EXPECT_GE(s.seconds(), c.minSeconds) << c.name;
    EXPECT_LE(s.seconds(), c.maxSeconds) << c.name;
    const Stats st = stats(s.samples, 0, s.samples.size());
    EXPECT_GT(st.peak, 8000) << c.name;
    EXPECT_GT(st.rms, 1000) << c.name;
    // Headroom below full scale: mixing two effects over the music must not clip either.
    EXPECT_LT(st.peak, 26000) << c.name;
  }
  EXPECT_TRUE(set().soundtrack.loop);
  EXPECT_FALSE(set().pick.loop || set().remove.loop || set().fail.loop);
}

TEST_F(Sounds, EffectsFadeInAndOutWithoutClicks) {
  for (const assets::Sound* s : {&set().pick, &set().remove, &set().fail}) {
    const std::vector<int16_t>& v = s->samples;
    const Stats whole = stats(v, 0, v.size());
    // Silence on both sides of the sound: a jump there would be heard as a click.
    EXPECT_LT(std::abs(v.front()), 50);
    EXPECT_LT(std::abs(v.back()), 50);
    // The first and last half millisecond stay well under the sound's peak: envelopes, not cuts.
    const size_t edge = 22;
    EXPECT_LT(stats(v, 0, edge).peak, whole.peak / 3);
    EXPECT_LT(stats(v, v.size() - edge, v.size()).peak, whole.peak / 10);
  }
}

TEST_F(Sounds, SoundtrackLoopSeamIsContinuous) {
  const std::vector<int16_t>& v = set().soundtrack.samples;
  const size_t n = v.size();
  std::vector<int> steps(n - 1);
  for (size_t i = 1; i < n; ++i) steps[i - 1] = std::abs(v[i] - v[i - 1]);
  std::vector<int> sorted(steps);
  std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() * 999 / 1000), sorted.end());
  const int typicalMax = sorted[sorted.size() * 999 / 1000];
  // Last sample to first is one more ordinary step of the waveform...
  EXPECT_LE(std::abs(v.front() - v.back()), typicalMax);
  // ...and the slope carries on across the seam too.
  const int slopeIn = v[1] - v[0], slopeOut = v[n - 1] - v[n - 2];
  EXPECT_LE(std::abs(slopeIn - slopeOut), typicalMax);
  // No fade to silence around the seam: the music plays straight through it.
  const size_t win = 4410;
  const double body = stats(v, 0, n).rms;
  EXPECT_GT(stats(v, n - win, n).rms, 0.3 * body);
  EXPECT_GT(stats(v, 0, win).rms, 0.3 * body);
}

TEST_F(Sounds, AreDeterministic) {
  EXPECT_EQ(assets::makeRemoveSound().samples, set().remove.samples);
  EXPECT_EQ(assets::makePickSound().samples, set().pick.samples);
}

}  // namespace
