// Which sprites the stage's cache may hold: still ones that no cube or moving sprite would cover
// differently from how they are drawn in their turn.
#include "engine/render/stage_sprites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::CubeInstance;
using eng::FrameDraw;
using eng::SpriteInstance;
using eng::Vec3;

void put(float* d, float a, float b, float c, float e) {
  d[0] = a, d[1] = b, d[2] = c, d[3] = e;
}

// A 200 x 200 screen over world x and y in -10..10, seen a little from above: depth also lifts a
// point on the screen, so a floor lying flat has a footprint. The eye is above and in front.
FrameDraw frame() {
  FrameDraw f;
  f.width = f.height = 200;
  f.hasCamera = true;
  f.viewProjection = eng::Mat4{};
  f.viewProjection.at(0, 0) = 0.1f;
  f.viewProjection.at(1, 1) = 0.1f;
  f.viewProjection.at(1, 2) = 0.05f;
  f.viewProjection.at(2, 2) = 0.01f;
  f.eye = {0, 10, 10};
  return f;
}

CubeInstance cube(Vec3 p) {
  CubeInstance c{};
  put(c.row0, 1, 0, 0, p.x);
  put(c.row1, 0, 1, 0, p.y);
  put(c.row2, 0, 0, 1, p.z);
  return c;
}

// Upright, facing the eye, `half` wide each way.
SpriteInstance upright(Vec3 c, float half) {
  SpriteInstance s{};
  put(s.center, c.x, c.y, c.z, eng::kSpriteImage);
  put(s.axisX, half, 0, 0, half);
  put(s.axisY, 0, half, 0, half);
  put(s.color, 1, 1, 1, 1);
  return s;
}

// Lying flat at height c.y, like the stage's floor.
SpriteInstance flat(Vec3 c, float half) {
  SpriteInstance s = upright(c, half);
  put(s.axisY, 0, 0, half, half);
  return s;
}

struct Case {
  std::string what;
  std::vector<SpriteInstance> sprites;
  std::vector<CubeInstance> cubes;
  std::vector<int> moving;  // sprites that differ from the frame before
  std::vector<int> chosen;
};

TEST(StageSprites, TakesStillSpritesThatNothingDrawnInTurnWouldCoverDifferently) {
  const Vec3 corner{8, 8, 1};
  const std::vector<Case> cases = {
      {"a still corner piece", {upright(corner, 1)}, {cube({0, 0, 0})}, {}, {0}},
      {"a moving corner piece", {upright(corner, 1)}, {cube({0, 0, 0})}, {0}, {}},
      {"a label in front of a cube", {upright({0, 0, 2}, 1)}, {cube({0, 0, 0})}, {}, {}},
      {"a picture behind a cube", {upright({0, 0, -3}, 2)}, {cube({0, 0, 0})}, {}, {0}},
      {"a floor under a cube", {flat({0, -0.6f, 0}, 2)}, {cube({0, 0, 0})}, {}, {0}},
      {"a floor a cube's corner cuts", {flat({0, -0.4f, 0}, 2)}, {cube({0, 0, 0})}, {}, {}},
      {"a still piece over a moving one", {upright(corner, 1), upright({8.5f, 8, 1}, 1)}, {}, {0}, {}},
      {"a still piece under a moving one", {upright(corner, 1), upright({8.5f, 8, 1}, 1)}, {}, {1}, {0}},
      {"a still piece beside a moving one", {upright({-8, 8, 1}, 1), upright(corner, 1)}, {}, {0}, {1}},
  };
  eng::StageSprites chooser;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameDraw now = frame(), before = frame();
    now.sprites = c.sprites;
    now.cubes = c.cubes;
    before.sprites = c.sprites;
    before.cubes = c.cubes;
    for (int i : c.moving) before.sprites[static_cast<size_t>(i)].center[0] += 0.5f;
    const int taken = chooser.choose(now, before);
    std::vector<int> chosen;
    for (size_t i = 0; i < chooser.chosen().size(); ++i)
      if (chooser.chosen()[i]) chosen.push_back(static_cast<int>(i));
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(taken, static_cast<int>(c.chosen.size()));
  }
}

TEST(StageSprites, TakesNoneWhenTheScreenOrTheCameraChanged) {
  FrameDraw now = frame();
  now.sprites = {upright({8, 8, 1}, 1)};
  eng::StageSprites chooser;
  ASSERT_EQ(chooser.choose(now, now), 1);
  FrameDraw moved = now;
  moved.viewProjection.at(0, 3) = 0.01f;
  EXPECT_EQ(chooser.choose(now, moved), 0) << "the camera";
  FrameDraw resized = now;
  resized.width = 300;
  EXPECT_EQ(chooser.choose(now, resized), 0) << "the screen";
  FrameDraw more = now;
  more.sprites.push_back(upright({-8, -8, 1}, 1));
  EXPECT_EQ(chooser.choose(now, more), 0) << "the number of sprites";
}

}  // namespace
