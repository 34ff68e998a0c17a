// Makes a selected cube swing in size while the game is played, and marks it highlighted for as
// long as it is attached.
#pragma once
#include <string_view>

#include "engine/scene/engine.h"

class PulseCube : public eng::BehaviourOf<PulseCube> {
 public:
  static constexpr std::string_view kName = "PulseCube";

  // +1 growing, -1 shrinking.
  int pulse = -1;

  // The highlight goes on with the behaviour and off with it, whichever way it leaves: deselected,
  // matched or swept away with its level.
  void onCreate() override { object().visual.highlight = true; }
  void onDestroy() override { object().visual.highlight = false; }
  void onFrame() override;
};
