// Tests of the random service: the half-open range, the degenerate range, seeding and uniformity.
#include "engine/services/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {

// Draws from eng::Random with fixed seeds, so the outcome is the same on each run even where a
// check is statistical. Range limits, the state left behind by a draw, reseeding and the spread of
// values are tested apart, each with its own generator.
TEST(RandomRange, StaysInsideTheHalfOpenRangeAndReachesBothEnds) {
  struct Case {
    int min, max;
  } cases[] = {{0, 2}, {1, 28}, {0, 10}, {-5, 5}, {-7, -3}, {0, 1}, {100, 101}};
  eng::Random r(7);
  for (const auto& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
      int v = r.range(c.min, c.max);
      ASSERT_GE(v, c.min) << c.min << ".." << c.max;
      ASSERT_LT(v, c.max) << c.min << ".." << c.max;
      seen.insert(v);
    }
    // Values inside the range plus a full count mean that each one came up: {-7, -3} must give the
    // four values -7 to -4. The widest range has 27 values, so 5000 draws leave ample room.
    EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
  }
}

TEST(RandomRange, EmptyOrReversedRangeGivesMin) {
  struct Case {
    int min, max;
  } cases[] = {{5, 5}, {5, 3}, {0, 0}, {-2, -7}, {INT_MAX, INT_MIN}, {0, -1}};
  eng::Random r(3);
  for (const auto& c : cases) {
    // next() runs on a copy, which shows the coming value without moving r itself.
    uint64_t before = eng::Random(r).next();
    EXPECT_EQ(r.range(c.min, c.max), c.min) << c.min << ".." << c.max;
    EXPECT_EQ(eng::Random(r).next(), before) << "an empty range draws nothing";
  }
}

// The width here is 2^32 - 1, which does not fit in an int, so max - min must not be computed in
// that type.
TEST(RandomRange, WholeIntRangeHasNoOverflow) {
  eng::Random r(11);
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    int v = r.range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(RandomSeed, SameSeedSameSequenceDifferentSeedDifferent) {
  auto draw = [](uint64_t seed) {
    eng::Random r(seed);
    std::vector<int> v;
    for (int i = 0; i < 64; ++i) v.push_back(r.range(0, 1000));
    return v;
  };
  EXPECT_EQ(draw(1), draw(1));
  EXPECT_EQ(draw(0), draw(0));
  EXPECT_NE(draw(1), draw(2));
  EXPECT_NE(draw(0), draw(1));
  eng::Random r(99);
  int first = r.range(0, 1 << 30);
  // Moves the state further on, so the check below passes only if setSeed really goes back to the
  // start.
  r.range(0, 10);
  r.setSeed(99);
  EXPECT_EQ(r.range(0, 1 << 30), first) << "setSeed restarts the sequence";
}

TEST(RandomUniformity, ChiSquareWithinALooseBound) {
  // With the seed fixed the figures are fixed too; the bound only guards against a gross bias
  // (a modulo bias or a stuck bit would be far beyond it).
  struct Case {
    int buckets;
    double bound;  // about the 0.9999 quantile of chi-square with buckets - 1 degrees of freedom
  } cases[] = {{2, 16}, {10, 35}, {27, 60}, {216, 330}};
  for (const auto& c : cases) {
    eng::Random r(12345);
    // Gives 200 expected hits per bucket. With two buckets, counts of 210 and 190 add 0.5 each, so
    // chi2 is 1.0 against a bound of 16.
    const int n = 200 * c.buckets;
    std::vector<int> counts(static_cast<size_t>(c.buckets));
    for (int i = 0; i < n; ++i) ++counts[static_cast<size_t>(r.range(0, c.buckets))];
    double expected = static_cast<double>(n) / c.buckets, chi2 = 0;
    for (int k : counts) chi2 += (k - expected) * (k - expected) / expected;
    EXPECT_LT(chi2, c.bound) << c.buckets << " buckets";
  }
}

TEST(RandomUnit, InZeroToOne) {
  eng::Random r(5);
  double sum = 0;
  for (int i = 0; i < 10000; ++i) {
    float u = r.unit();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    sum += u;
  }
  // The mean of 10000 uniform draws has a standard error near 0.003, so 0.02 is a wide margin.
  EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

}  // namespace
