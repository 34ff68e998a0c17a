// The browser canvas's pixel budget: the ratio it gives a canvas, and how frame times move it.
#include "engine/platform/web/pixel_budget.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::PixelBudget;

TEST(PixelBudget, RatioKeepsTheCanvasInsideTheBudget) {
  struct Case {
    const char* what;
    double cssW, cssH, device, want;
  };
  const Case cases[] = {
      {"phone upright at 3x: about a megapixel", 390, 844, 3, std::sqrt(1.0e6 / (390.0 * 844))},
      {"phone sideways: the same", 844, 390, 3, std::sqrt(1.0e6 / (390.0 * 844))},
      {"a small window: the device's own ratio", 400, 300, 2, 2},
      {"a big screen at 1x: never below 1", 1920, 1080, 1, 1},
      {"a screen below 1x keeps its own", 1920, 1080, 0.8, 0.8},
  };
  PixelBudget budget;
  for (const Case& c : cases) {
    const double r = budget.ratio(c.cssW, c.cssH, c.device);
    EXPECT_NEAR(r, c.want, 1e-9) << c.what;
    if (r > 1) {
      EXPECT_LE(c.cssW * r * c.cssH * r, PixelBudget::kStartPixels * 1.0001) << c.what;
    }
  }
}

// Frames that fall behind shrink the budget to its floor; frames that keep up win it back, a step
// per few windows, up to the device's own ratio and no further; frames drawn now and then (every
// other frame here) teach nothing.
TEST(PixelBudget, SlowFramesShrinkItAndFastOnesProveItBack) {
  const double full = 3.0e6;
  PixelBudget budget;
  auto run = [&](double ms, bool drawn, int frames) {
    int moves = 0;
    for (int i = 0; i < frames; ++i) moves += budget.frame(ms, drawn, full);
    return moves;
  };
  int moves = 0;
  for (int i = 0; i < 1000; ++i) moves += budget.frame(40, i % 2 == 0, full);
  EXPECT_EQ(moves, 0);
  EXPECT_EQ(budget.pixels(), PixelBudget::kStartPixels);
  // The first drawn frame after an undrawn one follows none: it starts the count.
  EXPECT_GT(run(40, true, 1 + PixelBudget::kWindow * 20), 0);
  EXPECT_EQ(budget.pixels(), PixelBudget::kMinPixels);
  run(40, false, 1);  // the run ends
  // Keeping up: back up again, slowly (twice the proof after a shrink).
  EXPECT_EQ(run(16.6, true, PixelBudget::kWindow * PixelBudget::kProveWindows), 0);
  EXPECT_EQ(run(16.6, true, PixelBudget::kWindow * PixelBudget::kProveWindows + 1), 1);
  EXPECT_NEAR(budget.pixels(), PixelBudget::kMinPixels * PixelBudget::kStep, 1e-6);
  run(16.6, true, 100000);
  EXPECT_EQ(budget.pixels(), full);
  // Frames in between (neither slow nor fast) hold it where it is.
  run(19, true, 10000);
  EXPECT_EQ(budget.pixels(), full);
}

// Frames that redrew only a changed region (a pulsing button on a still menu) come fast whatever the
// budget, so they never grow it; falling behind even so, they still shrink it.
TEST(PixelBudget, FramesThatRedrewOnlyPartOfTheScreenProveNothing) {
  const double full = 3.0e6;
  PixelBudget budget;
  for (int i = 0; i < 100000; ++i) EXPECT_FALSE(budget.frame(16.6, true, full, false));
  EXPECT_EQ(budget.pixels(), PixelBudget::kStartPixels);
  // One part-only frame in a window of whole ones keeps that window from proving.
  for (int i = 0; i < 100000; ++i) budget.frame(16.6, true, full, i % PixelBudget::kWindow != 7);
  EXPECT_EQ(budget.pixels(), PixelBudget::kStartPixels);
  bool shrank = false;
  for (int i = 0; i < 200 && !shrank; ++i) shrank = budget.frame(40, true, full, false);
  EXPECT_TRUE(shrank);
  EXPECT_LT(budget.pixels(), PixelBudget::kStartPixels);
}

// A device that draws only a few frames a second is told within a second, not after kWindow frames.
TEST(PixelBudget, AVerySlowDeviceShrinksItWithinASecond) {
  PixelBudget budget;
  double ms = 0;
  bool moved = false;
  for (int i = 0; i < 20 && !moved; ++i, ms += 100) moved = budget.frame(100, true, 3.0e6);
  EXPECT_TRUE(moved);
  EXPECT_LE(ms, 1000);
}

TEST(PixelBudget, AFixedBudgetStays) {
  PixelBudget budget(2.0e6);
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(budget.frame(100, true, 3.0e6));
  EXPECT_EQ(budget.pixels(), 2.0e6);
}

}  // namespace
