// Keeps an object at a fixed place of the view (a corner, an edge) whatever the screen's shape.
#pragma once
#include "engine/scene/engine.h"

class ScreenAnchor : public eng::BehaviourOf<ScreenAnchor> {
 public:
  static constexpr std::string_view kName = "ScreenAnchor";

  // Where in the view: -1..1 across (left to right) and up (bottom to top).
  eng::Vec2 anchor{0, 0};
  // Offset from the anchor in world units along the view's right and up, and the distance in front
  // of the camera.
  eng::Vec2 offset{0, 0};
  float distance = 10;

  void onSceneStart() override { place(); }
  void onFrame() override;
  void place();

 private:
  float placedAspect_ = 0;
};
