// The scene list: position 0 and 1 first, then the scenes opened by name.
#include "engine/scene/engine.h"
#include "game/scenes/scenes.h"

namespace scenes {

void registerAll(eng::Engine& engine) {
  engine.addScene("Demo", setupDemo);
  engine.addScene("Demo2", setupDemo);
}

}  // namespace scenes
