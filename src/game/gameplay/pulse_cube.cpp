// The pulse of a selected cube: shrink to 0.92, grow to 1.0, at one unit per second.
#include "game/gameplay/pulse_cube.h"

#include "game/gameplay/game_loop.h"
#include "game/states.h"

void PulseCube::onFrame() {
  if (GameLoop::gameState != kGameplay) return;
  eng::SceneObject& o = object();
  const float s = o.localScale().x;
  if (s <= 0.92f) pulse = 1;
  if (s >= 1.0f) pulse = -1;
  const float next = s + engine().time().frameTime * static_cast<float>(pulse);
  o.setLocalScale({next, next, next});
}
