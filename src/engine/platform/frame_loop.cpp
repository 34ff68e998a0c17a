// The frame's order, written once for every platform.
#include "engine/platform/frame_loop.h"

#include <utility>

#include "engine/platform/script.h"
#include "engine/platform/shutdown_signal.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"

namespace eng {

// Runs the steps of one frame over the engine, an optional renderer and optional hooks, and
// decides whether the run goes on. runFrame() calls draw() between the engine's update and its
// endFrame(). Failures meet in code_, and once that is non-zero further calls return false without
// running a frame.
FrameLoop::FrameLoop(Engine& engine, RenderBackend* renderer, FrameHooks hooks, FrameRiders riders,
                     ScriptPlayer* script)
    : engine_(engine),
      renderer_(renderer),
      hooks_(std::move(hooks)),
      riders_(std::move(riders)),
      script_(script) {}

bool FrameLoop::quitRequested() const {
  return engine_.services().quitRequested() || shutdownRequested();
}

bool FrameLoop::fail(int code) {
  code_ = code;
  return false;
}

bool FrameLoop::runFrame(float dt) {
  if (code_) return false;
  if (hooks_.pollInput && !hooks_.pollInput(engine_)) return false;
  const int f = ++stats_.frames;
  if (script_ && !script_->apply(engine_, f, error_)) {
    if (!scriptErrorsLogged_) return fail(2);
    engine_.log().write("input script: " + error_);
    // Cleared so that a logged script error does not remain as the reason the run ended.
    error_.clear();
  }
  if (riders_.beforeFrame) riders_.beforeFrame(engine_, f);
  engine_.update(dt);
  if (riders_.afterUpdate) riders_.afterUpdate(engine_);
  draw();
  engine_.endFrame();
  if (hooks_.betweenFrames) hooks_.betweenFrames(engine_);
  // A failed present is acted on only here, after endFrame and betweenFrames have run for that
  // frame.
  if (code_) return false;
  if (riders_.afterFrame && !riders_.afterFrame(engine_, f)) return fail(1);
  return !quitRequested();
}

void FrameLoop::draw() {
  if (!renderer_ || (hooks_.canDraw && !hooks_.canDraw(engine_))) return;
  const bool changed = renderer_->gather(engine_);
  const bool must = hooks_.mustDraw && hooks_.mustDraw(engine_);
  // An unchanged screen is neither drawn nor presented: the frame on show is still right.
  if (!changed && !must && !drawEveryFrame_) return;
  renderer_->draw();
  ++stats_.presented;
  if (hooks_.present && !hooks_.present(engine_, error_)) code_ = 1;
}

}  // namespace eng
