// The cube pictures: told apart by shape alone, opaque, and packed into an atlas without bleeding.
#include "game/assets/tiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Symbol pixels of a drawn tile: those nearer the type's ink colour than its face colour. The
// bevel band (outer ninth of each side) is left out: its highlight is the same on every tile.
std::vector<bool> inkMask(const eng::Image& img, int type) {
  const eng::Rgba face = assets::tileColour(type), ink = assets::tileInk(type);
  auto near = [](eng::Rgba a, eng::Rgba b) {
    return std::abs(int(a.r) - int(b.r)) + std::abs(int(a.g) - int(b.g)) + std::abs(int(a.b) - int(b.b));
  };
  const int border = img.width / 9;
  std::vector<bool> m;
  for (int y = border; y < img.height - border; ++y)
    for (int x = border; x < img.width - border; ++x) {
      const eng::Rgba p = img.pixel(x, y);
      m.push_back(near(p, ink) < near(p, face));
    }
  return m;
}

class Tiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tiles_ = new std::vector<eng::Image>(assets::makeAllTiles()); }
  static void TearDownTestSuite() {
    delete tiles_;
    tiles_ = nullptr;
  }
  static const std::vector<eng::Image>& tiles() { return *tiles_; }
  static std::vector<eng::Image>* tiles_;
};
std::vector<eng::Image>* Tiles::tiles_ = nullptr;

TEST_F(Tiles, AreOpaqueSquaresOfTheRequestedSize) {
  ASSERT_EQ(tiles().size(), size_t(assets::kTileTypes));
  for (const eng::Image& t : tiles()) {
    ASSERT_EQ(t.width, assets::kTileSize);
    ASSERT_EQ(t.height, assets::kTileSize);
    for (size_t i = 3; i < t.rgba.size(); i += 4) ASSERT_EQ(t.rgba[i], 255);
  }
  const eng::Image small = assets::makeTile(5, 40);
  EXPECT_EQ(small.width, 40);
  EXPECT_EQ(small.height, 40);
}

TEST_F(Tiles, ShapesDifferPairwiseWithoutColour) {
  std::vector<std::vector<bool>> masks;
  for (size_t t = 0; t < tiles().size(); ++t) masks.push_back(inkMask(tiles()[t], int(t) + 1));
  const size_t n = masks.front().size();
  for (size_t a = 0; a < masks.size(); ++a) {
    size_t ink = 0;
    for (size_t i = 0; i < n; ++i) ink += masks[a][i];
    // Every symbol is big enough to read on a phone and still leaves the face around it.
    EXPECT_GT(ink, n * 12 / 100) << assets::tileShapeName(int(a) + 1);
    EXPECT_LT(ink, n * 60 / 100) << assets::tileShapeName(int(a) + 1);
  }
  float closest = 1.0f;
  std::string closestPair;
  for (size_t a = 0; a < masks.size(); ++a)
    for (size_t b = a + 1; b < masks.size(); ++b) {
      size_t either = 0, differ = 0;
      for (size_t i = 0; i < n; ++i) {
        either += masks[a][i] || masks[b][i];
        differ += masks[a][i] != masks[b][i];
      }
      // Share of the two symbols' combined area that only one of them covers: at least a fifth
      // (circle against square, whose corners alone differ, is about a quarter).
      const float d = float(differ) / float(either);
      if (d < closest) {
        closest = d;
        closestPair =
            std::string(assets::tileShapeName(int(a) + 1)) + " / " + assets::tileShapeName(int(b) + 1);
      }
    }
  EXPECT_GT(closest, 0.2f) << "closest pair: " << closestPair;
  RecordProperty("closest_pair", closestPair + " " + std::to_string(closest));
}

TEST_F(Tiles, NamesAreDistinctAndOutOfRangeTypesGiveTheBareFace) {
  std::set<std::string> names;
  for (int t = 1; t <= assets::kTileTypes; ++t) names.insert(assets::tileShapeName(t));
  EXPECT_EQ(names.size(), size_t(assets::kTileTypes));
  EXPECT_STREQ(assets::tileShapeName(0), "");
  EXPECT_STREQ(assets::tileShapeName(28), "");
  // No symbol on a bare face: it is the plain grey face, pixel for pixel.
  const eng::Image bare = assets::makeFace(assets::tileColour(0), 64);
  for (int t : {0, 28, -3}) {
    EXPECT_GT(assets::tileSymbol(t, 0, 0), 1.0f) << t;
    EXPECT_EQ(assets::makeTile(t, 64).rgba, bare.rgba) << t;
  }
}

TEST_F(Tiles, AtlasPlacesEveryTypeInItsCellWithRepeatedEdges) {
  const assets::TileAtlas atlas = assets::packTileAtlas(tiles(), 6, 4);
  ASSERT_EQ(atlas.image.width, 6 * 136);
  ASSERT_EQ(atlas.image.height, 5 * 136);
  ASSERT_EQ(atlas.uv.size(), size_t(assets::kTileTypes));
  for (int t = 1; t <= assets::kTileTypes; ++t) {
    const assets::UvRect& r = atlas.rect(t);
    const int x0 = int(r.u0 * atlas.image.width + 0.5f), y0 = int(r.v0 * atlas.image.height + 0.5f);
    EXPECT_EQ(x0, (t - 1) % 6 * 136 + 4);
    EXPECT_EQ(y0, (t - 1) / 6 * 136 + 4);
    EXPECT_NEAR((r.u1 - r.u0) * atlas.image.width, 128.0f, 1e-3f);
    EXPECT_NEAR((r.v1 - r.v0) * atlas.image.height, 128.0f, 1e-3f);
    const eng::Image& tile = tiles()[size_t(t - 1)];
    for (int y = 0; y < 128; y += 9)
      for (int x = 0; x < 128; x += 7) {
        const eng::Rgba a = atlas.image.pixel(x0 + x, y0 + y), b = tile.pixel(x, y);
        ASSERT_EQ(std::memcmp(&a, &b, 4), 0) << "type " << t << " at " << x << "," << y;
      }
    // The gutter repeats the tile's own border, so mipmaps never pull in a neighbour.
    for (int k = 1; k <= 4; ++k) {
      const eng::Rgba left = atlas.image.pixel(x0 - k, y0 + 60), edge = tile.pixel(0, 60);
      const eng::Rgba corner = atlas.image.pixel(x0 + 127 + k, y0 + 127 + k),
                      cornerEdge = tile.pixel(127, 127);
      EXPECT_EQ(std::memcmp(&left, &edge, 4), 0);
      EXPECT_EQ(std::memcmp(&corner, &cornerEdge, 4), 0);
    }
  }
}

TEST(TileAtlas, RejectsTilesOfMixedSizes) {
  std::vector<eng::Image> mixed = {eng::Image(16, 16), eng::Image(16, 16), eng::Image(8, 8)};
  EXPECT_TRUE(assets::packTileAtlas(mixed).image.empty());
  EXPECT_TRUE(assets::packTileAtlas({}).image.empty());
  EXPECT_TRUE(assets::packTileAtlas({eng::Image(16, 12)}).uv.empty());
}

}  // namespace
