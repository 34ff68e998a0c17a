// Eases the stack towards the orientation named by the two shared rotation steps.
#pragma once
#include "engine/scene/engine.h"

class MainObjectArrow : public eng::BehaviourOf<MainObjectArrow> {
 public:
  static constexpr std::string_view kName = "MainObjectArrow";

  // Quarter turn about the vertical axis (0..3) and tilt (0 upright, 1 one way, 2 the other).
  static inline int horRot = 3;
  static inline int vertRot = 0;

  // The absolute target of a pair of steps, as Euler degrees; false when either is out of range.
  static bool targetEuler(int hor, int vert, eng::Vec3& out);

  eng::Quat cubeTarget;
  int smooth = 3;
  eng::Ref mainObject;

  void onCreate() override;
  void onFrame() override;
};
