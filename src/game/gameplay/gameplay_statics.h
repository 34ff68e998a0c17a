// Registers the gameplay classes' static members for state dumps.
#pragma once

namespace eng {
class Engine;
}

// "GameLoop.gameState", "GameLoop.score", ..., "Slot.slots", "Slot.slotPrevTime": every static of
// GameLoop and Slot except the bulky tables (the level table and the localized texts, whose size
// is shown instead). References dump as the object's name, or null when empty.
void registerGameplayStatics(eng::Engine& engine);
