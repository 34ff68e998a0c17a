// The frame loop without a window: a fixed clock, scripted input, optional per-frame checks.
#pragma once
#include <functional>
#include <string>

#include "engine/platform/run_options.h"

namespace eng {

class Engine;
class ScriptPlayer;
class RenderBackend;

struct HeadlessHooks {
  // Runs after every frame; returning false stops the run with an error already reported.
  std::function<bool(Engine&, int frame)> afterFrame;
  // Runs before every frame (the bot, the soak's random input).
  std::function<void(Engine&, int frame)> beforeFrame;
  // Runs between the frame's update and its drawing (services that draw over the scene).
  std::function<void(Engine&)> afterUpdate;
  // Keeps running past the script's end while this returns true.
  std::function<bool(Engine&)> keepRunning;
};

// Runs frames until --frames, the end of the script (plus one frame for its last release), or quit.
// Returns the process exit code; error holds a one-line message for a non-zero code.
int runHeadless(Engine& engine, const RunOptions& options, ScriptPlayer* script, RenderBackend* renderer,
                const HeadlessHooks& hooks, std::string& error);

}  // namespace eng
