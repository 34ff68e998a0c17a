// The cubes rest at 9.8 x (aspect / 4:3) and z = -12; the backdrop stands a little behind them, so
// its x grows by the ratio of the two depths from the camera to stay centred behind them.
#include "game/gameplay/container_frame.h"

namespace {
constexpr float kRestX = 9.8f, kCubeZ = -12.0f, kBackdropZ = -12.9f;
}

void ContainerFrame::onFrame() {
  if (engine().screen().aspect() != placedAspect_) place();
}

void ContainerFrame::place() {
  eng::Engine& e = engine();
  placedAspect_ = e.screen().aspect();
  float a = placedAspect_ / 1.3333f;
  float camZ = 3;
  if (eng::SceneObject* cam = e.mainCamera()) camZ = cam->position().z;
  float x = side * kRestX * a * (camZ - kBackdropZ) / (camZ - kCubeZ);
  eng::Vec3 p = object().position();
  object().setPosition({x, p.y, kBackdropZ});
  e.markChanged();
}
