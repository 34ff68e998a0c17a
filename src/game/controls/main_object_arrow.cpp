// The target is always a table entry, never a sum of steps, so the stack cannot drift.
#include "game/controls/main_object_arrow.h"

bool MainObjectArrow::targetEuler(int hor, int vert, eng::Vec3& out) {
  if (hor < 0 || hor > 3 || vert < 0 || vert > 2) return false;
  static constexpr float kBase[3] = {0, 90, 270};
  float y = static_cast<float>((135 + 90 * hor) % 360);
  float x = hor <= 1 ? 350.0f : 10.0f;
  float z = (hor == 0 || hor == 3) ? kBase[vert] + 10.0f : kBase[vert] - 10.0f;
  if (z < 0) z += 360.0f;
  out = {x, y, z};
  return true;
}

void MainObjectArrow::onCreate() {
  mainObject = engine().find("MainObject");
}

void MainObjectArrow::onFrame() {
  eng::Vec3 e;
  if (targetEuler(horRot, vertRot, e)) cubeTarget = eng::euler(e);
  eng::SceneObject* m = mainObject.get();
  if (!m) return;
  float t = engine().time().frameTime * static_cast<float>(smooth);
  eng::Quat now = m->rotation();
  eng::Quat next = eng::nlerp(now, cubeTarget, t);
  if (!(next == now)) engine().markChanged();
  object().setRotation(next);
}
