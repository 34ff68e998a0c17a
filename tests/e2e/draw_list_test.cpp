// What a frame gathers: which objects, in which order, facing which way, and at what cost.
#include "engine/render/draw_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/scene/engine.h"
#include "support.h"

namespace {

// The game's camera: at +z looking along -z, so screen-right is world -x.
struct DrawListTest : ::testing::Test {
  eng::Engine e;
  eng::RenderAssets assets;
  eng::DrawListBuilder builder;
  eng::FrameDraw frame;

  void SetUp() override {
    e.screen() = {640, 480};
    e.create("Main Camera").at(0, 0, 3).turned(0, 180, 0).camera = eng::Camera{};
    assets.setFont(0, eng::FontAtlas(e2e::latinFont()));
    assets.setCubeAtlas(eng::Image(4, 4, {255, 255, 255, 255}), {{0, 0, 0.5f, 0.5f}, {0.5f, 0.5f, 1, 1}}, 1);
  }
  eng::SceneObject& cube(const char* name, float x, float y, float z, eng::SceneObject* parent = nullptr) {
    auto& o = e.create(name, parent).at(x, y, z);
    o.visual.kind = eng::VisualKind::Cube;
    o.visual.image = 0;
    return o;
  }
  eng::SceneObject& quad(const char* name, float z, int order = 0) {
    auto& o = e.create(name).at(0, 0, z);
    o.visual.kind = eng::VisualKind::Quad;
    o.visual.order = order;
    o.visual.tint = {static_cast<float>(order), 0, 0, 1};
    return o;
  }
  eng::SceneObject& label(const char* name, const char* text, float z, float sx = -1) {
    auto& o = e.create(name).at(0, 0, z).scaled(sx, 1, 1);
    o.label = eng::TextLabel{text};
    return o;
  }
  void build() {
    e.frame(1.0f / 60);
    builder.build(e, assets, frame);
  }
  static int kind(const eng::SpriteInstance& s) { return static_cast<int>(s.center[3] + 0.5f); }
};

TEST_F(DrawListTest, CubesOfActiveVisibleObjectsOnlyNearestFirst) {
  cube("Far", 0, 0, -20);
  cube("Near", 0, 0, -5);
  cube("Hidden", 1, 0, -5).setVisible(false);
  auto& parent = e.create("Off");
  parent.setActive(false);
  cube("UnderInactive", 0, 0, -6, &parent);
  cube("Behind", 0, 0, 20);
  auto& bare = cube("NoPicture", 2, 0, -8);
  bare.visual.image = -1;
  build();
  ASSERT_EQ(frame.cubes.size(), 3u);
  EXPECT_FLOAT_EQ(frame.cubes[0].row2[3], -5);
  EXPECT_FLOAT_EQ(frame.cubes[1].row2[3], -8);
  EXPECT_FLOAT_EQ(frame.cubes[2].row2[3], -20);
  // A cube without a picture shows the registry's plain face.
  EXPECT_FLOAT_EQ(frame.cubes[1].uv[0], 0.5f);
  EXPECT_FLOAT_EQ(frame.cubes[0].uv[0], 0.0f);
}

TEST_F(DrawListTest, SpritesBackToFrontThenQuadsBeforeTextThenOrder) {
  // Created in the wrong order on purpose.
  label("NearText", "A", -4);
  quad("NearTop", -4, 2);
  quad("NearBottom", -4, 1);
  quad("Far", -10, 5);
  quad("OutOfView", 30);  // a hidden panel sits behind the camera
  build();
  ASSERT_EQ(frame.sprites.size(), 4u);
  EXPECT_FLOAT_EQ(frame.sprites[0].center[2], -10);
  EXPECT_FLOAT_EQ(frame.sprites[1].color[0], 1);  // order 1 before order 2
  EXPECT_FLOAT_EQ(frame.sprites[2].color[0], 2);
  EXPECT_EQ(kind(frame.sprites[3]), eng::kSpriteGlyph0);
}

TEST_F(DrawListTest, TextReadsLeftToRightWhicheverWayItsScaleTurns) {
  // Two glyphs: whatever the label's x scale, the second lies to the screen's right of the first,
  // and screen-right is the camera's +x (world -x here).
  for (float sx : {-1.0f, 1.0f}) {
    auto& o = label("Pair", "AB", -6, sx);
    build();
    ASSERT_EQ(frame.sprites.size(), 2u) << sx;
    float ax = frame.sprites[0].center[0], bx = frame.sprites[1].center[0];
    EXPECT_LT(bx, ax) << "scale x " << sx;
    // The glyph's own x axis points to the screen's right too, so its picture is not mirrored.
    EXPECT_LT(frame.sprites[0].axisX[0], 0) << sx;
    e.destroy(o);
  }
}

TEST_F(DrawListTest, LabelsAreCentredAndSizedByWorldScale) {
  auto& parent = e.create("Parent").at(0, 0, -6).scaled(2);
  auto& o = e.create("Big", &parent).scaled(-0.5f, 0.5f, 0.5f);
  o.label = eng::TextLabel{"H"};
  build();
  ASSERT_EQ(frame.sprites.size(), 1u);
  float single = frame.sprites[0].center[1];
  o.label->text = "H\nH";
  build();
  ASSERT_EQ(frame.sprites.size(), 2u);
  float top = frame.sprites[0].center[1], bottom = frame.sprites[1].center[1];
  EXPECT_NEAR((top + bottom) / 2, single, 1e-4);  // the block stays centred on the object
  // Two lines 1.15 em apart at a world scale of 1 unit per em.
  EXPECT_NEAR(top - bottom, 1.15f, 0.02f);
}

TEST_F(DrawListTest, EffectsAreRepeatableAndDrawnOnlyWhilePlaying) {
  auto& fx = e.create("Burst").at(0, 0, -6);
  fx.effect = eng::ParticleEffect{};
  fx.effect->destroyWhenDone = false;
  fx.effect->duration = 1.0f;
  build();
  EXPECT_TRUE(frame.sprites.empty());  // not started
  fx.playEffect();
  uint32_t seed = fx.effect->seed;
  for (int i = 0; i < 20; ++i) build();
  std::vector<eng::SpriteInstance> first = frame.sprites;
  ASSERT_FALSE(first.empty());
  // Same seed and time: the same particles, however the frames got there.
  eng::DrawListBuilder other;
  other.build(e, assets, frame);
  ASSERT_EQ(frame.sprites.size(), first.size());
  EXPECT_EQ(0, std::memcmp(frame.sprites.data(), first.data(), first.size() * sizeof first[0]));
  EXPECT_EQ(fx.effect->seed, seed);
  for (int i = 0; i < 60; ++i) build();
  EXPECT_FALSE(fx.effect->playing);
  EXPECT_TRUE(frame.sprites.empty());  // played once
}

TEST_F(DrawListTest, RisingTextShowsItsLabelOnlyWhilePlayingAndRises) {
  auto& o = label("Plus100", "+100", -6);
  o.effect = eng::ParticleEffect{};
  o.effect->kind = eng::EffectKind::RisingText;
  o.effect->destroyWhenDone = false;
  build();
  EXPECT_TRUE(frame.sprites.empty());
  o.playEffect();
  build();
  ASSERT_FALSE(frame.sprites.empty());
  float y0 = frame.sprites[0].center[1];
  for (int i = 0; i < 20; ++i) build();
  ASSERT_FALSE(frame.sprites.empty());
  EXPECT_GT(frame.sprites[0].center[1], y0);
}

TEST_F(DrawListTest, UnchangedSceneGathersTheSameFrameAndAMoveDiffers) {
  auto& c = cube("A", 0, 0, -8);
  label("L", "Hi", -6);
  build();
  eng::FrameDraw before = frame;
  build();
  EXPECT_TRUE(frame.sameAs(before));
  c.setLocalPosition({0.01f, 0, -8});
  build();
  EXPECT_FALSE(frame.sameAs(before));
}

// The changed region holds the changed item where it was and where it is, and nothing else.
TEST_F(DrawListTest, ChangedRegionCoversWhatMovedOnly) {
  auto& far = cube("FarLeft", 4, 0, -12);  // world +x is screen-left
  auto& pulse = quad("Pulse", -6);
  pulse.setLocalPosition({-1, -1, -6});
  pulse.visual.size = {0.5f, 0.5f};
  label("Title", "Title", -6).setLocalPosition({0, 1.5f, -6});
  build();
  eng::FrameDraw before = frame;
  const eng::Vec2 pulseAt = *e.worldToScreen({-1, -1, -6}), farAt = *e.worldToScreen({4, 0, -12});
  const eng::Vec2 titleAt = *e.worldToScreen({0, 1.5f, -6});
  auto inside = [](const eng::Damage& d, eng::Vec2 p) { return d.contains(p.x, p.y); };

  build();
  EXPECT_TRUE(frame.changedRegion(before).empty());

  pulse.setLocalScale({1.1f, 1.1f, 1});
  build();
  eng::Damage r = frame.changedRegion(before);
  EXPECT_TRUE(inside(r, pulseAt));
  EXPECT_FALSE(inside(r, farAt));
  EXPECT_FALSE(inside(r, titleAt));
  EXPECT_LT(r.area(), 640L * 480 / 20);

  // A move covers both places; the frames in between stay outside.
  before = frame;
  far.setLocalPosition({3, 0, -12});
  build();
  r = frame.changedRegion(before);
  EXPECT_TRUE(inside(r, farAt));
  EXPECT_TRUE(inside(r, *e.worldToScreen({3, 0, -12})));
  EXPECT_FALSE(inside(r, pulseAt));

  // Two motions far apart stay two rectangles, not the box around both.
  before = frame;
  far.setLocalPosition({4, 0, -12});
  pulse.setLocalScale({1, 1, 1});
  build();
  r = frame.changedRegion(before);
  EXPECT_EQ(r.count(), 2);
  EXPECT_TRUE(inside(r, pulseAt));
  EXPECT_TRUE(inside(r, farAt));
  EXPECT_FALSE(inside(r, titleAt));
  EXPECT_LT(r.area() * 2, r.bounds().area());

  struct Whole {
    const char* what;
    std::function<void()> change;
  };
  const Whole wholes[] = {
      {"the screen's size", [&] { e.screen().width = 600; }},
      {"the camera",
       [&] {
         e.find("Main Camera")->setLocalPosition({0, 0.1f, 3});
       }},
      {"an item more", [&] { cube("New", 0, -2, -8); }},
      {"an item reaching behind the camera",
       [&] {
         far.setLocalPosition({0, 0, 3});
       }},
  };
  for (const Whole& w : wholes) {
    build();
    before = frame;
    w.change();
    build();
    r = frame.changedRegion(before);
    ASSERT_EQ(r.count(), 1) << w.what;
    EXPECT_EQ(r.area(), static_cast<long>(frame.width) * frame.height) << w.what;
  }
}

TEST(Damage, OverlappingRectanglesMergeAndTheCountStaysSmall) {
  eng::Damage d;
  d.add({0, 0, 10, 10});
  d.add({5, 5, 20, 20});  // overlaps: one box
  EXPECT_EQ(d.count(), 1);
  EXPECT_EQ(d.area(), 400);
  d.add({100, 0, 110, 10});
  d.add({});
  EXPECT_EQ(d.count(), 2);
  // More than the limit: the nearest two join; nothing is ever lost.
  for (int i = 0; i < 6; ++i) d.add({200 + 30 * i, 100, 210 + 30 * i, 110});
  EXPECT_LE(d.count(), eng::Damage::kMaxRects);
  for (eng::Vec2 p : {eng::Vec2{1, 1}, eng::Vec2{19, 19}, eng::Vec2{105, 5}, eng::Vec2{355, 105}})
    EXPECT_TRUE(d.contains(p.x, p.y)) << p.x;
  EXPECT_FALSE(d.contains(50, 50));
  for (int i = 0; i < d.count(); ++i)
    for (int j = i + 1; j < d.count(); ++j) {
      const eng::PixelRect &a = d.rect(i), &b = d.rect(j);
      EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) << i << " " << j;
    }
}

TEST_F(DrawListTest, SteadyFramesAllocateNothing) {
  for (int i = 0; i < 150; ++i) cube("C", static_cast<float>(i % 10), static_cast<float>(i / 10), -30);
  for (int i = 0; i < 10; ++i) quad("Q", -5.0f - i, i);
  label("Score", "Score: 12345", -6);
  auto& fx = e.create("Sparkle").at(0, 0, -6);
  fx.effect = eng::ParticleEffect{};
  fx.effect->kind = eng::EffectKind::Sparkle;
  fx.effect->destroyWhenDone = false;
  fx.effect->duration = 100;
  fx.playEffect();
  for (int i = 0; i < 5; ++i) build();
  long before = e2e::allocations();
  for (int i = 0; i < 200; ++i) builder.build(e, assets, frame);
  EXPECT_EQ(e2e::allocations() - before, 0);
}

TEST(PackImages, EveryPictureGetsItsRectAndSliceFractions) {
  eng::RenderAssets a;
  a.setImage(3, eng::Image(10, 20, {255, 0, 0, 255}));
  a.setImage(0, eng::Image(40, 8, {0, 255, 0, 255}), 4);
  std::vector<eng::PackedImage> byId;
  eng::Image atlas = eng::packImages(a, byId, 2);
  ASSERT_EQ(byId.size(), 4u);
  EXPECT_TRUE(byId[0].present && byId[3].present);
  EXPECT_FALSE(byId[1].present);
  EXPECT_FLOAT_EQ(byId[0].sliceU, 0.1f);
  EXPECT_FLOAT_EQ(byId[0].sliceV, 0.5f);
  // Each rect covers its own picture's pixels, padding outside it repeats the edge.
  for (int id : {0, 3}) {
    const auto& r = byId[static_cast<size_t>(id)].rect;
    int x0 = static_cast<int>(std::lround(r.u0 * atlas.width)),
        y0 = static_cast<int>(std::lround(r.v0 * atlas.height));
    int x1 = static_cast<int>(std::lround(r.u1 * atlas.width)),
        y1 = static_cast<int>(std::lround(r.v1 * atlas.height));
    eng::Rgba want = id == 3 ? eng::Rgba{255, 0, 0, 255} : eng::Rgba{0, 255, 0, 255};
    for (auto [x, y] : {std::pair{x0, y0}, {x1 - 1, y1 - 1}, {x0 - 2, y0 - 2}, {x1 + 1, y1 + 1}}) {
      eng::Rgba p = atlas.pixel(x, y);
      EXPECT_TRUE(p.r == want.r && p.g == want.g) << id << " at " << x << "," << y;
    }
  }
}

}  // namespace

namespace {

// Where a sprite lands on screen, in pixels from the left.
float screenX(const eng::FrameDraw& f, const float* world) {
  const eng::Vec4 c = eng::transform(f.viewProjection, {world[0], world[1], world[2], 1});
  return (c.x / c.w * 0.5f + 0.5f) * static_cast<float>(f.width);
}

TEST_F(DrawListTest, RisingTextsStayInsideTheViewWhereverTheirEffectStands) {
  // At z = -11 the view reaches 14 * tan(30 deg) * 4:3 = 10.8 units to each side; the
  // texts stand on, just inside and well past both edges.
  const float xs[] = {0, 10.4f, -10.4f, 10.8f, -10.8f, 14.0f, -14.0f};
  for (float x : xs) {
    SCOPED_TRACE(x);
    auto& o = e.create("Rising").at(x, 2, -11).scaled(-0.6f, 0.6f, 0.6f);
    o.label = eng::TextLabel{"-10"};
    eng::ParticleEffect fx;
    fx.kind = eng::EffectKind::RisingText;
    fx.destroyWhenDone = false;
    o.effect = fx;
    o.playEffect();
    build();
    ASSERT_FALSE(frame.sprites.empty());
    float left = 1e9f, right = -1e9f;
    for (const eng::SpriteInstance& s : frame.sprites) {
      const float c = screenX(frame, s.center);
      const float half =
          std::fabs(screenX(frame, s.center) -
                    screenX(frame, std::array<float, 3>{s.center[0] + s.axisX[0], s.center[1] + s.axisX[1],
                                                        s.center[2] + s.axisX[2]}
                                       .data()));
      left = std::min(left, c - half);
      right = std::max(right, c + half);
    }
    EXPECT_GE(left, 0.0f);
    EXPECT_LE(right, 640.0f);
    // The effect object itself stays where it was put: only the drawing moves.
    EXPECT_FLOAT_EQ(o.position().x, x);
    e.destroy(o);
    e.frame(1.0f / 60);
  }
}

}  // namespace
