// Two fingers slide the object along the world depth axis, held between two limits.
#pragma once
#include "engine/scene/engine.h"

class PinchZoom : public eng::BehaviourOf<PinchZoom> {
 public:
  static constexpr std::string_view kName = "PinchZoom";
  static constexpr float kGain = 2.0f;
  static constexpr float kNearest = -8.0f;
  static constexpr float kFarthest = -16.98f;
  void onFrame() override;
};
