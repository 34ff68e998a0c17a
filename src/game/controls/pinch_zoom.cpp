// The step scales with frame time, so the same pinch moves further at a lower frame rate.
#include "game/controls/pinch_zoom.h"

void PinchZoom::onFrame() {
  const eng::Input& in = engine().input();
  if (in.touchCount() < 2) return;
  const eng::Touch& a = in.touch(0);
  const eng::Touch& b = in.touch(1);
  float now = (a.position - b.position).length();
  float before = ((a.position - a.delta) - (b.position - b.delta)).length();
  float change = now - before;
  eng::Vec3 p = object().position();
  p.z += engine().time().frameTime * change * kGain;
  if (p.z < kFarthest) p.z = kFarthest;
  if (p.z > kNearest) p.z = kNearest;
  if (!(p == object().position())) {
    object().setPosition(p);
    engine().markChanged();
  }
}
