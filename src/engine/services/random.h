// Seedable uniform random integers, identical on every platform (no library distributions).
#pragma once
#include <cstdint>

namespace eng {

class Random {
 public:
  explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { setSeed(seed); }
  void setSeed(uint64_t seed);
  uint64_t next();
  // Uniform integer in [min, max); when max <= min it returns min.
  int range(int min, int max);
  // Uniform float in [0, 1).
  float unit();

 private:
  uint64_t s_[4];
};

}  // namespace eng
