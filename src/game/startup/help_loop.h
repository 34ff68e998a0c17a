// The help scene: its texts in the chosen language, and the continue button.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/engine.h"

class HelpLoop : public eng::BehaviourOf<HelpLoop> {
 public:
  static constexpr std::string_view kName = "HelpLoop";

  eng::Ref helpGUI, helpContinueGUI;
  std::vector<std::string> localizedText;
  int language = 0;
  eng::FontId japaneseFont = 1;
  eng::MaterialId japaneseFontMaterial = 1;

  void onSceneStart() override;
};

class Continue : public eng::BehaviourOf<Continue> {
 public:
  static constexpr std::string_view kName = "Continue";
  void onPressBegin() override;
};
