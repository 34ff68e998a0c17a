// Makes the game's sounds once per process and registers them as clips with the engine's audio.
#pragma once

namespace eng {
class Engine;
}

// Fills sceneSounds() with clip ids of the engine's current audio back end.
void registerGameSounds(eng::Engine& engine);
