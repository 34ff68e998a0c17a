// The ended phase's own position is not used: the last movement decides the swipe. A canceled
// touch (a system gesture, a call) ends the gesture without turning: were it kept, the next plain
// tap would end a "swipe" of stale movement and turn the stack.
#include "game/controls/swipe.h"

#include "game/controls/arrows.h"
#include "game/controls/main_object_arrow.h"

void Swipe::onFrame() {
  const eng::Input& in = engine().input();
  if (in.touchCount() != 1) return;
  const eng::Touch& t = in.touch(0);
  if (t.phase == eng::TouchPhase::Began) startPos = t.position;
  if (t.phase == eng::TouchPhase::Moved) {
    isSwipe = true;
    endPos = t.position;
  }
  if (t.phase == eng::TouchPhase::Ended) {
    if (arrow_steps::playing() && isSwipe) {
      float dx = endPos.x - startPos.x, dy = endPos.y - startPos.y;
      float m = static_cast<float>(minPix);
      if (dx > m) MainObjectArrow::horRot = arrow_steps::right(MainObjectArrow::horRot);
      if (dx < -m) MainObjectArrow::horRot = arrow_steps::left(MainObjectArrow::horRot);
      if (dy > 2 * m) MainObjectArrow::vertRot = arrow_steps::up(MainObjectArrow::vertRot);
      if (dy < -2 * m) MainObjectArrow::vertRot = arrow_steps::down(MainObjectArrow::vertRot);
    }
    reset();
  }
  if (t.phase == eng::TouchPhase::Canceled) reset();
}

void Swipe::reset() {
  startPos = {0, 0};
  endPos = {0, 0};
  isSwipe = false;
}
