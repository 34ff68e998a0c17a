// Headless frames: deterministic, as fast as the machine allows.
#include "engine/platform/headless/headless_loop.h"

#include "engine/platform/script.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"

namespace eng {

// Drives a FrameLoop with a fixed time step and no platform hooks until the frame limit, the
// script's end or a false runFrame() stops it.
int runHeadless(Engine& engine, const RunOptions& o, ScriptPlayer* script, RenderBackend* renderer,
                const FrameRiders& riders, std::string& error) {
  const float dt = o.dt > 0 ? o.dt : 1.0f / 60.0f;
  const bool open = o.frames == 0;
  // With a script ending on frame 10, a tap there is released on 11 and 12 is the last frame.
  const int last = open ? (script ? script->lastFrame() : 0) + 2 : o.frames;
  FrameLoop loop(engine, renderer, {}, riders, script);
  for (;;) {
    const int next = loop.frame() + 1;
    if (next > last && !(open && riders.keepRunning && riders.keepRunning(engine))) break;
    if (!loop.runFrame(dt)) break;
  }
  error = loop.error();
  return loop.exitCode();
}

}  // namespace eng
