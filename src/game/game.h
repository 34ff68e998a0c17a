// The game as the engine sees it: its scenes, in scene-list order, and its dumpable statics.
#pragma once

namespace eng {
class Engine;
}

namespace game {

// Adds the scenes (position 0 and 1 first, then the named ones) and registers the static members
// that state dumps show.
void registerGame(eng::Engine& engine);

}  // namespace game
