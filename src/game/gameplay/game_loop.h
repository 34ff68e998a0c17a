// The Game scene's main class: its shared static state, the level build and the result steps.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/engine.h"

class GameLoop : public eng::BehaviourOf<GameLoop> {
 public:
  static constexpr std::string_view kName = "GameLoop";

  // Shared state of the whole Game scene; lives for the whole run.
  static inline int language = 0;
  static inline std::vector<std::string> localizedText;
  static inline std::array<int32_t, 10800> levels{};
  static inline int curLevel = 0;
  static inline std::string difficulty;
  static inline int diffDeltaTime = 0;
  static inline bool music = false;
  static inline bool sounds = false;
  static inline std::string gameState;
  static inline std::string inGameMenuState;
  static inline int score = 0;
  static inline int startScore = 0;
  static inline int highScore = 0;
  static inline eng::Ref selectedTile1;
  static inline eng::Ref selectedTile2;
  static inline int nextSelectedTile = 0;
  static inline eng::Ref cubeSelectSound;
  static inline eng::Ref cubeRemoveSound;
  static inline eng::Ref failedSound;

  // Labels and fonts set on the scene object by the scene's set-up.
  eng::Ref scoreGUI, menuGUI, resumeGameGUI, optionsGUI, optionsMusicGUI, optionsSoundsGUI,
      optionsBackGUI, quitGameGUI, quitRUSureGUI, quitQuitGUI, quitCancelGUI, successGUI,
      successNextLevelGUI, successQuitGUI, lastLevelGUI, lastLevelQuitGUI, failedGUI, failedRetryGUI,
      failedQuitGUI;
  eng::FontId japaneseFont = 0;
  eng::MaterialId japaneseFontMaterial = 0;
  eng::Ref mainObject;
};
