// The engine drops a second delivery of one press to one object, so a touch the platform also
// delivers, or one seen by several fixed steps of its first frame, presses a button once.
#include "game/controls/touch_input.h"

void TouchInput::onFixedStep() {
  eng::Engine& e = engine();
  const eng::Input& in = e.input();
  for (int i = 0; i < in.touchCount(); ++i) {
    const eng::Touch& t = in.touch(i);
    if (t.phase != eng::TouchPhase::Began) continue;
    auto ray = e.screenRay(t.position);
    eng::RayHit hit;
    if (ray && e.raycast(*ray, kReach, eng::kDefaultPickMask, &hit))
      e.deliverPressBegin(*hit.object, t.pressId);
  }
}
