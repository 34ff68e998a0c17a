// Flags, icons, sprites and the height ramp: distinct, pointing the right way, edges that blend cleanly.
#include "game/assets/icons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

float luminance(eng::Rgba c) {
  return (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b) / 255.0f;
}

double meanColourDifference(const eng::Image& a, const eng::Image& b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    for (size_t k = 0; k < 3; ++k) sum += std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k]));
  return sum / double(a.rgba.size() / 4 * 3);
}

TEST(Flags, AreCardsOfOneSizeThatDifferPairwise) {
  std::vector<eng::Image> flags;
  for (int i = 0; i < assets::kFlagCount; ++i) flags.push_back(assets::makeFlag(i));
  for (const eng::Image& f : flags) {
    ASSERT_EQ(f.width, 192);
    ASSERT_EQ(f.height, 128);
    // Rounded corners are transparent, the middle is opaque cloth.
    EXPECT_EQ(f.pixel(0, 0).a, 0);
    EXPECT_EQ(f.pixel(191, 127).a, 0);
    EXPECT_EQ(f.pixel(96, 64).a, 255);
    EXPECT_EQ(f.pixel(20, 100).a, 255);
  }
  for (size_t a = 0; a < flags.size(); ++a)
    for (size_t b = a + 1; b < flags.size(); ++b)
      // France and Italy share two of their three stripes: the closest pair, at about 20.
      EXPECT_GT(meanColourDifference(flags[a], flags[b]), 15.0) << a << " vs " << b;
}

TEST(Flags, CarryTheirDefiningColoursWhereExpected) {
  struct Case {
    int lang;
    float u, v;       // where to look, as fractions of the card
    uint32_t colour;  // what should be there (within shading)
  };
  const Case cases[] = {
      {0, 0.5f, 0.5f, 0xC8102E},  {0, 0.233f, 0.1f, 0x012169}, {1, 0.5f, 0.5f, 0xBC002D},
      {1, 0.1f, 0.5f, 0xFFFFFF},  {2, 0.5f, 0.5f, 0xF1BF00},   {2, 0.5f, 0.1f, 0xAA151B},
      {3, 0.5f, 0.15f, 0x161616}, {3, 0.5f, 0.85f, 0xFFCE00},  {4, 0.5f, 0.15f, 0xCD2A3E},
      {4, 0.5f, 0.85f, 0x436F4D}, {5, 0.15f, 0.5f, 0x0055A4},  {5, 0.85f, 0.5f, 0xEF4135},
      {6, 0.15f, 0.5f, 0x009246}, {6, 0.85f, 0.5f, 0xCE2B37},
  };
  for (const Case& c : cases) {
    const eng::Image f = assets::makeFlag(c.lang);
    const eng::Rgba p = f.pixel(int(c.u * f.width), int(c.v * f.height));
    const int r = int(c.colour >> 16), g = int((c.colour >> 8) & 255), b = int(c.colour & 255);
    // Sheen and ripple shift shades a little; a wrong stripe is far off.
    EXPECT_LT(std::abs(p.r - r) + std::abs(p.g - g) + std::abs(p.b - b), 100)
        << "flag " << c.lang << " at " << c.u << "," << c.v;
  }
}

TEST(Flags, UnionFlagHasHalfTurnSymmetry) {
  const eng::Image f = assets::makeFlag(0, 180, 120);
  int mismatched = 0, total = 0;
  for (int y = 8; y < 112; y += 3)
    for (int x = 8; x < 172; x += 3) {
      const eng::Rgba a = f.pixel(x, y), b = f.pixel(179 - x, 119 - y);
      // Compare hue class only: the sheen is not symmetric.
      auto cls = [](eng::Rgba c) { return c.r > 150 && c.b > 150 ? 0 : c.r > c.b ? 1 : 2; };
      mismatched += cls(a) != cls(b);
      ++total;
    }
  EXPECT_LT(mismatched, total / 25);
  // ...but not mirror symmetry: the red diagonals are offset.
  int mirrored = 0;
  for (int y = 8; y < 112; y += 3)
    for (int x = 8; x < 172; x += 3) {
      const eng::Rgba a = f.pixel(x, y), b = f.pixel(179 - x, y);
      mirrored += (a.r > 150 && a.b < 120) != (b.r > 150 && b.b < 120);
    }
  EXPECT_GT(mirrored, 20);
}

TEST(Flags, OutOfRangeIndexGivesAPlainCard) {
  const eng::Image f = assets::makeFlag(42);
  EXPECT_EQ(f.width, 192);
  EXPECT_EQ(f.pixel(96, 64).a, 255);
  EXPECT_NEAR(f.pixel(40, 30).r, f.pixel(150, 100).r, 30);
}

// White ink of an icon, as a mask, rotated so that `dir` points to +x.
std::vector<std::vector<bool>> inkFacing(const eng::Image& img, assets::ArrowDirection dir) {
  const int n = img.width;
  std::vector<std::vector<bool>> m(static_cast<size_t>(n), std::vector<bool>(static_cast<size_t>(n)));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      int sx = x, sy = y;
      switch (dir) {
        case assets::ArrowDirection::Right:
          break;
        case assets::ArrowDirection::Left:
          sx = n - 1 - x;
          break;
        case assets::ArrowDirection::Up:
          sx = y, sy = n - 1 - x;
          break;
        case assets::ArrowDirection::Down:
          sx = n - 1 - y, sy = x;
          break;
      }
      const eng::Rgba c = img.pixel(sx, sy);
      m[size_t(x)][size_t(y)] = c.a > 200 && c.r > 235 && c.g > 235 && c.b > 235;
    }
  return m;
}

TEST(Icons, ArrowsPointTheirWay) {
  for (auto dir : {assets::ArrowDirection::Left, assets::ArrowDirection::Right, assets::ArrowDirection::Up,
                   assets::ArrowDirection::Down}) {
    const eng::Image img = assets::makeArrowIcon(dir);
    ASSERT_EQ(img.width, 128);
    // Turned to face +x, the ink ends in a point on the right and a flat tail on the left.
    const auto m = inkFacing(img, dir);
    auto count = [&](int col) {
      int c = 0;
      for (bool b : m[size_t(col)]) c += b;
      return c;
    };
    int first = 0, last = 127;
    while (first < 128 && count(first) == 0) ++first;
    while (last >= 0 && count(last) == 0) --last;
    ASSERT_LT(first + 40, last) << int(dir);
    EXPECT_GT(count(first + 1), 12) << int(dir);
    EXPECT_LT(count(last - 1), 8) << int(dir);
    // The widest part of the ink (the head) is at least twice the tail's width.
    EXPECT_GT(count((first + last) / 2 + 6), 2 * count(first + 1)) << int(dir);
  }
}

TEST(Icons, CheckBoxShowsTheTickOnlyWhenTicked) {
  auto green = [](const eng::Image& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const eng::Rgba c = img.pixel(x, y);
        n += c.a > 200 && c.g > c.r + 60 && c.g > c.b + 40;
      }
    return n;
  };
  const eng::Image off = assets::makeCheckBox(false), on = assets::makeCheckBox(true);
  EXPECT_EQ(green(off), 0);
  EXPECT_GT(green(on), on.width * on.height / 20);
  EXPECT_EQ(off.pixel(0, 0).a, 0);
}

TEST(Icons, EveryIconHasATransparentSurroundAndVisibleContent) {
  const eng::Image icons[] = {assets::makeWatchIcon(),
                              assets::makePauseIcon(),
                              assets::makeMoreGamesIcon(),
                              assets::makeCheckBox(true),
                              assets::makeArrowIcon(assets::ArrowDirection::Up),
                              assets::makeGlowSprite(),
                              assets::makeSparkleSprite()};
  for (const eng::Image& img : icons) {
    int opaque = 0;
    for (int x = 0; x < img.width; ++x) {
      // The outermost ring of pixels is clear, so a quad's edge never shows.
      EXPECT_LT(img.pixel(x, 0).a, 3);
      EXPECT_LT(img.pixel(x, img.height - 1).a, 3);
      EXPECT_LT(img.pixel(0, x).a, 3);
      EXPECT_LT(img.pixel(img.width - 1, x).a, 3);
    }
    for (size_t i = 3; i < img.rgba.size(); i += 4) opaque += img.rgba[i] > 128;
    EXPECT_GT(opaque, img.width * img.height / 40);
  }
}

TEST(Icons, WatchAndPauseDiffer) {
  EXPECT_GT(meanColourDifference(assets::makeWatchIcon(), assets::makePauseIcon()), 30.0);
  EXPECT_GT(meanColourDifference(assets::makePauseIcon(), assets::makeMoreGamesIcon()), 20.0);
}

TEST(Sprites, GlowFallsOffSmoothlyFromTheCentre) {
  const eng::Image g = assets::makeGlowSprite(64);
  int prev = 256;
  for (int x = 32; x < 64; ++x) {
    const int a = g.pixel(x, 32).a;
    EXPECT_LE(a, prev);
    prev = a;
  }
  EXPECT_GT(g.pixel(32, 32).a, 240);
  EXPECT_EQ(g.pixel(32, 32).r, 255);  // white, for tinting
}

TEST(Panels, ButtonMiddleColumnsStretchButtonIsNeutralAndPanelIsOpaque) {
  const eng::Image b = assets::makeButtonBackground(384, 128);
  const int r = assets::buttonCornerRadius(128);
  ASSERT_LT(2 * r, 384);
  // Between the corner arcs every column is the same, so nine-slice stretching is seamless.
  for (int y = 0; y < 128; ++y) {
    const eng::Rgba ref = b.pixel(r, y);
    for (int x = r + 1; x < 384 - r; x += 5) {
      const eng::Rgba c = b.pixel(x, y);
      ASSERT_LE(std::abs(c.r - ref.r) + std::abs(c.g - ref.g) + std::abs(c.b - ref.b) + std::abs(c.a - ref.a),
                3)
          << x << "," << y;
    }
  }
  EXPECT_EQ(b.pixel(0, 0).a, 0);
  EXPECT_EQ(b.pixel(192, 64).a, 255);
  // Grey, so a tint shows as itself: a red Quit must not turn purple.
  const eng::Rgba face = b.pixel(192, 64);
  EXPECT_LE(std::abs(face.r - face.b) + std::abs(face.g - face.b), 24);

  // A dialog card hides what is behind it.
  const eng::Image p = assets::makePanelBackground(256, 256);
  EXPECT_EQ(p.pixel(128, 128).a, 255);
  EXPECT_EQ(p.pixel(0, 0).a, 0);
  EXPECT_GT(assets::panelCornerRadius(256, 256), 8);
}

TEST(HeightRamp, DarkensSteadilyWithHeightAndClamps) {
  float prev = 2.0f;
  for (int h = 1; h <= 6; ++h) {
    const float l = luminance(assets::heightColour(h));
    EXPECT_LT(l, prev - 0.06f) << h;
    prev = l;
    EXPECT_EQ(assets::heightColour(h).a, 255);
  }
  auto same = [](eng::Rgba a, eng::Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  EXPECT_TRUE(same(assets::heightColour(0), assets::heightColour(1)));
  EXPECT_TRUE(same(assets::heightColour(99), assets::heightColour(6)));
}

}  // namespace
