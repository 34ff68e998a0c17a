// The save notice over the scene: its words stay inside its card, at a size a player can read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/ad_review_overlay.h"
#include "engine/render/render_assets.h"
#include "engine/store/store_notice.h"
#include "game/texts/localized.h"
#include "game/texts/save_notice_texts.h"
#include "support.h"

namespace {

// Lays out the save notice for every pairing of four screen sizes and eight notice kinds, with no
// window or renderer, and inspects the resulting sprite list. The card is found by its face
// colour, its edges come from that sprite's centre and axes, and the glyph sprites are then held
// against those edges and measured for height.
constexpr float kFace[3] = {0.985f, 0.978f, 0.962f};

// The colours are compared exactly, so a face that is tinted or faded by even a little is no
// longer found.
bool isCardFace(const eng::SpriteInstance& s) {
  return s.center[3] == static_cast<float>(eng::kSpriteImage) && s.color[0] == kFace[0] &&
         s.color[1] == kFace[1] && s.color[2] == kFace[2];
}

TEST(NoticeOverlay, EveryNoticeFitsItsCardReadablyOnWideAndUprightScreens) {
  eng::RenderAssets assets;
  assets.setFont(0, eng::FontAtlas(e2e::latinFont()));
  eng::SpriteAtlasLayout atlas;
  // The checks read only centres, axes and colours, so these atlas rectangles need not match a
  // real packed texture.
  atlas.white = {0, 0, 0.01f, 0.01f};
  atlas.fonts[0] = {0.5f, 0.0f, 1.0f, 0.5f};
  eng::AdReviewOverlayLayout layout;
  // One list serves all the builds; a card left from an earlier screen would be matched first.
  std::vector<eng::SpriteInstance> out;
  using K = eng::StoreNoticeKind;
  struct Screen {
    int width, height;
  };
  for (Screen screen : {Screen{1280, 720}, Screen{720, 1280}, Screen{2532, 1170}, Screen{480, 960}}) {
    for (K kind : {K::SaveFailed, K::Restored, K::OlderSetAside, K::StartedFresh, K::BackupSetAside,
                   K::Unreadable, K::InUse, K::StorageBlocked}) {
      SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + " kind " +
                   std::to_string(static_cast<int>(kind)));
      eng::AdReviewOverlay o;
      o.notice.visible = true;
      o.notice.text = saveNoticeText(kind, kLanguageEnglish, 123456);
      o.notice.hint = localizedText(saveNoticeTexts(), SaveNoticeEntry::closeHint, kLanguageEnglish);
      layout.build(o, screen.width, screen.height, assets, atlas, out);
      const auto card = std::find_if(out.begin(), out.end(), isCardFace);
      ASSERT_NE(card, out.end());
      const float left = card->center[0] - card->axisX[0], right = card->center[0] + card->axisX[0];
      const float bottom = card->center[1] - card->axisY[1], top = card->center[1] + card->axisY[1];
      int glyphs = 0;
      for (const eng::SpriteInstance& s : out) {
        if (s.center[3] != static_cast<float>(eng::kSpriteGlyph0)) continue;
        ++glyphs;
        // An axis may be negative on a mirrored sprite, hence the absolute half-width.
        EXPECT_GE(s.center[0] - std::fabs(s.axisX[0]), left);
        EXPECT_LE(s.center[0] + std::fabs(s.axisX[0]), right);
        EXPECT_GE(s.center[1] - std::fabs(s.axisY[1]), bottom);
        EXPECT_LE(s.center[1] + std::fabs(s.axisY[1]), top);
      }
      // Without glyphs the loop above would pass having checked nothing.
      EXPECT_GT(glyphs, 40) << "the words are drawn";
      // A capital letter's glyph box at least 2% of the shorter side: about the menu labels' size.
      float tallest = 0;
      for (const eng::SpriteInstance& s : out)
        if (s.center[3] == static_cast<float>(eng::kSpriteGlyph0))
          tallest = std::max(tallest, 2 * std::fabs(s.axisY[1]));
      // On 1280x720 this asks for 14.4, on 480x960 for 9.6; one glyph that tall is enough.
      EXPECT_GE(tallest, 0.02f * static_cast<float>(std::min(screen.width, screen.height)));
    }
  }
}

}  // namespace
