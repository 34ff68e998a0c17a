// On the desktop the arrow keys press the four arrow buttons, as a finger would.
#pragma once
#include "engine/scene/engine.h"

class KeyboardArrows : public eng::BehaviourOf<KeyboardArrows> {
 public:
  static constexpr std::string_view kName = "KeyboardArrows";
  eng::Ref left, right, up, down;
  void onSceneStart() override;
  void onFrame() override;

 private:
  uint64_t nextPress_ = 1;
};
