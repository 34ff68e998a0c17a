// Long help texts are shrunk for the languages whose words run longest.
#include "game/startup/help_loop.h"

#include "game/startup/scene_flow.h"
#include "game/texts/help_texts.h"
#include "game/texts/localized.h"

void HelpLoop::onSceneStart() {
  language = sanitizedLanguage(engine().store().getInt("Language"));
  localizedText = helpTexts();
  eng::SceneObject* help = helpGUI.get();
  eng::SceneObject* cont = helpContinueGUI.get();
  if (help && help->label) help->label->text = localizedText[HelpEntry::help * 7 + language];
  if (cont && cont->label) cont->label->text = localizedText[HelpEntry::helpContinue * 7 + language];
  if (language == 1)
    for (eng::SceneObject* l : {help, cont})
      if (l && l->label) {
        l->label->font = japaneseFont;
        l->label->material = japaneseFontMaterial;
      }
  if (help) {
    // Japanese lines run longest: narrow enough to stay clear of the practice stack and inside a
    // 4:3 screen, a little lower so the characters keep their shape.
    if (language == 1) help->setLocalScale({-0.056f, 0.095f, 0});
    if (language == 2) help->setLocalScale({-0.084f, 0.11f, 0});
    if (language == 4) help->setLocalScale({-0.08f, 0.11f, 0});
  }
  // The Japanese word fills the button's width at the scene's size.
  if (cont && language == 1) cont->setLocalScale({-0.46f, 0.5f, 1});
  engine().markChanged();
}

void Continue::onPressBegin() {
  Del(engine());
  handOver(engine(), scene_names::kLevelSelect);
}
