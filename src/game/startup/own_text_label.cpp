// Widths are counted in letters, a CJK character as two: both fonts set about that ratio, and the
// caption is centred, so a count that errs on the wide side keeps it inside its button.
#include "game/startup/own_text_label.h"

#include <algorithm>

#include "game/gameplay/saved_keys.h"
#include "game/texts/localized.h"
#include "game/texts/own_texts.h"
#include "game/texts/utf8.h"

void OwnTextLabel::onSceneStart() {
  eng::SceneObject& o = object();
  if (!o.label) return;
  static const std::vector<std::string> table = ownTexts();
  const int language = storedLanguage(engine().store());
  const std::string& text = localizedText(table, entry, language);
  o.label->text = text;
  if (usesJapaneseFont(language)) {
    o.label->font = japaneseFont;
    o.label->material = japaneseFontMaterial;
  }
  float letters = 0;
  for (char32_t c : decodeUtf8(text)) letters += c >= 0x2E80 ? 2.0f : 1.0f;
  const float s = scale * std::min(1.0f, fits / std::max(letters, 1.0f));
  const eng::Vec3 was = o.localScale();
  o.setLocalScale({was.x < 0 ? -s : s, s, was.z});
  engine().markChanged();
}
