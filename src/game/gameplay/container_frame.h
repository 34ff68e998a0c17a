// The backdrop of one side container, kept behind the places where its cubes come to rest.
#pragma once
#include "engine/scene/engine.h"

class ContainerFrame : public eng::BehaviourOf<ContainerFrame> {
 public:
  static constexpr std::string_view kName = "ContainerFrame";
  float side = 1;  // +1 the "LeftSlot" side (+x), -1 the "RightSlot" side
  void onSceneStart() override { place(); }
  void onFrame() override;

 private:
  void place();
  float placedAspect_ = 0;
  bool placed_ = false;
  float columnY_ = 0;  // the landscape column's height and size, as the scene made them
  eng::Vec2 columnSize_{0, 0};
};
