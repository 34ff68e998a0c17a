// Arrow presses and the step rules they share with swipes.
#include "game/controls/arrows.h"

#include "game/controls/main_object_arrow.h"
#include "game/gameplay/game_loop.h"
#include "game/states.h"

namespace arrow_steps {

// Steps the two shared rotation indices that the arrow buttons change. The horizontal index runs
// round a ring of four, while the vertical one moves between a middle, 0, and two ends, 1 and 2.
// Each handler does nothing outside play.
int left(int h) {
  return h >= 0 && h <= 3 ? (h + 1) % 4 : h;
}
// Adding 3 steps back one without going negative: 0 becomes 3.
int right(int h) {
  return h >= 0 && h <= 3 ? (h + 3) % 4 : h;
}
// From either end both up and down return to 0.
int up(int v) {
  return v == 0 ? 1 : (v == 1 || v == 2) ? 0 : v;
}
int down(int v) {
  return v == 0 ? 2 : (v == 1 || v == 2) ? 0 : v;
}
bool playing() {
  return GameLoop::gameState == kGameplay;
}

}  // namespace arrow_steps

void LeftArrow::onPressBegin() {
  if (arrow_steps::playing()) MainObjectArrow::horRot = arrow_steps::left(MainObjectArrow::horRot);
}

void RightArrow::onPressBegin() {
  if (arrow_steps::playing()) MainObjectArrow::horRot = arrow_steps::right(MainObjectArrow::horRot);
}

void UpArrow::onPressBegin() {
  if (arrow_steps::playing()) MainObjectArrow::vertRot = arrow_steps::up(MainObjectArrow::vertRot);
}

void DownArrow::onPressBegin() {
  if (arrow_steps::playing()) MainObjectArrow::vertRot = arrow_steps::down(MainObjectArrow::vertRot);
}
