// The GLES renderer in a hidden window: what lands where on the screen, read back pixel by pixel.
#include "engine/render/gles/gles_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "engine/render/selection_cue.h"
#include "engine/scene/engine.h"
#include "support.h"

namespace {

constexpr eng::Color kClear{0, 0, 0, 1};

struct GlesRendererTest : ::testing::Test {
  static inline e2e::GlWindow* window = nullptr;
  static void SetUpTestSuite() { window = new e2e::GlWindow; }
  static void TearDownTestSuite() {
    delete window;
    window = nullptr;
  }

  eng::Engine e;
  eng::RenderAssets assets;
  std::unique_ptr<eng::GlesRenderer> renderer;
  eng::Image shot;

  void SetUp() override {
    if (!window->ok()) GTEST_SKIP() << "no display";
    e.screen() = {320, 240};
    auto& cam = e.create("Main Camera").at(0, 0, 3).turned(0, 180, 0);
    cam.camera = eng::Camera{};
    cam.camera->clear = kClear;
    // Picture 0 is solid white, the plain face is solid white too.
    assets.setCubeAtlas(eng::Image(8, 8, {255, 255, 255, 255}), {{0, 0, 1, 1}}, 0);
    assets.setImage(5, eng::Image(16, 16, {0, 255, 0, 255}));
    assets.setFont(0, eng::FontAtlas(e2e::latinFont()));
    assets.setFont(1, eng::FontAtlas(e2e::japaneseFont()));
    renderer = std::make_unique<eng::GlesRenderer>(assets);
    std::string error;
    ASSERT_TRUE(renderer->init(error)) << error;
  }
  void TearDown() override { renderer.reset(); }

  void draw(const char* name = nullptr) {
    e.frame(1.0f / 60);
    renderer->drawFrame(e);
    ASSERT_TRUE(renderer->readPixels(shot));
    if (name) eng::writePng(e2e::outputPath(name), shot);
  }
  // The picture is top-down; screen points count from the bottom.
  eng::Rgba at(eng::Vec2 p) const {
    return shot.pixel(static_cast<int>(p.x), shot.height - 1 - static_cast<int>(p.y));
  }
  eng::Rgba atWorld(eng::Vec3 w) const { return at(*e.worldToScreen(w)); }
  static bool isClear(eng::Rgba p) { return p.r < 8 && p.g < 8 && p.b < 8; }
  eng::SceneObject& cube(const char* name, eng::Vec3 p) {
    auto& o = e.create(name).at(p.x, p.y, p.z).box();
    o.visual.kind = eng::VisualKind::Cube;
    o.visual.image = 0;
    return o;
  }
  eng::SceneObject& quad(const char* name, eng::Vec3 p, eng::Color tint, eng::Vec2 size = {2, 2}) {
    auto& o = e.create(name).at(p.x, p.y, p.z);
    o.visual.kind = eng::VisualKind::Quad;
    o.visual.tint = tint;
    o.visual.size = size;
    return o;
  }
};

TEST_F(GlesRendererTest, CubesAreDrawnWherePickingFindsThem) {
  // Screen-right is the camera's +x: for this camera world -x lands on the right half.
  cube("Right", {-3, 0, -10});
  draw("renderer-cube.png");
  eng::Vec2 p = *e.worldToScreen({-3, 0, -10});
  EXPECT_GT(p.x, 160);
  EXPECT_FALSE(isClear(at(p)));
  ASSERT_NE(e.pick(p), nullptr);
  EXPECT_EQ(e.pick(p)->name(), "Right");
  EXPECT_TRUE(isClear(atWorld({3, 0, -10})));
  EXPECT_TRUE(isClear(at({2, 2})));
  // Lit: the face towards the camera is neither black nor blown out.
  eng::Rgba c = at(p);
  EXPECT_GT(c.r, 80);
  EXPECT_LT(c.r, 255);
}

TEST_F(GlesRendererTest, MultisampledFramesSmoothEdgesAndKeepEverythingElse) {
  // A turned cube: its silhouette crosses pixels at every angle.
  cube("Turned", {0, 0, -6}).turned(20, 35, 10).scaled(2.0f);
  draw("renderer-single-sample.png");
  const eng::Rgba middle = atWorld({0, 0, -6});
  // Pixels between the clear and the darkest lit face: the blends along the silhouette.
  int darkestFace = 255;
  for (eng::Vec3 w : {eng::Vec3{0, 0, -6}, eng::Vec3{0.6f, 0.6f, -6}, eng::Vec3{-0.6f, -0.6f, -6}})
    darkestFace = std::min<int>(darkestFace, atWorld(w).r);
  auto inBetween = [&] {
    int n = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        n += shot.pixel(x, y).r > 16 && shot.pixel(x, y).r < darkestFace / 2;
    return n;
  };
  const int hard = inBetween();
  renderer->setSamples(4);
  draw("renderer-multisampled.png");
  EXPECT_GT(inBetween(), hard + 40) << "edge pixels blend the cube into the clear (" << hard << " without)";
  const eng::Rgba m = atWorld({0, 0, -6});
  EXPECT_NEAR(m.r, middle.r, 2);
  EXPECT_NEAR(m.g, middle.g, 2);
  EXPECT_TRUE(isClear(at({2, 2})));
  EXPECT_EQ(renderer->stats().cubes, 1);
  EXPECT_EQ(renderer->drawnSamples(), 4);
  // Back to single samples.
  renderer->setSamples(0);
  draw();
  EXPECT_EQ(inBetween(), hard);
  EXPECT_EQ(renderer->drawnSamples(), 0);
}

// The backdrop is shaded behind the opaque cubes, single- and multisampled: it fills what the cubes
// leave, follows a change of colours and of screen size, and leaves the cubes as they are.
TEST_F(GlesRendererTest, TheBackdropFillsWhatTheCubesLeaveAndCanBeLeftOut) {
  eng::Backdrop b;
  b.enabled = true;
  b.top = {0.2f, 0.3f, 0.6f, 1};
  b.bottom = {0.05f, 0.05f, 0.1f, 1};
  b.glow = {0.5f, 0.5f, 0.7f, 1};
  b.glowAt = {0, 0};
  eng::Camera& camera = *e.mainCamera()->camera;
  cube("Middle", {0, 0, -10});
  auto lum = [](eng::Rgba p) { return p.r + p.g + p.b; };
  for (int samples : {0, 4}) {
    SCOPED_TRACE(samples);
    e.screen() = {320, 240};
    camera.backdrop = b;
    renderer->setBackdrops(true);
    renderer->setSamples(samples);
    draw(samples ? "renderer-backdrop-multisampled.png" : "renderer-backdrop.png");
    EXPECT_EQ(renderer->stats().stageDrawn, 1) << "shaded into its cache";
    const eng::Image first = shot;
    // Shaded once: a whole redraw of the same screen takes it from the cache, pixel for pixel.
    renderer->invalidate();
    draw();
    EXPECT_EQ(renderer->stats().stageDrawn, 0);
    EXPECT_TRUE(shot.rgba == first.rgba);
    const eng::Rgba top = at({160, 230}), bottom = at({160, 10}), corner = at({2, 2}),
                    centre = at({100, 120});
    EXPECT_GT(lum(top), lum(bottom) + 30) << "the gradient rises";
    EXPECT_GT(lum(centre), lum(corner) + 30) << "the glow and the darker corners";
    EXPECT_GT(top.b, top.r) << "the colours given";
    // The cube stands in front of it, lit as without it.
    const eng::Rgba cubeLit = atWorld({0, 0, -10});
    EXPECT_GT(cubeLit.r, 80);
    // New colours show in the next frame, and so does a new screen size.
    camera.backdrop.top = {0.6f, 0.3f, 0.2f, 1};
    draw();
    EXPECT_EQ(renderer->stats().stageDrawn, 1);
    EXPECT_GT(at({160, 230}).r, at({160, 230}).b) << "the new top colour";
    e.screen() = {240, 180};  // the window's framebuffer holds 320 x 240
    draw();
    EXPECT_EQ(renderer->stats().stageDrawn, 1);
    EXPECT_GT(lum(at({120, 170})), lum(at({120, 10})) + 30) << "the gradient spans the smaller screen";
    EXPECT_GT(at({120, 170}).r, at({120, 170}).b);
    e.screen() = {320, 240};
    renderer->setBackdrops(false);
    draw();
    EXPECT_TRUE(isClear(at({160, 230}))) << "left out, the clear shows";
    EXPECT_EQ(atWorld({0, 0, -10}).r, cubeLit.r);
  }
}

TEST_F(GlesRendererTest, ACubeIsDrawnAtItsCubeSizeWherePickingFindsIt) {
  auto& big = cube("Big", {0, 0, -10});
  big.visual.cubeSize = {2, 2, 2};
  big.box({2, 2, 2});
  draw("renderer-cube-size.png");
  // Inside the 2-unit box and outside the unit cube the renderer would draw without it.
  for (float x : {-0.9f, 0.9f}) {
    EXPECT_FALSE(isClear(atWorld({x, 0, -9}))) << x;
    EXPECT_EQ(e.pick(*e.worldToScreen({x, 0, -9})), &big) << x;
  }
  EXPECT_TRUE(isClear(atWorld({1.2f, 0, -9})));
  EXPECT_EQ(e.pick(*e.worldToScreen({1.2f, 0, -9})), nullptr);
}

TEST_F(GlesRendererTest, AHighlightedCubeShowsARimInTheCueColourThatStandsOutFromEachFace) {
  namespace cue = eng::selection_cue;
  auto near = [](eng::Rgba p, eng::Color c) {
    return std::abs(p.r - c.r * 255) < 24 && std::abs(p.g - c.g * 255) < 24 && std::abs(p.b - c.b * 255) < 24;
  };
  // A dark face takes the light colour, a pale one the dark colour; the picture inside the rim stays
  // as it is.
  struct Case {
    float grey;
    eng::Color rim;
  };
  for (const Case& k : {Case{0.35f, cue::kLight}, Case{0.95f, cue::kDark}}) {
    SCOPED_TRACE(k.grey);
    auto& plain = cube("Plain", {3, 0, -10});
    auto& lit = cube("Lit", {-3, 0, -10});
    for (eng::SceneObject* c : {&plain, &lit}) {
      c->visual.tint = {k.grey, k.grey, k.grey, 1};
      c->visual.cubeSize = {3, 3, 3};
      c->turned(20, 30, 0);
    }
    lit.visual.highlight = true;
    draw(k.grey < 0.5f ? "renderer-cube-highlight.png" : "renderer-cube-highlight-pale.png");
    const eng::Quat turn = eng::euler(20, 30, 0);
    // Near the edge of the front face (0.46 of its half-width from the middle is inside the rim).
    for (eng::Vec3 local : {eng::Vec3{1.38f, 0, 1.5f}, eng::Vec3{0, -1.38f, 1.5f}}) {
      const eng::Rgba l = atWorld(lit.position() + eng::rotate(turn, local));
      EXPECT_TRUE(near(l, k.rim)) << local.x << "," << local.y << ": " << int(l.r) << " " << int(l.g) << " "
                                  << int(l.b);
    }
    const eng::Rgba pc = atWorld(plain.position() + eng::rotate(turn, {0, 0, 1.5f}));
    const eng::Rgba lc = atWorld(lit.position() + eng::rotate(turn, {0, 0, 1.5f}));
    EXPECT_LT(
        std::abs(int(pc.r) - int(lc.r)) + std::abs(int(pc.g) - int(lc.g)) + std::abs(int(pc.b) - int(lc.b)),
        12);
    // Taken off again, it draws as the plain cube does.
    lit.visual.highlight = false;
    draw();
    const eng::Rgba off = atWorld(lit.position() + eng::rotate(turn, {1.38f, 0, 1.5f}));
    const eng::Rgba ref = atWorld(plain.position() + eng::rotate(turn, {1.38f, 0, 1.5f}));
    EXPECT_LT(std::abs(int(off.r) - int(ref.r)) + std::abs(int(off.g) - int(ref.g)) +
                  std::abs(int(off.b) - int(ref.b)),
              40);
    e.destroy(plain);
    e.destroy(lit);
    e.frame(1.0f / 60);
  }
}

TEST_F(GlesRendererTest, InactiveAndInvisibleObjectsAreNotDrawn) {
  auto& hidden = cube("Hidden", {0, 0, -10});
  hidden.setVisible(false);
  auto& parent = e.create("Parent");
  auto& child = cube("Child", {3, 0, -10});
  child.setParent(&parent);
  parent.setActive(false);
  auto& q = quad("Quad", {-3, 0, -10}, {1, 0, 0, 1});
  q.setVisible(false);
  draw();
  for (eng::Vec3 w : {eng::Vec3{0, 0, -10}, eng::Vec3{3, 0, -10}, eng::Vec3{-3, 0, -10}})
    EXPECT_TRUE(isClear(atWorld(w))) << w.x;
  EXPECT_EQ(renderer->stats().cubes, 0);
}

TEST_F(GlesRendererTest, AHighlightedCubeDrawnLastStillStaysBehindAPlainOneInFront) {
  auto& lit = cube("Lit", {-3, 0, -10});
  auto& front = cube("Front", {-3, 0, -6});
  for (eng::SceneObject* c : {&lit, &front}) c->visual.tint = {0.35f, 0.35f, 0.35f, 1};
  lit.visual.highlight = true;
  draw();
  const eng::Rgba overLit = atWorld(front.position());
  lit.visual.highlight = false;
  draw();
  const eng::Rgba overPlain = atWorld(front.position());
  EXPECT_EQ(overPlain.r, overLit.r);
  EXPECT_EQ(overPlain.g, overLit.g);
  EXPECT_EQ(overPlain.b, overLit.b);
}

TEST_F(GlesRendererTest, TransparentQuadsBlendBackToFrontWhateverTheirCreationOrder) {
  quad("NearRedHalf", {0, 0, -5}, {1, 0, 0, 0.5f});
  quad("FarBlue", {0, 0, -8}, {0, 0, 1, 1}, {4, 4});
  draw("renderer-blend.png");
  eng::Rgba mid = atWorld({0, 0, -5});
  EXPECT_NEAR(mid.r, 128, 12);
  EXPECT_NEAR(mid.b, 128, 12);
  // A quad hides behind a cube in front of it.
  cube("Wall", {2.5f, 0, -6});
  quad("Behind", {2.5f, 0, -9}, {0, 1, 0, 1});
  draw();
  eng::Rgba w = atWorld({2.5f, 0, -6});
  EXPECT_LT(w.g, w.r + 40);
}

TEST_F(GlesRendererTest, RoundedCornersAndPicturesOnQuads) {
  auto& q = quad("Round", {0, 0, -6}, {1, 1, 1, 1}, {4, 4});
  q.visual.cornerRadius = 1.5f;
  q.visual.image = 5;  // green picture
  draw("renderer-round.png");
  eng::Rgba centre = atWorld({0, 0, -6});
  EXPECT_GT(centre.g, 200);
  EXPECT_LT(centre.r, 40);
  EXPECT_TRUE(isClear(atWorld({1.95f, 1.95f, -6})));  // the corner is cut away
  EXPECT_GT(atWorld({1.9f, 0, -6}).g, 200);           // the edge's middle is not
}

TEST_F(GlesRendererTest, LabelsDrawInBothFontsAndSkipAFontThatIsMissing) {
  struct Case {
    const char* text;
    int font;
    bool drawn;
  };
  const Case cases[] = {{"HH", 0, true}, {"得点", 1, true}, {"HH", 7, false}};
  for (const Case& c : cases) {
    auto& o = e.create("Label").at(0, 0, -6).scaled(-1, 1, 1);
    o.label = eng::TextLabel{c.text};
    o.label->font = c.font;
    draw(c.font == 1 ? "renderer-japanese.png" : nullptr);
    int lit = 0;
    for (size_t i = 0; i < shot.rgba.size(); i += 4) lit += shot.rgba[i] > 128;
    EXPECT_EQ(lit > 100, c.drawn) << c.text << " font " << c.font << " lit " << lit;
    e.destroy(o);
  }
}

TEST_F(GlesRendererTest, GatherTellsWhetherTheScreenWouldChange) {
  auto& c = cube("C", {0, 0, -10});
  e.frame(1.0f / 60);
  EXPECT_TRUE(renderer->gather(e));  // nothing drawn yet
  renderer->draw();
  e.frame(1.0f / 60);
  EXPECT_FALSE(renderer->gather(e));
  c.setLocalRotation(eng::euler(0, 10, 0));
  e.frame(1.0f / 60);
  EXPECT_TRUE(renderer->gather(e));
  renderer->draw();
  e.screen().width = 300;
  EXPECT_TRUE(renderer->gather(e));
}

// A small motion redraws its own region of the kept frame, and the frame it makes is the one a
// whole redraw makes, pixel for pixel, single- and multisampled; a large one redraws everything,
// and after a run of large ones the kept frame is right again before a small one is drawn into it.
TEST_F(GlesRendererTest, ASmallChangeRedrawsOnlyItsRegionAndMatchesAWholeRedraw) {
  cube("Left", {3, 0, -10});
  cube("Right", {-3, 0, -10}).turned(10, 30, 0);
  auto& pulse = quad("Pulse", {0, -2, -8}, {1, 0.5f, 0, 0.8f}, {1, 1});
  auto& label = e.create("Label").at(0, 2, -8).scaled(-1, 1, 1);
  label.label = eng::TextLabel{"Play"};
  auto& spinner = cube("Spinner", {-2, 2, -10});  // a second motion, far from the first
  eng::SceneObject& camera = *e.find("Main Camera");
  // Pixels that differ from a fresh renderer's whole frame of the scene as it is now.
  auto differingFromWhole = [&](int samples) {
    eng::GlesRenderer whole(assets);
    std::string error;
    EXPECT_TRUE(whole.init(error)) << error;
    whole.setSamples(samples);
    whole.drawFrame(e);
    EXPECT_FALSE(whole.stats().partial);
    eng::Image reference;
    EXPECT_TRUE(whole.readPixels(reference));
    EXPECT_EQ(reference.rgba.size(), shot.rgba.size());
    long differing = 0;
    for (size_t i = 0; i < shot.rgba.size() && i < reference.rgba.size(); ++i)
      differing += shot.rgba[i] != reference.rgba[i];
    return differing;
  };
  struct Case {
    int samples;
    bool backdrop;
  };
  for (const Case& c : {Case{0, false}, Case{0, true}, Case{4, true}}) {
    const int samples = c.samples;
    SCOPED_TRACE(testing::Message() << samples << " samples, backdrop " << c.backdrop);
    e.mainCamera()->camera->backdrop.enabled = c.backdrop;
    pulse.setLocalScale({1, 1, 1});
    spinner.setLocalRotation(eng::euler(0, 0, 0));
    camera.setLocalPosition({0, 0, 3});
    renderer = std::make_unique<eng::GlesRenderer>(assets);
    std::string error;
    ASSERT_TRUE(renderer->init(error)) << error;
    renderer->setSamples(samples);
    draw();
    EXPECT_FALSE(renderer->stats().partial);
    for (int i = 1; i <= 3; ++i) {
      pulse.setLocalScale({1 + 0.05f * i, 1 + 0.05f * i, 1});
      spinner.setLocalRotation(eng::euler(0, 10.0f * i, 0));
      draw(samples ? "renderer-partial-multisampled.png" : "renderer-partial.png");
      const eng::GlesRenderer::Stats& st = renderer->stats();
      EXPECT_TRUE(st.partial) << i;
      EXPECT_LT(st.redrawnPixels, 320 * 240 / 5) << i;
      EXPECT_GT(st.redrawnPixels, 0) << i;
    }
    EXPECT_EQ(differingFromWhole(samples), 0);

    // Nothing moved: nothing to draw. The camera moved: everything, frame after frame.
    e.frame(1.0f / 60);
    EXPECT_FALSE(renderer->gather(e));
    EXPECT_TRUE(renderer->changedRegion().empty());
    // Single-sampled, the first of them is kept and the rest go straight to the window.
    for (float x : {0.5f, 0.3f, 0.1f}) {
      camera.setLocalPosition({x, 0, 3});
      draw();
      EXPECT_FALSE(renderer->stats().partial) << x;
      EXPECT_EQ(renderer->stats().redrawnPixels, 320 * 240) << x;
      EXPECT_EQ(renderer->stats().kept, samples > 0 || x == 0.5f) << x;
    }
    EXPECT_EQ(differingFromWhole(samples), 0);
    // Small motions again: the first redraws the kept frame whole, the next only what changed,
    // and that frame is right.
    for (int i = 1; i <= 2; ++i) {
      pulse.setLocalScale({1 - 0.1f * i, 1 - 0.1f * i, 1});
      draw();
      EXPECT_TRUE(renderer->stats().kept) << i;
      EXPECT_EQ(renderer->stats().partial, samples > 0 || i == 2) << i;
    }
    EXPECT_EQ(differingFromWhole(samples), 0);
  }
}

// Still pieces clear of the cubes come from the stage's cache; a change to any of them (a counter's
// digits, a picture's colour), to the pictures behind them or to the screen shows in the next frame,
// pixel for pixel as a renderer without the cache draws it.
TEST_F(GlesRendererTest, StillPiecesFromTheStageCacheShowEveryChange) {
  e.mainCamera()->camera->backdrop.enabled = true;
  cube("Middle", {0, 0, -10});
  auto& counter = e.create("Counter").at(3, 2, -8).scaled(-1, 1, 1);
  counter.label = eng::TextLabel{"123"};
  auto& badge = quad("Badge", {3, -2, -8}, {1, 1, 1, 1}, {1, 1});
  badge.visual.image = 5;  // green
  auto differingFromFresh = [&] {
    eng::GlesRenderer fresh(assets);
    std::string error;
    EXPECT_TRUE(fresh.init(error)) << error;
    fresh.drawFrame(e);
    EXPECT_EQ(fresh.stats().stageSprites, 0) << "a first frame has nothing still to cache";
    eng::Image reference;
    EXPECT_TRUE(fresh.readPixels(reference));
    long differing = 0;
    for (size_t i = 0; i < shot.rgba.size() && i < reference.rgba.size(); ++i)
      differing += shot.rgba[i] != reference.rgba[i];
    return differing + (reference.rgba.size() != shot.rgba.size());
  };
  auto wholeFrame = [&] {
    renderer->invalidate();
    draw();
  };
  draw();
  wholeFrame();
  wholeFrame();
  EXPECT_EQ(renderer->stats().stageSprites, renderer->stats().sprites) << "all still, none over the cube";
  EXPECT_EQ(renderer->stats().stageSpritesDrawn, 1);
  wholeFrame();
  EXPECT_EQ(renderer->stats().stageSpritesDrawn, 0) << "kept while nothing changes";
  EXPECT_EQ(differingFromFresh(), 0);

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"new digits", [&] { counter.label->text = "789"; }},
      {"new digits while the camera was away",
       [&] {
         eng::SceneObject& camera = *e.find("Main Camera");
         camera.setLocalPosition({0.2f, 0, 3});
         draw();
         counter.label->text = "456";
         camera.setLocalPosition({0, 0, 3});
       }},
      {"a new tint",
       [&] {
         badge.visual.tint = {0.5f, 0.5f, 0.5f, 1};
       }},
      {"a new picture in the atlas",
       [&] {
         assets.setImage(5, eng::Image(16, 16, {0, 0, 255, 255}));
       }},
      {"a smaller screen",
       [&] {
         e.screen() = {240, 180};
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    draw();
    EXPECT_EQ(differingFromFresh(), 0) << "the changed frame";
    // Still again: drawn in turn while the choice settles, then from the cache as it is now.
    wholeFrame();
    EXPECT_EQ(differingFromFresh(), 0) << "settling";
    wholeFrame();
    EXPECT_GT(renderer->stats().stageSprites, 0);
    EXPECT_EQ(differingFromFresh(), 0) << "from the cache";
  }
  const eng::Rgba b = atWorld(badge.position());
  EXPECT_NEAR(b.b, 128, 12) << "the badge shows its new picture, tinted";
  EXPECT_LT(b.g, 40);
}

// A small pulse on a still screen is shown at the still rate; a touch brings the display's back.
TEST_F(GlesRendererTest, ASmallPulseOnAStillScreenIsPacedAndATouchLiftsThePace) {
  auto& pulse = quad("Pulse", {0, -2, -8}, {1, 0.5f, 0, 0.8f}, {1, 1});
  auto shownInOneSecond = [&](int& frame) {
    int shown = 0;
    for (int i = 0; i < 60; ++i, ++frame) {
      const float s = 1.0f + 0.05f * static_cast<float>(frame % 8);
      pulse.setLocalScale({s, s, 1});
      e.frame(1.0f / 60);
      if (renderer->gather(e)) {
        renderer->draw();
        ++shown;
      }
    }
    return shown;
  };
  int frame = 1;
  draw();
  EXPECT_GE(shownInOneSecond(frame), 55);  // not yet still: every change is shown
  shownInOneSecond(frame);
  const int still = shownInOneSecond(frame);
  EXPECT_LE(still, static_cast<int>(eng::GlesRenderer::kStillRateHz) + 1);
  EXPECT_GE(still, static_cast<int>(eng::GlesRenderer::kStillRateHz) - 3);
  e.input().touchEvent(1, eng::TouchPhase::Began, {10, 10});
  EXPECT_GE(shownInOneSecond(frame), 55);
  // A held-back change is drawn when asked for, and the frame is right.
  e.input().touchEvent(1, eng::TouchPhase::Ended, {10, 10});
  for (int i = 0; i < 200; ++i) shownInOneSecond(frame);
  pulse.setLocalScale({2, 2, 1});
  e.frame(1.0f / 60);
  renderer->gather(e);
  renderer->draw();
  ASSERT_TRUE(renderer->readPixels(shot));
  eng::Vec2 edge = *e.worldToScreen({0.8f, -2, -8});
  EXPECT_FALSE(isClear(at(edge)));
}

// A decorative motion is shown at the rate its behaviour asks, however much of the screen it
// moves, until a touch brings the display's rate back; and it leaves a small pulse beside it
// paced as on a still screen once the motion has stopped.
TEST_F(GlesRendererTest, ADecorativeMotionIsShownAtItsPaceAndATouchLiftsIt) {
  auto& big = cube("Big", {0, 0, -10});
  big.visual.cubeSize = {6, 6, 6};
  auto& pulse = quad("Pulse", {3, -3, -8}, {1, 0.5f, 0, 0.8f}, {0.5f, 0.5f});
  int frame = 0;
  auto shownInOneSecond = [&](bool turning, float pace) {
    int shown = 0;
    for (int i = 0; i < 60; ++i, ++frame) {
      if (turning) big.setLocalRotation(eng::euler(0, 3.0f * static_cast<float>(frame), 0));
      const float s = 1.0f + 0.05f * static_cast<float>(frame % 8);
      pulse.setLocalScale({s, s, 1});
      e.frame(1.0f / 60);
      if (turning) e.paceMotion(pace);
      if (renderer->gather(e)) {
        renderer->draw();
        ++shown;
      }
    }
    return shown;
  };
  draw();
  for (float pace : {30.0f, 15.0f}) {
    const int shown = shownInOneSecond(true, pace);
    EXPECT_LE(shown, static_cast<int>(pace) + 1) << pace;
    EXPECT_GE(shown, static_cast<int>(pace) - 2) << pace;
  }
  e.input().touchEvent(1, eng::TouchPhase::Began, {10, 10});
  EXPECT_GE(shownInOneSecond(true, 30), 55);
  e.input().touchEvent(1, eng::TouchPhase::Ended, {10, 10});
  shownInOneSecond(true, 30);
  shownInOneSecond(true, 30);
  // The turn stops; the pulse alone is at the still rate at once.
  EXPECT_LE(shownInOneSecond(false, 0), static_cast<int>(eng::GlesRenderer::kStillRateHz) + 1);
}

TEST_F(GlesRendererTest, ParticlesShowWhilePlayingAndAreGoneAfter) {
  auto& fx = e.create("Burst").at(0, 0, -6);
  fx.effect = eng::ParticleEffect{};
  fx.effect->color = {1, 1, 0, 1};
  fx.effect->duration = 0.5f;
  fx.playEffect();
  for (int i = 0; i < 5; ++i) draw();
  EXPECT_GT(renderer->stats().sprites, 0);
  for (int i = 0; i < 40; ++i) draw();
  EXPECT_EQ(renderer->stats().sprites, 0);
  EXPECT_EQ(e.find("Burst"), nullptr);  // it ended itself
}

TEST_F(GlesRendererTest, SteadyFramesAllocateNothing) {
  for (int i = 0; i < 100; ++i)
    cube("C", {static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 5, -25});
  quad("Q", {0, 0, -6}, {1, 1, 1, 0.5f});
  auto& l = e.create("L").at(0, 1, -6).scaled(-1, 1, 1);
  l.label = eng::TextLabel{"Score 100"};
  for (int i = 0; i < 5; ++i) renderer->drawFrame(e);
  long before = e2e::allocations();
  for (int i = 0; i < 100; ++i) {
    e.frame(1.0f / 60);
    renderer->drawFrame(e);
  }
  EXPECT_EQ(e2e::allocations() - before, 0);
}

}  // namespace

// The ad and review cards over a scene: a full-screen red quad shows where the overlay dims it.
struct OverlayTest : GlesRendererTest {
  eng::AdReviewOverlay overlay;
  void SetUp() override {
    GlesRendererTest::SetUp();
    if (IsSkipped()) return;
    quad("Backdrop", {0, 0, -4}, {1, 0, 0, 1}, {40, 40});
    renderer->setOverlay(&overlay);
  }
  void showAd(double secondsLeft) {
    overlay.ad.visible = true;
    overlay.ad.type = eng::AdType::Interstitial;
    overlay.ad.secondsLeft = secondsLeft;
    overlay.ad.title = eng::StandInAdSdk::kCardTitle;
    overlay.ad.body = "More puzzles";
  }
  void showReview() {
    overlay.review.visible = true;
    overlay.review.text = eng::StandInReviewService::kCardText;
  }
};

TEST_F(OverlayTest, CardsAndBannerDrawOverTheSceneWhereTheirRectsAre) {
  struct Case {
    const char* name;
    bool ad, review, banner;
    int cornerRed;  // red left at (4, 4) after the dim
  };
  // Dims: the review card 45 %, the ad 72 % (drawn above the review card when both are up).
  const Case cases[] = {{"none", false, false, false, 255},
                        {"review", false, true, false, 140},
                        {"ad", true, false, false, 71},
                        {"ad over review", true, true, false, 39},
                        {"banner", false, false, true, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    overlay = {};
    if (c.ad) showAd(4.5);
    if (c.review) showReview();
    if (c.banner) {
      overlay.bannerVisible = true;
      overlay.banner = {0, 0.9f, 1, 0.1f};
    }
    draw(c.ad && c.review ? "renderer-overlay-both.png" : c.ad ? "renderer-overlay-ad.png" : nullptr);
    EXPECT_NEAR(at({4, 4}).r, c.cornerRed, 12);
    eng::Rgba centre = at({160, 120});
    if (c.ad || c.review) {
      // The card's light face, whatever the scene behind it.
      EXPECT_GT(centre.g, 200);
      EXPECT_GT(centre.b, 200);
      EXPECT_GT(renderer->stats().overlaySprites, 2);
    } else {
      EXPECT_EQ(centre.r, 255);
      EXPECT_LT(centre.g, 10);
    }
    // The banner strip is the top 24 rows: dark and blue-ish, not red.
    eng::Rgba strip = at({300, 228});
    if (c.banner) {
      EXPECT_LT(strip.r, 60);
      EXPECT_GT(strip.b, strip.r);
      EXPECT_EQ(at({300, 200}).r, 255);  // below the strip the scene is untouched
    }
  }
  // The ad's header band shows the countdown's words in its own colour at the card's top.
  overlay = {};
  showAd(4.5);
  draw();
  int lightOnBand = 0, band = 0;
  for (int x = 60; x < 260; ++x) {
    eng::Rgba p = at({static_cast<float>(x), 171});
    band += p.b > p.r + 40;
    lightOnBand += p.r > 200 && p.g > 200;
  }
  EXPECT_GT(band, 100);
  EXPECT_GT(lightOnBand, 0);
}

TEST_F(OverlayTest, GatherSeesTheOverlayChange) {
  e.frame(1.0f / 60);
  renderer->gather(e);
  renderer->draw();
  struct Step {
    const char* what;
    std::function<void()> change;
    bool changed;
  };
  const Step steps[] = {
      {"nothing", [] {}, false},
      {"review up", [&] { showReview(); }, true},
      {"review stays", [] {}, false},
      {"ad up", [&] { showAd(4.6); }, true},
      {"same whole second", [&] { overlay.ad.secondsLeft = 4.2; }, false},
      {"next second", [&] { overlay.ad.secondsLeft = 3.9; }, true},
      {"banner slides",
       [&] {
         overlay.bannerVisible = true;
         overlay.banner = {0, 0.95f, 1, 0.08f};
       },
       true},
      {"banner in place", [&] { overlay.banner.y = 0.92f; }, true},
      {"overlay gone", [&] { renderer->setOverlay(nullptr); }, true},
      {"still gone", [] {}, false},
  };
  for (const Step& s : steps) {
    s.change();
    e.frame(1.0f / 60);
    EXPECT_EQ(renderer->gather(e), s.changed) << s.what;
    renderer->draw();
  }
}

TEST_F(OverlayTest, ACountingDownCardAllocatesNothingOnceShown) {
  showAd(5.0);
  showReview();
  overlay.bannerVisible = true;
  overlay.banner = {0, 0.9f, 1, 0.1f};
  for (int i = 0; i < 5; ++i) renderer->drawFrame(e);
  long before = e2e::allocations();
  for (int i = 0; i < 120; ++i) {
    overlay.ad.secondsLeft = 5.0 - i / 60.0;  // crosses whole seconds twice
    e.frame(1.0f / 60);
    renderer->drawFrame(e);
  }
  EXPECT_EQ(e2e::allocations() - before, 0);
}
