// The loading scene: opens the scene named under "Scene", showing for at least one frame.
#pragma once
#include "engine/scene/engine.h"

class Load : public eng::BehaviourOf<Load> {
 public:
  static constexpr std::string_view kName = "Load";
  void onFrame() override;
};
