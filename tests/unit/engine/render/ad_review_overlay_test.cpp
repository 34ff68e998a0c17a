// The cards' words: laid out in font 0, Japanese words in font 1 once it is in, the game's hint on the review
// card.
#include "engine/render/ad_review_overlay.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/render/font_atlas.h"
#include "game/assets/fonts.h"

namespace {

class OverlayWords : public ::testing::Test {
 protected:
  void SetUp() override {
    const assets::FontLocation latin = assets::findSystemFont(assets::FontKind::Latin);
    const assets::FontLocation japanese = assets::findSystemFont(assets::FontKind::Japanese);
    if (!latin.found() || !japanese.found()) GTEST_SKIP() << latin.error << japanese.error;
    eng::FontAtlasOptions o;
    o.pixelHeight = 16;
    const std::u32string words = U"Tap to closeEnjoying? Rate usタップして閉じる楽しいですか★";
    ASSERT_TRUE(fonts[0].bake(latin.path, words, o));
    ASSERT_TRUE(fonts[1].bake(japanese.path, words, o));
    overlay.review.visible = true;
  }
  // The glyph kinds of the sprites the card's words drew with.
  std::set<int> glyphKinds() {
    std::vector<eng::SpriteInstance> out;
    eng::AdReviewOverlayLayout layout;
    layout.build(overlay, 1280, 720, assets, atlas, out);
    std::set<int> kinds;
    for (const eng::SpriteInstance& s : out)
      if (s.center[3] >= float(eng::kSpriteGlyph0)) kinds.insert(int(s.center[3]));
    return kinds;
  }
  eng::FontAtlas fonts[2];
  eng::RenderAssets assets;
  eng::SpriteAtlasLayout atlas;
  eng::AdReviewOverlay overlay;
};

TEST_F(OverlayWords, JapaneseWordsTakeFontOneOnceItIsIn) {
  assets.setFont(0, fonts[0]);
  overlay.review.text = "楽しいですか";
  overlay.review.hint = "タップして閉じる";
  // Before font 1 arrives the words are laid out with font 0 (which has no such glyphs).
  EXPECT_EQ(glyphKinds(), (std::set<int>{eng::kSpriteGlyph0}));
  assets.setFont(1, fonts[1]);
  EXPECT_EQ(glyphKinds(), (std::set<int>{eng::kSpriteGlyph0, eng::kSpriteGlyph1}))
      << "the stars stay in font 0, the words move to font 1";
  overlay.review.text = "Enjoying? Rate us";
  overlay.review.hint = "";
  EXPECT_EQ(glyphKinds(), (std::set<int>{eng::kSpriteGlyph0})) << "Latin words and the overlay's own hint";
}

}  // namespace
