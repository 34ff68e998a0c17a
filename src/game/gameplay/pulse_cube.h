// Makes a selected cube swing in size while the game is played.
#pragma once
#include <string_view>

#include "engine/scene/engine.h"

class PulseCube : public eng::BehaviourOf<PulseCube> {
 public:
  static constexpr std::string_view kName = "PulseCube";

  // +1 growing, -1 shrinking.
  int pulse = -1;

  void onFrame() override;
};
