// A stand-in for a busy Game-scene frame: the render benchmark's scene when none is named.
#pragma once

namespace eng {
class Engine;
}

namespace bench {

// A stack of 160 cubes turning slowly, ten container cubes at the sides, score, level and menu
// labels, six round buttons with pictures and a particle burst replayed every second.
void setupRenderBenchScene(eng::Engine& engine);

}  // namespace bench
