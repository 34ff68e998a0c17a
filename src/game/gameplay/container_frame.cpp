// The cubes rest at 9.8 x (aspect / 4:3) and z = -12, or in rows under the stack upright; the
// backdrop stands a little behind them, so its place grows away from the camera's axis by the ratio
// of the two depths from the camera to stay centred behind them.
#include "game/gameplay/container_frame.h"

#include "game/gameplay/container_places.h"

namespace {
constexpr float kRestX = 9.8f, kCubeZ = -12.0f, kBackdropZ = -12.9f;
constexpr eng::Vec2 kRowBackdrop{12.6f, 2.1f};
}  // namespace

void ContainerFrame::onFrame() {
  if (engine().screen().aspect() != placedAspect_) place();
}

void ContainerFrame::place() {
  eng::Engine& e = engine();
  if (!placed_) {
    columnY_ = object().position().y;
    columnSize_ = object().visual.size;
    placed_ = true;
  }
  placedAspect_ = e.screen().aspect();
  eng::Vec3 camAt{0, 0, 3};
  if (eng::SceneObject* cam = e.mainCamera()) camAt = cam->position();
  const float spread = (camAt.z - kBackdropZ) / (camAt.z - kCubeZ);
  if (e.screen().portrait()) {
    const float y = ContainerPlaces::kRowY[side > 0 ? 0 : 1];
    object().setPosition({0, camAt.y + (y - camAt.y) * spread, kBackdropZ});
    object().visual.size = kRowBackdrop;
  } else {
    float a = placedAspect_ / 1.3333f;
    float x = side * kRestX * a * spread;
    object().setPosition({x, columnY_, kBackdropZ});
    object().visual.size = columnSize_;
  }
  e.markChanged();
}
