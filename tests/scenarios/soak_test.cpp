// A short monkey soak through the real scenes: no invariant breaks, and a seed replays exactly.
#include "game/soak/soak.h"

#include <gtest/gtest.h>

#include "tests/support/harness.h"

namespace {

std::string soakOnce(uint64_t seed, float seconds) {
  harness::Game g(seed);
  g.engine.openScene(0);
  g.engine.applyPendingSceneLoad();
  std::string state;
  EXPECT_EQ(runSoak(g.engine, seconds, seed, &state), 0) << "seed " << seed;
  return state;
}

TEST(Soak, ShortRunsKeepEveryInvariantAndReplayBySeed) {
  for (uint64_t seed : {3u, 11u}) {
    std::string first = soakOnce(seed, 30);
    std::string second = soakOnce(seed, 30);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second) << "seed " << seed << " did not replay";
  }
}

}  // namespace
