// Both layer tests run on the same ray: a ray through both buttons leaves the turn where it was.
#include "game/controls/click_arrow.h"

void ClickArrow::onCreate() {
  mainObject = engine().find("MainObject");
}

void ClickArrow::onFrame() {
  eng::Engine& e = engine();
  if (e.input().pointerReleased()) {
    if (auto ray = e.screenRay(e.input().pointerPosition())) {
      if (e.raycast(*ray, 100.0f, kTurnOnMask, nullptr)) curRot = (curRot + 1) % 4;
      if (e.raycast(*ray, 100.0f, kTurnBackMask, nullptr)) curRot = (curRot + 3) % 4;
    }
  }
  if (curRot >= 0 && curRot <= 3) cubeTarget = eng::euler(70, 180, 45.0f + 90.0f * curRot);
  if (eng::SceneObject* m = mainObject.get()) {
    eng::Quat now = m->rotation();
    eng::Quat next = eng::nlerp(now, cubeTarget, e.time().frameTime * smooth);
    if (!(next == now)) e.markChanged();
    m->setRotation(next);
  }
}
