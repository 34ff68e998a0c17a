// The language scene: keeps the screen awake, runs the first-run step, starts the music; each flag
// stores its language and hands over to the main menu.
#pragma once
#include "engine/scene/engine.h"

class SelectLanguage : public eng::BehaviourOf<SelectLanguage> {
 public:
  static constexpr std::string_view kName = "SelectLanguage";
  eng::Ref msc;  // the soundtrack's audio source
  void onCreate() override;
  void onSceneStart() override;
};

class OnClick : public eng::BehaviourOf<OnClick> {
 public:
  static constexpr std::string_view kName = "OnClick";
  void onPressEnd() override;
  // The language index of a flag's name, or -1 for any other name.
  static int languageOfFlag(std::string_view name);
};
