// The two side containers: ten places fed on a timer, and their shared static state.
#pragma once
#include <array>

#include "engine/scene/engine.h"

class Slot : public eng::BehaviourOf<Slot> {
 public:
  static constexpr std::string_view kName = "Slot";

  static inline std::array<eng::Ref, 10> slots{};
  static inline float slotPrevTime = 0;
  static inline eng::Ref m20;

  eng::Ref leftSlot, rightSlot, mainObject;
};
