// The more-games button: swells and shrinks without pause, and opens the maker's store page when pressed.
#pragma once
#include <string_view>

#include "engine/scene/engine.h"

// Expects its object's x and y scale near kLeast..kMost; the depth scale is kept at 0.
class PulseMoreGames : public eng::BehaviourOf<PulseMoreGames> {
 public:
  static constexpr std::string_view kName = "PulseMoreGames";
  // The swing of the x scale.
  static constexpr float kLeast = 1.9f;
  static constexpr float kMost = 2.0f;

  // Rate of change of the scale in units per second: 0.5 growing, -0.5 shrinking; -1 at first.
  float pulse = -1;

  void onFrame() override;
  void onPressEnd() override;
};
