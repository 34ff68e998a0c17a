// Drawing speed in the real window: an empty frame, a bare reference frame and the loaded scene.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

namespace eng {

class Engine;
class DesktopWindow;
class GlesRenderer;

// In the window's context, `rounds` times in turn: an empty frame (clear and present); a bare
// reference frame (170 cubes textured from the cube atlas in one instanced draw and 40 glyphs in
// another, one minimal shader each, nothing else, copied from the scene's own first frame); and a
// full frame of the loaded scene (update, gather, draw, present). Each is timed to the end of
// its presentation. Prints the median and 95th percentile of each to `out`, the last line
// "ratio R" with R = scene median / bare median. Before all that it prints how long after the
// process started its first frame was presented, then calls `afterFirstFrame` (the caller finishes
// its late start-up work there). Returns the exit code.
int runRenderBench(Engine& engine, DesktopWindow& window, GlesRenderer& renderer, int rounds, std::FILE* out,
                   std::string& error, const std::function<void()>& afterFirstFrame = {});

}  // namespace eng
