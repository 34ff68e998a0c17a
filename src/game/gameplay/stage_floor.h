// Keeps the stage's floor disc flat under the stack as drawn, touching its lowest cube, as the stack
// turns and empties.
#pragma once
#include "engine/scene/engine.h"

class StageFloor : public eng::BehaviourOf<StageFloor> {
 public:
  static constexpr std::string_view kName = "StageFloor";
  eng::SceneObject* stack = nullptr;  // the object whose children are the stack's cubes
  float cubeReach = 1.2f;             // from a cube's centre to its edge, turned a little: the disc's margin
  void onSceneStart() override { place(); }
  void onFrame() override { place(); }

 private:
  void place();
};
