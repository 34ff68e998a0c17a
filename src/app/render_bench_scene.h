// A stand-in for a busy Game-scene frame, drawn by --bench-render until the Game scene is registered.
#pragma once

namespace eng {
class Engine;
}

namespace app {

// A stack of 160 cubes turning slowly, ten container cubes at the sides, score, level and menu
// labels, six round buttons with pictures and a particle burst replayed every second.
void setupRenderBenchScene(eng::Engine& engine);

}  // namespace app
