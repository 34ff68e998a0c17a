// The game's static members outlive every engine a test makes: this leaves no handle into one behind.
#pragma once
#include "engine/scene/engine.h"
#include "game/gameplay/game_loop.h"
#include "game/gameplay/slot.h"

namespace testsupport {

// Clears every static reference of the game classes into scene objects (selection, sounds,
// container places, the penalty text template). Call it when a test's engine goes away.
inline void resetGameStatics() {
  GameLoop::selectedTile1.reset();
  GameLoop::selectedTile2.reset();
  GameLoop::cubeSelectSound.reset();
  GameLoop::cubeRemoveSound.reset();
  GameLoop::failedSound.reset();
  Slot::slots.fill(eng::Ref{});
  Slot::m20.reset();
}

}  // namespace testsupport
