// The browser's frame: the page's clock rule around the shared frame.
#include "engine/platform/web/web_frame.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/scene/engine.h"

namespace eng {

// Drives the shared loop from the page's clock and tells it through hooks when to draw. Each frame
// fits the canvas before the loop runs, so damage from a resize is drawn at once, and presenting
// clears that damage. The hooks capture this, so the object must stay at its address.
WebFrame::WebFrame(Engine& engine, RenderBackend& renderer, Run run, Page page)
    : page_(std::move(page)),
      loop_(engine, &renderer, hooks(std::move(run.betweenFrames)), std::move(run.riders), run.script) {
  loop_.setDrawEveryFrame(run.drawEveryFrame);
  loop_.setScriptErrorsLogged(true);
  lastMs_ = page_.nowMs();
}

// Runs while loop_ is being constructed, before the members declared after it are initialised, so
// it may capture this but not read those flags.
FrameHooks WebFrame::hooks(std::function<void(Engine&)> betweenFrames) {
  FrameHooks h;
  h.canDraw = [this](Engine& e) { return !hidden_ && e.screen().width > 0 && e.screen().height > 0; };
  h.mustDraw = [this](Engine&) { return damaged_; };
  h.present = [this](Engine&, std::string&) {
    damaged_ = false;
    presentedNow_ = true;
    if (++stats_.presented == 1) {
      stats_.firstPresentMs = page_.nowMs();
      if (page_.firstPresent) page_.firstPresent(stats_.firstPresentMs);
    }
    return true;
  };
  h.betweenFrames = std::move(betweenFrames);
  return h;
}

void WebFrame::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (hidden) wasHidden_ = true;
  damaged_ = true;
}

bool WebFrame::frame() {
  double now = page_.nowMs();
  // A 250 ms gap becomes 0.1 s, and a clock that steps back gives 0.
  float dt = static_cast<float>(std::clamp((now - lastMs_) / 1000.0, 0.0, 0.1));
  if (wasHidden_ && !hidden_) {
    // No frames ran while hidden: the time away is not game time.
    dt = 1.0f / 60.0f;
    wasHidden_ = false;
  }
  lastMs_ = now;
  if (page_.fitCanvas) page_.fitCanvas();
  presentedNow_ = false;
  bool go = loop_.runFrame(dt);
  stats_.frames = loop_.frame();
  if (page_.frameDone) page_.frameDone(dt * 1000.0, presentedNow_);
  return go;
}

}  // namespace eng
