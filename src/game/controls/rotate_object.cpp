// Spherical blend, so the decorative turn keeps an even angular speed.
#include "game/controls/rotate_object.h"

void RotateObject::onFrame() {
  eng::SceneObject* m = mainObject.get();
  if (!m) return;
  eng::Quat now = m->rotation();
  eng::Quat next = eng::slerp(now, eng::euler(-10, 135, 10), engine().time().frameTime * smooth);
  if (!(next == now)) engine().markChanged();
  m->setRotation(next);
}
