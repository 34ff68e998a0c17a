// Eases the stack towards the orientation named by the two shared rotation steps.
#pragma once
#include "engine/scene/engine.h"

class MainObjectArrow : public eng::BehaviourOf<MainObjectArrow> {
 public:
  static constexpr std::string_view kName = "MainObjectArrow";

  static inline int horRot = 3;
  static inline int vertRot = 0;

  eng::Quat cubeTarget;
  int smooth = 3;
  eng::Ref mainObject;
};
