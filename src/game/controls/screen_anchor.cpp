// Re-placed only when the aspect ratio changes, so the per-frame cost is one comparison.
#include "game/controls/screen_anchor.h"

#include <cmath>

void ScreenAnchor::onFrame() {
  if (engine().screen().aspect() != placedAspect_) place();
}

void ScreenAnchor::place() {
  eng::Engine& e = engine();
  eng::SceneObject* cam = e.mainCamera();
  if (!cam || !cam->camera) return;
  placedAspect_ = e.screen().aspect();
  float halfH = std::tan(cam->camera->fovY * eng::kDegToRad * 0.5f) * distance;
  float halfW = halfH * placedAspect_;
  eng::Vec3 p = cam->position() + cam->forward() * distance + cam->right() * (anchor.x * halfW + offset.x) +
                cam->up() * (anchor.y * halfH + offset.y);
  object().setPosition(p);
  e.markChanged();
}
