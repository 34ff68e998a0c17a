// The browser's frame function apart from the page, so that it runs natively in the unit tests.
#pragma once
#include <functional>

#include "engine/platform/frame_loop.h"

namespace eng {

class Engine;
class RenderBackend;
class ScriptPlayer;

struct WebRunStats {
  int frames = 0;              // engine frames run
  int presented = 0;           // frames drawn
  double firstPresentMs = -1;  // page clock (navigation start = 0) when the first frame was drawn
};

// One animation frame: reads the page's clock (the step is capped at 0.1 s, and the first frame
// after the page was hidden counts as a 60th of a second, so the game's clocks do not jump), lets
// the page fit its canvas, then runs the shared FrameLoop frame. Nothing is drawn while the page
// is hidden; a changed or damaged screen is drawn (every frame with drawEveryFrame). A script's
// failing line is written to the debug log and the game goes on.
class WebFrame {
 public:
  // What the page supplies (each may be empty in tests but nowMs).
  struct Page {
    std::function<double()> nowMs;
    std::function<void()> fitCanvas;
    std::function<void(double ms)> firstPresent;
    // After each frame: the step it ran (milliseconds) and whether it presented a frame.
    std::function<void(double ms, bool presented)> frameDone;
  };
  struct Run {
    ScriptPlayer* script = nullptr;
    bool drawEveryFrame = false;
    FrameRiders riders;
    std::function<void(Engine&)> betweenFrames;
  };

  WebFrame(Engine& engine, RenderBackend& renderer, Run run, Page page);
  // Runs one frame; false once the game asked to quit (the page then closes).
  bool frame();
  // The page's visibility; frames after it was hidden do not count the time away.
  void setHidden(bool hidden);
  bool quitRequested() const { return loop_.quitRequested(); }
  // The canvas needs drawing again (resized, shown again).
  void damage() { damaged_ = true; }
  const WebRunStats& stats() const { return stats_; }

 private:
  FrameHooks hooks(std::function<void(Engine&)> betweenFrames);

  Page page_;
  FrameLoop loop_;
  WebRunStats stats_;
  double lastMs_ = 0;
  bool damaged_ = true;
  bool hidden_ = false;
  bool wasHidden_ = false;
  bool presentedNow_ = false;
};

}  // namespace eng
