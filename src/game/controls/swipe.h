// One-finger swipes turn the stack like the arrows, once the finger lifts.
#pragma once
#include "engine/scene/engine.h"

class Swipe : public eng::BehaviourOf<Swipe> {
 public:
  static constexpr std::string_view kName = "Swipe";

  static inline bool isSwipe = false;

  int minPix = 30;
  eng::Vec2 startPos;
  eng::Vec2 endPos;

  void onFrame() override;

 private:
  // Back to idle: no movement recorded, both positions at (0, 0).
  void reset();
};
