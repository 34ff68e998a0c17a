// The banner is asked for before anything else so the advertising network has the longest time to
// fill it while the player reads the menu.
#include "game/main_menu/menu_loop.h"

#include <nlohmann/json.hpp>

#include "game/gameplay/saved_keys.h"
#include "game/monetization/oam.h"
#include "game/texts/localized.h"
#include "game/texts/main_menu_texts.h"

namespace {

// Which entry each label shows at the scene start, in label order; the music and sound labels
// take the entry of their current switch instead.
constexpr int kLabelEntries[17] = {
    MainMenuEntry::newGame,
    MainMenuEntry::resumeGame,
    MainMenuEntry::options,
    MainMenuEntry::credits,
    MainMenuEntry::creditsText,
    MainMenuEntry::creditsBack,
    MainMenuEntry::optionsMusicOn,
    MainMenuEntry::optionsSoundsOn,
    MainMenuEntry::optionsBack,
    MainMenuEntry::newGameRUSure,
    MainMenuEntry::newGameYes,
    MainMenuEntry::newGameNo,
    MainMenuEntry::difficultySelectDiff,
    MainMenuEntry::difficultyEasy,
    MainMenuEntry::difficultyNormal,
    MainMenuEntry::difficultyHard,
    MainMenuEntry::difficultyCancel,
};

}  // namespace

std::array<eng::Ref*, 17> MenuLoop::labels() {
  return {&newGameGUI,
          &resumeGameGUI,
          &optionsGUI,
          &creditsGUI,
          &creditsTextGUI,
          &creditsBackGUI,
          &optionsMusicGUI,
          &optionsSoundsGUI,
          &optionsBackGUI,
          &newGameRUSureGUI,
          &newGameYesGUI,
          &newGameNoGUI,
          &difficultySelectDiffGUI,
          &difficultyEasyGUI,
          &difficultyNormalGUI,
          &difficultyHardGUI,
          &difficultyCancelGUI};
}

const std::string& menuText(int entry) {
  return localizedText(MenuLoop::localizedText, entry, MenuLoop::language);
}

void MenuLoop::onSceneStart() {
  OAM::ViewBanner();

  const eng::SavedStore& store = engine().store();
  music = musicOn(store);
  sounds = soundsOn(store);
  localizedText = mainMenuTexts();
  // A stored language outside the table would read past its end: it counts as English, as a
  // missing key does.
  language = storedLanguage(store);

  const auto refs = labels();
  const bool japanese = usesJapaneseFont(language);
  for (size_t i = 0; i < refs.size(); ++i) {
    eng::SceneObject* o = refs[i]->get();
    if (!o || !o->label) continue;
    int entry = kLabelEntries[i];
    if (refs[i] == &optionsMusicGUI && !music) entry = MainMenuEntry::optionsMusicOff;
    if (refs[i] == &optionsSoundsGUI && !sounds) entry = MainMenuEntry::optionsSoundsOff;
    o->label->text = menuText(entry);
    if (japanese) {
      o->label->font = japaneseFont;
      o->label->material = japaneseFontMaterial;
    }
  }

  // The switch and back labels are the ones whose words outgrow their buttons in these languages.
  if (language == kLanguageSpanish || language == kLanguageItalian || language == kLanguageFrench) {
    const eng::Vec3 scale =
        language == kLanguageFrench ? eng::Vec3{-0.12f, 0.15f, 0} : eng::Vec3{-0.1f, 0.15f, 0};
    for (eng::Ref* r : {&optionsSoundsGUI, &optionsMusicGUI, &optionsBackGUI})
      if (eng::SceneObject* o = r->get()) o->setLocalScale(scale);
  }

  mainMenuState = kMenuIdle;
  engine().markChanged();
}

void MenuLoop::onFrame() {
  if (engine().input().escapeDown()) engine().services().quit();
}

void registerMainMenuStatics(eng::Engine& engine) {
  engine.registerStatic("MenuLoop.mainMenuState",
                        [] { return nlohmann::json(MenuLoop::mainMenuState).dump(); });
  engine.registerStatic("MenuLoop.music", [] { return nlohmann::json(MenuLoop::music).dump(); });
  engine.registerStatic("MenuLoop.sounds", [] { return nlohmann::json(MenuLoop::sounds).dump(); });
  engine.registerStatic("MenuLoop.language", [] { return nlohmann::json(MenuLoop::language).dump(); });
}
