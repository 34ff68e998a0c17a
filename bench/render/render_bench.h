// Drawing speed in the real window: an empty frame, a bare reference frame and the loaded scene.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

namespace eng {
class Engine;
class DesktopWindow;
class GlesRenderer;
}  // namespace eng

namespace bench {

// In the window's context, `rounds` times in turn: an empty frame (clear and present); a bare
// reference frame (170 cubes textured from the cube atlas in one instanced draw and 40 glyphs in
// another, one minimal shader each, nothing else, copied from the scene's own first frame); and a
// full frame of the loaded scene (update, gather, draw, present). Each is timed to the end of
// its presentation. Prints the median and 95th percentile of each to `out`, the last line
// "ratio R" with R = scene median / bare median. Before all that it prints how long after the
// process started its first frame was presented, then calls `afterFirstFrame` (the caller finishes
// its late start-up work there). With `ready`, frames then run (update, draw, present) and
// ready(n) is asked before the n-th of them (n from 0) until it returns true, at most 3600 frames,
// so a scene can be brought to the state to measure (it may feed input to the engine there).
// Returns the exit code.
int runRenderBench(eng::Engine& engine, eng::DesktopWindow& window, eng::GlesRenderer& renderer, int rounds,
                   std::FILE* out, std::string& error, const std::function<void()>& afterFirstFrame = {},
                   const std::function<bool(int)>& ready = {});

}  // namespace bench
