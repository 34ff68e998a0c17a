// Delivers press-begin to the object under every touch that has just begun, on the fixed step.
#pragma once
#include "engine/scene/engine.h"

class TouchInput : public eng::BehaviourOf<TouchInput> {
 public:
  static constexpr std::string_view kName = "TouchInput";
  static constexpr float kReach = 100.0f;
  void onFixedStep() override;
};
