// The registry's font ids that labels name in TextLabel::font, and the title font's rule.
#pragma once
#include "engine/scene/components.h"

namespace assets {

constexpr eng::FontId kTextFont = 0;      // DejaVu Sans: every Latin label
constexpr eng::FontId kJapaneseFont = 1;  // IPA Gothic: every label in Japanese
constexpr eng::FontId kTitleFont = 2;     // Comfortaa Bold: titles, holding only their characters

// A title is set in the display font; a text that font cannot spell whole is drawn in the text
// font. Japanese titles are switched to the Japanese font with the rest of their scene's labels.
inline void useTitleFont(eng::TextLabel& label) {
  label.font = kTitleFont;
  label.fallbackFont = kTextFont;
}

}  // namespace assets
