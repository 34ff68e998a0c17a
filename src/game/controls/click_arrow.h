// Turns a demonstration stack with two turn buttons found by layer, on pointer release.
#pragma once
#include "engine/scene/engine.h"

class ClickArrow : public eng::BehaviourOf<ClickArrow> {
 public:
  static constexpr std::string_view kName = "ClickArrow";
  static constexpr uint32_t kTurnOnMask = 1u << 9;
  static constexpr uint32_t kTurnBackMask = 1u << 10;

  eng::Quat cubeTarget = eng::euler(70, 180, 45);
  int curRot = 0;
  float smooth = 3;
  eng::Ref mainObject;

  void onCreate() override;
  void onFrame() override;
};
