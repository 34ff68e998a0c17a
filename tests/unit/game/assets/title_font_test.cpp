// The display font's atlas: exactly the titles' characters it has, and titles it cannot spell go to the text
// fonts.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/render_assets.h"
#include "game/assets/asset_maker.h"
#include "game/assets/font_ids.h"
#include "game/texts/all_texts.h"
#include "game/texts/game_texts.h"
#include "game/texts/localized.h"
#include "game/texts/own_texts.h"

namespace {

const eng::RenderAssets& startAssets() {
  static eng::RenderAssets out;
  static bool made = false;
  if (!made) {
    assets::AssetMaker maker;
    assets::AssetOptions options;
    options.workerThreads = false;
    std::string error;
    EXPECT_TRUE(maker.start(eng::AssetCache(), error, options)) << error;
    EXPECT_TRUE(maker.installFirst(out, error)) << error;
    made = true;
  }
  return out;
}

TEST(TitleFont, AtlasHoldsExactlyTheTitlesCharactersTheFontHas) {
  const eng::FontAtlas* f = startAssets().font(assets::kTitleFont);
  ASSERT_NE(f, nullptr) << "the display font is in the first install";
  std::u32string baked;
  for (const eng::Glyph& g : f->glyphs()) baked.push_back(g.codepoint);
  std::u32string all = baked + f->missing();
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, titleGlyphs()) << "every title character asked for, nothing else";
  for (char32_t c : U"CUBETRIOäöüßéèàíóúőű") {
    if (c == 0 || titleGlyphs().find(c) == std::u32string::npos) continue;
    EXPECT_NE(f->glyph(c), nullptr) << "U+" << std::hex << unsigned(c);
  }
  // What it lacks is the Japanese script, and nothing of it is baked.
  EXPECT_FALSE(f->missing().empty());
  for (char32_t c : f->missing()) EXPECT_GE(c, 0x2E80u) << "U+" << std::hex << unsigned(c);
  for (char32_t c : baked) EXPECT_LT(c, 0x2E80u) << "U+" << std::hex << unsigned(c);
  // Text that is no title's stays out (digits and '+' are only in the score texts).
  for (char32_t c : U"+0123456789")
    if (c != 0 && titleGlyphs().find(c) == std::u32string::npos) {
      EXPECT_EQ(f->glyph(c), nullptr);
    }
}

TEST(TitleFont, OnlyJapaneseTitlesAreBeyondTheDisplayFont) {
  const eng::FontAtlas* f = startAssets().font(assets::kTitleFont);
  ASSERT_NE(f, nullptr);
  const std::vector<std::string> own = ownTexts(), game = gameSceneTexts();
  std::vector<eng::TextQuad> quads;
  for (int l = 0; l < kLanguageCount; ++l) {
    std::vector<std::string> titles = {localizedText(own, OwnTextEntry::levelSelectTitle, l)};
    for (int e : {GameSceneEntry::success, GameSceneEntry::lastLevel, GameSceneEntry::failed})
      titles.push_back(localizedText(game, e, l));
    for (const std::string& t : titles) {
      const int missing = eng::layoutText(*f, std::string_view(t), quads).missing;
      // A label with missing characters is drawn in its fallback font (the draw list's rule).
      if (l == kLanguageJapanese)
        EXPECT_GT(missing, 0) << t;
      else
        EXPECT_EQ(missing, 0) << "language " << l << ": " << t;
    }
  }
}

}  // namespace
