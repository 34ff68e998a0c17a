// The watch: the feed clock is set back further than any feed interval.
#include "game/gameplay/watch.h"

#include "game/gameplay/game_loop.h"
#include "game/gameplay/slot.h"

void Watch::onPressBegin() {
  Slot::slotPrevTime = engine().time().sceneTime - 1.4f * static_cast<float>(GameLoop::diffDeltaTime);
}
