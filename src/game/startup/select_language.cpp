// A tap on an unknown flag still leads on to the main menu, leaving the stored language alone.
#include "game/startup/select_language.h"

#include "game/gameplay/saved_keys.h"
#include "game/startup/scene_flow.h"

void SelectLanguage::onCreate() {
  engine().services().setSleepTimeout(0);
}

void SelectLanguage::onSceneStart() {
  runFirstRunStep(engine().store());
  if (engine().store().getInt("Music") == 1)
    if (eng::SceneObject* m = msc.get()) m->playAudio();
}

int OnClick::languageOfFlag(std::string_view name) {
  static constexpr std::string_view kFlags[] = {"Flag_UKUS", "Flag_JP", "Flag_ES", "Flag_DE",
                                                "Flag_HU",   "Flag_FR", "Flag_IT"};
  for (int i = 0; i < 7; ++i)
    if (name == kFlags[i]) return i;
  return -1;
}

void OnClick::onPressEnd() {
  int l = languageOfFlag(object().name());
  if (l >= 0) engine().store().setInt("Language", l);
  Del(engine());
  handOver(engine(), scene_names::kMainMenu);
}
