// What is drawn stays where it belongs: every label in view, in every language, inside the screen and
// the button or card it is a child of; the help text clear of the practice stack; every level's
// thumbnail inside its card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/font_atlas.h"
#include "game/assets/fonts.h"
#include "game/level_select/level_select_loop.h"
#include "game/texts/all_texts.h"
#include "tests/support/harness.h"

namespace {

// The corners start inverted, so the first point added sets both of them, and a box nothing was
// added to stays recognisable: valid() is false for it. Such an empty box passes inside() for an
// ordinary box and overlaps nothing, so a true or false from those two only tells something once
// points have been added.
struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool valid() const { return x0 <= x1 && y0 <= y1; }
  void add(eng::Vec2 p) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // A positive slack widens the outer box on all four sides. With 0.5 a label reaching x = 1280.4
  // still counts as inside a screen 1280 wide, while 1280.6 does not; with 0 the edges may touch
  // but not cross.
  bool inside(const Box& o, float slack) const {
    return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
  }
  // The comparisons are strict, so boxes that merely share an edge do not overlap.
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Columns 0 to 2 of a world matrix are the object's axes with its scale still in them, and column
// 3 is its origin. The box helpers below build their corner points from these.
eng::Vec3 column(const eng::Mat4& m, int c) {
  return {m.at(0, c), m.at(1, c), m.at(2, c)};
}

std::string describe(const Box& b) {
  return "[" + std::to_string(int(b.x0)) + "," + std::to_string(int(b.y0)) + " .. " +
         std::to_string(int(b.x1)) + "," + std::to_string(int(b.y1)) + "]";
}

class DrawnFit : public ::testing::Test {
 protected:
  // Baked once and shared by the tests of this fixture. If either font is missing, nothing is
  // allocated and fonts_ stays null, which is the sign SetUp looks for. The order matters: Latin
  // at 0 and Japanese at 1 match the font index a label carries.
  static void SetUpTestSuite() {
    const assets::FontLocation latin = assets::findSystemFont(assets::FontKind::Latin);
    const assets::FontLocation japanese = assets::findSystemFont(assets::FontKind::Japanese);
    if (!latin.found() || !japanese.found()) return;
    // Metrics only: small plain atlases of every character the game shows.
    eng::FontAtlasOptions options;
    options.pixelHeight = 16;
    options.sdf = false;
    fonts_ = new eng::FontAtlas[2];
    fonts_[0].bake(latin.path, gameGlyphs(), options);
    fonts_[1].bake(japanese.path, gameGlyphs(), options);
  }
  static void TearDownTestSuite() {
    delete[] fonts_;
    fonts_ = nullptr;
  }
  // A skip raised here keeps the test body from running, so the helpers can index fonts_ without
  // testing it for null.
  void SetUp() override {
    if (!fonts_) GTEST_SKIP() << "fonts-dejavu-core and fonts-ipafont-gothic are needed";
  }

  // The screen box of the label's glyphs as the draw list places them.
  static Box textBox(const eng::Engine& e, const eng::SceneObject& o) {
    Box b;
    const eng::TextLabel& t = *o.label;
    // There are just two atlases, so any other font index is brought to the nearer of them instead
    // of reading past the array.
    const eng::FontAtlas& f = fonts_[std::clamp(t.font, 0, 1)];
    eng::LayoutOptions lo;
    // The layout takes line spacing as a ratio to the font's own line advance, so the label's
    // value is divided by it. An atlas without an advance would mean dividing by zero and gets the
    // ratio 1.
    lo.lineSpacing = f.lineAdvance() > 0 ? t.lineSpacing / f.lineAdvance() : 1.0f;
    std::vector<eng::TextQuad> quads;
    eng::layoutText(f, std::string_view(t.text), quads, lo);
    const eng::Mat4 m = o.worldMatrix();
    // With the character size multiplied into the axes, a layout point (x, y) lands in the world
    // at C + X * x + Y * y, with the label's rotation and scale included. Glyphs lie flat in the
    // label's plane, so the third axis is not needed.
    const eng::Vec3 X = column(m, 0) * t.characterSize, Y = column(m, 1) * t.characterSize;
    const eng::Vec3 C = column(m, 3);
    // All four corners are projected, because under rotation or perspective any of them can be the
    // outermost on screen. A corner without a screen position is left out of the box.
    for (const eng::TextQuad& q : quads)
      for (float x : {q.x0, q.x1})
        for (float y : {q.y0, q.y1})
          if (auto p = e.worldToScreen(C + X * x + Y * y)) b.add(*p);
    return b;
  }
  // The screen box of a quad or cube.
  static Box shapeBox(const eng::Engine& e, const eng::SceneObject& o) {
    // An object that is neither a quad nor a cube leaves this box empty, so valid() is false for
    // the result.
    Box b;
    const eng::Mat4 m = o.worldMatrix();
    const eng::Vec3 C = column(m, 3);
    if (o.visual.kind == eng::VisualKind::Quad) {
      // The axes are cut to half the quad's size, so the signs -1 and 1 reach its edges from the
      // centre: a quad 4 wide spans -2 to 2 along its own X.
      const eng::Vec3 X = column(m, 0) * (0.5f * o.visual.size.x),
                      Y = column(m, 1) * (0.5f * o.visual.size.y);
      for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
          if (auto p = e.worldToScreen(C + X * sx + Y * sy)) b.add(*p);
    } else if (o.visual.kind == eng::VisualKind::Cube) {
      // A cube has edge 1 before scaling, so its corners lie half an axis from the centre. All
      // eight are needed since a turned cube can show any of them at its outline.
      for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f})
          for (float sz : {-0.5f, 0.5f})
            if (auto p = e.worldToScreen(C + column(m, 0) * sx + column(m, 1) * sy + column(m, 2) * sz))
              b.add(*p);
    }
    return b;
  }
  // Labels in view: active, visible, with text, and in front of the camera.
  static std::vector<const eng::SceneObject*> labelsInView(harness::Game& g) {
    std::vector<eng::SceneObject*> all;
    g.engine.activeObjects(all);
    std::vector<const eng::SceneObject*> out;
    for (const eng::SceneObject* o : all)
      if (o->label && !o->label->text.empty() && o->visible() && o->active() &&
          g.engine.worldToScreen(o->position()))
        out.push_back(o);
    return out;
  }

  static eng::FontAtlas* fonts_;
};
eng::FontAtlas* DrawnFit::fonts_ = nullptr;

// Each case runs in each language with a game of its own, so nothing saved or opened in one run
// carries over to the next. The settings are stored before the scene opens.
TEST_F(DrawnFit, LabelsStayOnScreenAndInsideTheirButtonsInEveryLanguage) {
  struct Case {
    const char* scene;
    int width, height;
    const char* tap;  // an object tapped first (the cross-promotion card comes up from its button)
  };
  const Case cases[] = {{"MainMenu", 1280, 720, nullptr},
                        {"MainMenu", 960, 720, nullptr},
                        {"MainMenu", 1280, 720, "CrossPromoButton"},
                        {"MainMenu", 960, 720, "CrossPromoButton"},
                        {"LevelSelect", 1280, 720, nullptr},
                        {"LevelSelect", 960, 720, nullptr},
                        {"Help", 1280, 720, nullptr},
                        {"Help", 960, 720, nullptr}};
  for (const Case& c : cases)
    for (int language = 0; language < 7; ++language) {
      harness::Game g(1, c.width, c.height);
      g.store().setInt("Language", language);
      g.store().setString("Difficulty", "Easy");
      g.open(c.scene);
      g.frames(2);
      if (c.tap) {
        g.tap(c.tap);
        g.frames(2);
        const eng::SceneObject* card = g.find("CrossPromoBackground");
        // Without this check a tap that had no effect would leave only the plain menu to measure,
        // and the case would pass without looking at the card.
        ASSERT_TRUE(card && g.engine.worldToScreen(card->position())) << "the card did not come up";
      }
      const Box screen{0, 0, float(c.width), float(c.height)};
      for (const eng::SceneObject* o : labelsInView(g)) {
        SCOPED_TRACE(std::string(c.scene) + (c.tap ? std::string(" after ") + c.tap : "") + " " +
                     std::to_string(c.width) + "x" + std::to_string(c.height) + " language " +
                     std::to_string(language) + " " + o->name() + " \"" + o->label->text + "\"");
        const Box text = textBox(g.engine, *o);
        // Text that yields no projected glyph corner has no extent to compare.
        if (!text.valid()) continue;
        EXPECT_TRUE(text.inside(screen, 0.5f)) << describe(text);
        // Only the direct parent counts, and only if it is a quad; a label under anything else is
        // held to the screen alone.
        const eng::SceneObject* under = o->parent();
        if (under && under->visual.kind == eng::VisualKind::Quad) {
          Box card = shapeBox(g.engine, *under);
          // Text keeps off the rounded ends and the rim: a margin of a fifth of the button's
          // height at each side and a twentieth above and below.
          const float h = card.y1 - card.y0;
          // For a button from (100, 100) to (300, 150), h is 50, so the text has to lie within x
          // 110 to 290 and y 102.5 to 147.5, give or take half a pixel.
          card.x0 += 0.2f * h, card.x1 -= 0.2f * h, card.y0 += 0.05f * h, card.y1 -= 0.05f * h;
          EXPECT_TRUE(text.inside(card, 0.5f))
              << describe(text) << " on " << under->name() << " " << describe(card);
        }
      }
    }
}

TEST_F(DrawnFit, HelpTextKeepsClearOfThePracticeStackInEveryLanguage) {
  for (int width : {960, 1280, 1560})
    for (int language = 0; language < 7; ++language) {
      harness::Game g(1, width, 720);
      g.store().setInt("Language", language);
      g.open("Help");
      g.frames(2);
      const eng::SceneObject* help = g.find("HelpText");
      const eng::SceneObject* stack = g.find("MainObject");
      ASSERT_TRUE(help && stack);
      Box cubes;
      for (const eng::SceneObject* c : stack->children()) {
        const Box b = shapeBox(g.engine, *c);
        // Adding two opposite corners merges a cube's box into the union. The help text is thus
        // kept clear of one rectangle around the whole stack, gaps between cubes included.
        if (b.valid()) cubes.add({b.x0, b.y0}), cubes.add({b.x1, b.y1});
      }
      // A margin of a fiftieth of the screen's width between the two.
      Box text = textBox(g.engine, *help);
      // At width 1280 the margin is 25.6 pixels. It widens the text only to the left and right, so
      // text wholly above or below the stack needs no distance.
      const float margin = 0.02f * float(width);
      text.x0 -= margin, text.x1 += margin;
      EXPECT_FALSE(text.overlaps(cubes))
          << width << " language " << language << ": text " << describe(text) << " stack " << describe(cubes);
    }
}

TEST_F(DrawnFit, EveryLevelsThumbnailStaysInsideItsCard) {
  for (int page = 0; page < level_select::kPageCount; ++page) {
    harness::Game g;
    g.store().setString("Difficulty", "Easy");
    // The first level of a page is stored so that the scene opens on that page: with nine slots,
    // page 2 stores level 18.
    g.store().setInt("SelectedLevel", page * level_select::kSlotCount);
    g.open("LevelSelect");
    g.frames(2);
    // Stops here if another page came up, since the slots would then show other levels than the
    // messages name.
    ASSERT_EQ(LevelSelectLoop::curPage, page);
    for (int k = 1; k <= level_select::kSlotCount; ++k) {
      const eng::SceneObject* slot = g.find("Slot" + std::to_string(k));
      ASSERT_TRUE(slot);
      Box card = shapeBox(g.engine, *slot);
      // Clear of the card's rim and its rounded corners' reach along the top.
      const float inset = 0.03f * (card.y1 - card.y0);
      card.x0 += inset, card.x1 -= inset, card.y0 += inset, card.y1 -= inset;
      int cubes = 0;
      for (const eng::SceneObject* c : slot->children()) {
        // The thumbnail is made of the slot's unlabelled quads; other children are passed over.
        if (c->visual.kind != eng::VisualKind::Quad || c->label) continue;
        ++cubes;
        const Box b = shapeBox(g.engine, *c);
        EXPECT_TRUE(b.inside(card, 0))
            << "level " << page * 9 + k << ": " << describe(b) << " out of " << describe(card);
      }
      // An empty thumbnail would pass the loop above without a single comparison, so at least one
      // quad has to be found.
      EXPECT_GT(cubes, 0) << "level " << page * 9 + k;
    }
  }
}

}  // namespace
