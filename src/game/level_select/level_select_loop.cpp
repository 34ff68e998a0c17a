// The level-select screen's set-up, page drawing, marker and page clearing.
#include "game/level_select/level_select_loop.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "game/gameplay/saved_keys.h"
#include "game/gameplay/scores.h"
#include "game/texts/level_select_texts.h"
#include "game/texts/localized.h"

namespace {

// Long words in some languages, and the wide Japanese characters, need narrower captions;
// English and Hungarian keep the scene's.
struct LanguageLook {
  // When a flag is false its vector is ignored, so the zero vectors in the table are not applied
  // as scales.
  bool rescaleCaptions;
  eng::Vec3 captions;  // previous page, start, next page
  bool rescaleLocks;
  eng::Vec3 locks;
};
// Indexed directly by the language number, so the rows must stay in the order of those numbers.
constexpr LanguageLook kLooks[kLanguageCount] = {
    {false, {}, false, {}},                                // English
    {true, {-0.1f, 0.12f, 0}, true, {-0.12f, 0.17f, 0}},   // Japanese
    {true, {-0.08f, 0.13f, 0}, true, {-0.14f, 0.17f, 0}},  // Spanish
    {true, {-0.08f, 0.13f, 0}, true, {-0.15f, 0.17f, 0}},  // German
    {false, {}, false, {}},                                // Hungarian
    {true, {-0.07f, 0.13f, 0}, true, {-0.15f, 0.17f, 0}},  // French
    {true, {-0.07f, 0.13f, 0}, true, {-0.15f, 0.17f, 0}},  // Italian
};

// A reference without an object, or an object without a label, is skipped, so callers need no
// checks of their own.
void setText(const eng::Ref& r, const std::string& text) {
  if (eng::SceneObject* o = r.get())
    if (o->label) o->label->text = text;
}

// The longest value, -9223372036854775808, takes 20 characters, so the conversion always fits the
// buffer. to_chars writes no terminating zero, hence the append up to res.ptr.
void appendNumber(std::string& s, long long n) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, n);
  s.append(buf, res.ptr);
}

}  // namespace

using namespace level_select;

// Slot 1 comes first in both tables: lockedLabel(k) and highScoreLabel(k) read entry k - 1, which
// lets loops reach the separately named fields by number.
const std::array<eng::Ref LevelSelectLoop::*, kSlotCount> LevelSelectLoop::kLockedFields = {
    &LevelSelectLoop::slot1LockedGUI, &LevelSelectLoop::slot2LockedGUI, &LevelSelectLoop::slot3LockedGUI,
    &LevelSelectLoop::slot4LockedGUI, &LevelSelectLoop::slot5LockedGUI, &LevelSelectLoop::slot6LockedGUI,
    &LevelSelectLoop::slot7LockedGUI, &LevelSelectLoop::slot8LockedGUI, &LevelSelectLoop::slot9LockedGUI};
const std::array<eng::Ref LevelSelectLoop::*, kSlotCount> LevelSelectLoop::kHighScoreFields = {
    &LevelSelectLoop::slot1HSGUI, &LevelSelectLoop::slot2HSGUI, &LevelSelectLoop::slot3HSGUI,
    &LevelSelectLoop::slot4HSGUI, &LevelSelectLoop::slot5HSGUI, &LevelSelectLoop::slot6HSGUI,
    &LevelSelectLoop::slot7HSGUI, &LevelSelectLoop::slot8HSGUI, &LevelSelectLoop::slot9HSGUI};

// The order matters: the language and texts are read before the labels are written, and the slots,
// templates, height maps and page number are ready before drawPage uses them.
void LevelSelectLoop::onSceneStart() {
  eng::Engine& e = engine();
  eng::SavedStore& store = e.store();
  for (int k = 0; k < kSlotCount; ++k) slots_[k] = e.find(kSlotNames[k]);
  for (int h = 0; h < kTemplateCount; ++h) templates_[h] = e.find(kTemplatePaths[h]);

  levels = heightMapTable();
  language = storedLanguage(store);
  localizedText = levelSelectTexts();

  // The leading :: picks the free function; inside the class the plain name means the member
  // vector passed as its first argument.
  setText(pagePreviousGUI, ::localizedText(localizedText, LevelSelectEntry::pagePrevious, language));
  setText(startGameGUI, ::localizedText(localizedText, LevelSelectEntry::startGame, language));
  setText(pageNextGUI, ::localizedText(localizedText, LevelSelectEntry::pageNext, language));
  for (int k = 1; k <= kSlotCount; ++k)
    setText(lockedLabel(k), ::localizedText(localizedText, LevelSelectEntry::locked, language));

  // With no keys for the stored difficulty, the four score labels keep the text they already have.
  if (const DifficultyKeys* d = difficultyKeys(store.getString(kKeyDifficulty))) {
    // Saturated as the Game scene adds it: a tampered store shows the same total in both.
    std::string number;
    appendNumber(number, storedScoreTotal(store, *d));
    setText(scoreGUI, ::localizedText(localizedText, LevelSelectEntry::score, language));
    setText(scoreNumGUI, number);
    // appendNumber adds to what is there, so without this the best score would be written behind
    // the total.
    number.clear();
    appendNumber(number, storedScore(store, d->highScoreKey));
    setText(highScoreGUI, ::localizedText(localizedText, LevelSelectEntry::highScore, language));
    setText(highScoreNumGUI, number);
  }

  applyLanguage();

  // An out-of-range stored level reads as level 0 rather than drawing past the level table.
  selectedLevel = storedSelectedLevel(store);
  unlockedLevel = kPlayedLevels;
  // Integer division gives the page: level 13 is on page 1. Setting prevPage as well keeps the
  // first onFrame from drawing the page again, which would put a second set of clones on the
  // slots.
  curPage = prevPage = selectedLevel / kSlotCount;

  drawPage();
  drawParticles();
}

void LevelSelectLoop::applyLanguage() {
  // Runs fn over the three captions with true and the nine lock labels with false, so that scaling
  // and font change share one list.
  auto each = [this](auto&& fn) {
    fn(pagePreviousGUI, true);
    fn(startGameGUI, true);
    fn(pageNextGUI, true);
    for (int k = 1; k <= kSlotCount; ++k) fn(lockedLabel(k), false);
  };
  const LanguageLook& look = kLooks[language];
  each([&](const eng::Ref& r, bool caption) {
    eng::SceneObject* o = r.get();
    if (!o) return;
    if (caption && look.rescaleCaptions) o->setLocalScale(look.captions);
    if (!caption && look.rescaleLocks) o->setLocalScale(look.locks);
  });
  // The two score captions change font too but keep their scale. The number labels are left alone.
  if (usesJapaneseFont(language)) {
    auto japanese = [this](const eng::Ref& r) {
      if (eng::SceneObject* o = r.get())
        if (o->label) {
          o->label->font = japaneseFont;
          o->label->material = japaneseFontMaterial;
        }
    };
    each([&](const eng::Ref& r, bool) { japanese(r); });
    japanese(scoreGUI);
    japanese(highScoreGUI);
  }
  engine().markChanged();
}

void LevelSelectLoop::onFrame() {
  // drawPage adds clones and removes none, so whoever changes curPage must also call clearPage,
  // before this redraw, or the old thumbnails stay under the new ones.
  if (curPage != prevPage) {
    prevPage = curPage;
    drawPage();
  }
  drawParticles();
}

void LevelSelectLoop::drawPage() {
  eng::Engine& e = engine();
  const DifficultyKeys* d = difficultyKeys(e.store().getString(kKeyDifficulty));
  for (int k = 1; k <= kSlotCount; ++k) {
    // Slot 5 on page 2 shows level 2 * 9 + 4 = 22, counted from 0.
    const int level = curPage * kSlotCount + (k - 1);
    // Guards the reads of the level table against a curPage out of range; such a slot is left as
    // it was.
    if (level < 0 || level >= kLevelCount) continue;
    // Slots fill row by row: slot 6 gives column 2, row 1.
    const int column = (k - 1) % 3, row = (k - 1) / 3;
    if (eng::SceneObject* slot = slots_[k - 1].get()) {
      for (int z = 0; z < kGridSize; ++z)
        for (int x = 0; x < kGridSize; ++x) {
          const int h = levels[static_cast<size_t>(heightMapIndex(level, z, x))];
          // Templates exist for heights 1 to 6; any other value, such as 0, leaves a gap in the
          // thumbnail.
          if (h < 1 || h > kTemplateCount) continue;
          eng::SceneObject* tpl = templates_[h - 1].get();
          if (!tpl) continue;
          // The level's z becomes the screen's y. In slot 6, the cell x = 1, z = 1 lands at -6.12
          // + 0.35 = -5.77 and -0.9 + 0.35 = -0.55.
          eng::Vec3 at{kThumbX0[column] + kThumbStep * x, kThumbY0[row] + kThumbStep * z, kThumbDepth};
          // Being a child of the slot is what lets clearPage find the clone later.
          e.clone(*tpl, at, eng::Quat{})->setParent(slot, true);
        }
    }
    // The level equal to unlockedLevel is open: with 12, level 12 has no lock and level 13 has
    // one.
    if (eng::SceneObject* lock = lockedLabel(k).get()) lock->setActive(unlockedLevel < level);
    if (d)
      if (eng::SceneObject* hs = highScoreLabel(k).get())
        if (hs->label) {
          std::string& t = hs->label->text;
          t.assign("Level ");
          // Players count from 1, so level 22 reads "Level 23", with its best score on the second
          // line.
          appendNumber(t, level + 1);
          t += '\n';
          appendNumber(t, storedScore(e.store(), levelScoreKey(*d, level)));
        }
  }
  e.markChanged();
}

// Runs each frame, so it reports a change to the engine only when the marker really moves.
void LevelSelectLoop::drawParticles() {
  eng::SceneObject* marker = particlez.get();
  if (!marker) return;
  const eng::Vec3 was = marker->position();
  eng::Vec3 to = was;
  if (curPage != selectedLevel / kSlotCount) {
    to.z = kMarkerHidden;
  } else {
    const int s = selectedLevel % kSlotCount;
    // The remainder of a negative number is negative: -1 / 9 is 0 and passes the test for page 0,
    // but -1 % 9 is -1 and would index before the tables.
    if (s < 0 || s >= kSlotCount) return;
    // Level 16 on page 1 gives s = 7, so the marker goes to x = -1.2 (entry 1) and y = -3 (entry
    // 2).
    to = {kMarkerX[s % 3], kMarkerY[s / 3], kMarkerShown};
  }
  if (to == was) return;
  marker->setPosition(to);
  engine().markChanged();
}

void LevelSelectLoop::clearPage() {
  for (int p = 0; p < kSlotCount; ++p) {
    eng::SceneObject* slot = slots_[p].get();
    if (!slot) continue;
    // Destroys wait for the end of the frame, so the count and the indices hold through the sweep.
    const int count = slot->childCount();
    for (int i = 0; i < count; ++i) {
      eng::SceneObject* c = slot->child(i);
      // The two labels are children of the slot as well and are reused by the next drawPage, so
      // they are spared by name. Any other child goes, whatever put it there.
      if (c->name() == kLockedTextNames[p] || c->name() == kHighScoreNames[p]) continue;
      // A static method has no engine() of its own, so the slot supplies it.
      slot->engine().destroy(*c);
    }
  }
}

void registerLevelSelectStatics(eng::Engine& engine) {
  // The callback keeps a reference, not a copy. It is bound to static members, which outlive this
  // call, so a dump shows the value at that moment.
  auto reg = [&engine](const char* name, const int& value) {
    engine.registerStatic(name, [&value] { return nlohmann::json(value).dump(); });
  };
  reg("LevelSelectLoop.curPage", LevelSelectLoop::curPage);
  reg("LevelSelectLoop.prevPage", LevelSelectLoop::prevPage);
  reg("LevelSelectLoop.selectedLevel", LevelSelectLoop::selectedLevel);
  reg("LevelSelectLoop.unlockedLevel", LevelSelectLoop::unlockedLevel);
}
