// Headless frames: deterministic, as fast as the machine allows.
#include "engine/platform/headless/headless_loop.h"

#include "engine/platform/script.h"
#include "engine/platform/shutdown_signal.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"

namespace eng {

int runHeadless(Engine& engine, const RunOptions& o, ScriptPlayer* script, RenderBackend* renderer,
                const HeadlessHooks& hooks, std::string& error) {
  float dt = o.dt > 0 ? o.dt : 1.0f / 60.0f;
  int last = o.frames;
  bool open = last == 0;
  if (open) last = (script ? script->lastFrame() : 0) + 2;
  for (int f = 1;; ++f) {
    if (!open && f > last) break;
    if (open && f > last && !(hooks.keepRunning && hooks.keepRunning(engine))) break;
    if (script && !script->apply(engine, f, error)) return 2;
    if (hooks.beforeFrame) hooks.beforeFrame(engine, f);
    engine.update(dt);
    if (hooks.afterUpdate) hooks.afterUpdate(engine);
    if (renderer) renderer->drawFrame(engine);
    engine.endFrame();
    if (hooks.afterFrame && !hooks.afterFrame(engine, f)) return 1;
    if (engine.services().quitRequested() || shutdownRequested()) break;
  }
  return 0;
}

}  // namespace eng
