// The more-games button: swells and shrinks without pause, and opens the maker's store page when pressed.
#pragma once
#include <string_view>

#include "engine/scene/engine.h"

// Expects its object's x and y scale near 1.9..2.0; the depth scale is kept at 0.
class PulseMoreGames : public eng::BehaviourOf<PulseMoreGames> {
 public:
  static constexpr std::string_view kName = "PulseMoreGames";

  // Rate of change of the scale in units per second: 0.5 growing, -0.5 shrinking; -1 at first.
  float pulse = -1;

  void onFrame() override;
  void onPressEnd() override;
};
