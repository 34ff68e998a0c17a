// The one frame every platform runs (desktop window, browser page, headless): its order lives here.
#pragma once
#include <functional>
#include <string>

namespace eng {

class Engine;
class RenderBackend;
class ScriptPlayer;

// What a platform adds to the frame; every member may be empty.
struct FrameHooks {
  // The platform's events into engine.input(); false when the platform is closing (no frame runs).
  std::function<bool(Engine&)> pollInput;
  // False while nothing can be seen (a hidden page, an iconified window): the frame is not drawn.
  std::function<bool(Engine&)> canDraw;
  // True when the frame must be drawn though nothing changed (the window was exposed, a screenshot).
  std::function<bool(Engine&)> mustDraw;
  // Shows the frame the renderer drew (swap, screenshot); false stops the run with error set.
  std::function<bool(Engine&, std::string& error)> present;
  // After the frame ended, before the next begins (late asset work, reaping child processes).
  std::function<void(Engine&)> betweenFrames;
};

// What rides in every frame whatever the platform: the ad and review host's pump, the autoplay bot,
// the soak's random input and checks. Every member may be empty.
struct FrameRiders {
  // Before the engine's update, after the platform's and the script's input: more input.
  std::function<void(Engine&, int frame)> beforeFrame;
  // Between the update and the drawing: services that draw over the scene, the bot's look at it.
  std::function<void(Engine&)> afterUpdate;
  // After the frame's end; false stops the run (exit code 1) with the reason already reported.
  std::function<bool(Engine&, int frame)> afterFrame;
  // An open-ended headless run goes on past its script's end while this returns true.
  std::function<bool(Engine&)> keepRunning;
};

struct FrameStats {
  int frames = 0;     // frames run
  int presented = 0;  // frames drawn and presented
};

// One frame, in this order (engine.h numbers the engine's own steps):
//   poll the platform's input; apply the input script's events of this frame; riders.beforeFrame;
//   engine.update (input, scene start, fixed steps, presses, frames); riders.afterUpdate;
//   draw when the platform can show it and the renderer saw a change (or the platform or
//   drawEveryFrame asks), then present; engine.endFrame (destroys, scene load, store);
//   betweenFrames; riders.afterFrame; then the run ends if quit was requested.
// The platform's driver owns the clock and the pacing and calls runFrame once per frame.
class FrameLoop {
 public:
  FrameLoop(Engine& engine, RenderBackend* renderer, FrameHooks hooks, FrameRiders riders = {},
            ScriptPlayer* script = nullptr);

  // Runs one frame of dt seconds; false when the run should end: the platform closed, the game
  // quit, or a failure (then exitCode() is non-zero and error() says why, when it was not reported).
  bool runFrame(float dt);
  // Every reason to end the run between frames is asked here: the game asked to quit, or a
  // SIGTERM, SIGINT or SIGHUP came (shutdown_signal.h).
  bool quitRequested() const;

  int frame() const { return stats_.frames; }
  const FrameStats& stats() const { return stats_; }
  int exitCode() const { return code_; }
  const std::string& error() const { return error_; }
  const FrameRiders& riders() const { return riders_; }
  // Benchmarks: draw whether or not anything changed.
  void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
  // A page has no exit code: a script line that finds nothing goes to the debug log, play goes on.
  void setScriptErrorsLogged(bool on) { scriptErrorsLogged_ = on; }

 private:
  void draw();
  bool fail(int code);

  Engine& engine_;
  RenderBackend* renderer_;
  FrameHooks hooks_;
  FrameRiders riders_;
  ScriptPlayer* script_;
  FrameStats stats_;
  int code_ = 0;
  std::string error_;
  bool drawEveryFrame_ = false;
  bool scriptErrorsLogged_ = false;
};

}  // namespace eng
