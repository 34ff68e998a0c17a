// Eases a decorative object towards a fixed, pleasing pose.
#pragma once
#include "engine/scene/engine.h"

class RotateObject : public eng::BehaviourOf<RotateObject> {
 public:
  static constexpr std::string_view kName = "RotateObject";
  float smooth = 2;
  eng::Ref mainObject;
  void onFrame() override;
};
