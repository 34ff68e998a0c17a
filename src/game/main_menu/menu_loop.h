// The main menu's controller: prepares the 17 labels when the scene starts and holds the menu state.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/engine.h"
#include "game/states.h"

// A main-menu panel is in view at this depth and out of view (behind the camera) at the other;
// moving a panel changes its z alone.
inline constexpr float kMenuPanelInView = 0.2f;
inline constexpr float kMenuPanelOutOfView = 30.0f;

class MenuLoop : public eng::BehaviourOf<MenuLoop> {
 public:
  static constexpr std::string_view kName = "MenuLoop";

  // The 17 labels, set in the scene. Any may be missing; a missing one is skipped.
  eng::Ref newGameGUI, resumeGameGUI, optionsGUI, creditsGUI, creditsTextGUI, creditsBackGUI, optionsMusicGUI,
      optionsSoundsGUI, optionsBackGUI, newGameRUSureGUI, newGameYesGUI, newGameNoGUI,
      difficultySelectDiffGUI, difficultyEasyGUI, difficultyNormalGUI, difficultyHardGUI, difficultyCancelGUI;
  eng::FontId japaneseFont = 1;
  eng::MaterialId japaneseFontMaterial = 1;

  // Shared with the menu buttons; they keep their values while other scenes run, and each start of
  // the main menu sets them afresh.
  static inline std::vector<std::string> localizedText;  // the main-menu table, 133 strings
  static inline std::string mainMenuState{kMenuIdle};
  static inline bool music = false;
  static inline bool sounds = false;
  // The stored "Language" as a table index: a value outside 0..6 reads as English.
  static inline int language = 0;

  // In this order: the banner; the switches; the table; the language; the label texts, the Japanese
  // font and the scale rule; then the state "IDLE".
  void onSceneStart() override;
  // Escape (the phone's back key) quits in every menu state.
  void onFrame() override;

  // The 17 labels in the order above.
  std::array<eng::Ref*, 17> labels();
};

// The main-menu text of `entry` in the current language, from MenuLoop's table.
const std::string& menuText(int entry);

// Adds "MenuLoop.mainMenuState", "MenuLoop.music", "MenuLoop.sounds" and "MenuLoop.language" to
// the state dump.
void registerMainMenuStatics(eng::Engine& engine);
