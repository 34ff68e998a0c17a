// The ad and review cards laid out over the screen: sprites in pixels for the renderer's last pass.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/services/ad_review_host.h"

namespace eng {

// Words the overlay draws besides the services' own ("Advertisement", the card body, the review
// card's text), which come from the stand-ins. A notice and the badge bring their own words.
inline constexpr std::string_view kOverlayCloseHint = "Tap to close";
inline constexpr std::string_view kOverlayBannerText = "cubetrio \u2014 more puzzles";
inline constexpr std::string_view kOverlayBannerBadge = "Ad";
inline constexpr std::string_view kOverlayStars = "\u2605\u2605\u2605\u2605\u2605";

// Every character the overlay can draw with the stand-ins' default texts, digits included: bake
// these into font 0 along with the game's own.
std::u32string adReviewOverlayGlyphs();

// Contract: build() replaces `out` with the overlay's sprites for a screen of width x height
// pixels, origin bottom-left, x right, y up, z 0: a full-screen dim and a centred card for an ad,
// the banner strip inside its rect, a centred rating card with stars, a notice card across the
// upper middle and a small badge at the top; the notice above the ad above the review card above
// the banner. Text uses the font it names (font 0 unless a notice or badge names another), words in
// Japanese script font 1, whichever font is in (no font: the cards are drawn without their words).
// Allocation-free once warm, except when a text changes to one longer than any before it; the
// countdown is formatted only when its whole second changes.
class AdReviewOverlayLayout {
 public:
  AdReviewOverlayLayout();
  void build(const AdReviewOverlay& overlay, int width, int height, const RenderAssets& assets,
             const SpriteAtlasLayout& atlas, std::vector<SpriteInstance>& out);

 private:
  enum Slot : int {
    kAdTitle,
    kAdBody,
    kAdCountdown,
    kAdHint,
    kBannerText,
    kBannerBadge,
    kReviewText,
    kStars,
    kReviewHint,
    kNoticeText,
    kNoticeHint,
    kBadge,
    kSlots
  };
  struct Text {
    std::string text;
    std::u32string codepoints;
    const FontAtlas* font = nullptr;
    int asked = -1;     // the font the caller named
    int fontIndex = 0;  // the font the words call for (the one named, or font 1 for Japanese script)
    int drawnWith = 0;  // the font they were laid out with (0 while font 1 is not in yet)
    uint64_t revision = 0;
    std::vector<TextQuad> quads;
    TextSize size;
  };
  enum class Align { Left, Centre, Right };

  const Text& text(Slot slot, std::string_view value, int font);
  void rect(float x, float y, float w, float h, Color color, float radius);
  // Draws a text slot at (x, its anchor by `align`; y its vertical centre), characters `size`
  // pixels tall, shrunk to fit `maxWidth`.
  void label(Slot slot, std::string_view value, float x, float y, float size, float maxWidth, Color color,
             Align align = Align::Centre, int font = 0);
  void adCard(const InterstitialCard& card);
  void banner(const NormRect& r);
  void reviewCard(const ReviewCard& card);
  void noticeCard(const ScreenNotice& notice);
  void badge(const ScreenBadge& badge);

  Text texts_[kSlots];
  std::string noticeSource_, noticeText_;  // the notice as given, and as laid out for this screen
  bool noticeUpright_ = false;
  int noticeFont_ = -1;
  char countdown_[48] = {};
  long countdownSeconds_ = -1;
  AdType countdownType_ = AdType::None;
  // The build in progress.
  std::vector<SpriteInstance>* out_ = nullptr;
  const RenderAssets* assets_ = nullptr;
  const SpriteAtlasLayout* atlas_ = nullptr;
  float width_ = 0, height_ = 0;
};

}  // namespace eng
